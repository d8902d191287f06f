#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Where and how the panel keeps its settings: $XDG_CONFIG_HOME/Ostrel/Ostrel.settings (by default
    ~/.config/Ostrel/Ostrel.settings), as XML. The file object never saves by itself: the panel's
    PanelSettingsSaver does, panelSettingsSaveDelayMs after the last change. */
juce::PropertiesFile::Options panelSettingsOptions();

constexpr int panelSettingsSaveDelayMs = 3000;
