#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Where and how the panel keeps its settings: $XDG_CONFIG_HOME/Ostrel/Ostrel.settings (by default
    ~/.config/Ostrel/Ostrel.settings), as XML. */
juce::PropertiesFile::Options panelSettingsOptions();
