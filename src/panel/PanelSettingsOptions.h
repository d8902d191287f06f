#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Where and how the panel keeps its settings: ~/.config/Ostrel/Ostrel.settings, as XML. */
juce::PropertiesFile::Options panelSettingsOptions();
