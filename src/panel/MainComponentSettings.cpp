/*
 * Stores the window position as text in the user settings, and resets the device choices together
 * with the panel's size.
 */
#include "panel/MainComponent.h"

#include "panel/StoredPanelSettings.h"

juce::PropertiesFile& MainComponent::userSettings()
{
    return *properties.getUserSettings();
}

void MainComponent::savedWindowPosition (const juce::String& windowState)
{
    userSettings().setValue (settingsKey::windowPosition, windowState);
    controller->saveSelection();
}

juce::String MainComponent::storedWindowPosition()
{
    return userSettings().getValue (settingsKey::windowPosition);
}

void MainComponent::setFactoryDefaults()
{
    controller->factoryDefaults();
    // The default height includes the menu strip, so the picture below it gets its full default
    // height.
    setSize (defaultSize().getWidth(), defaultSize().getHeight());
}
