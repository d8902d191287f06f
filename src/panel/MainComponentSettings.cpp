#include "panel/MainComponent.h"

#include "panel/StoredPanelSettings.h"

juce::PropertiesFile& MainComponent::userSettings()
{
    return *properties.getUserSettings();
}

void MainComponent::savePanelSettings()
{
    // Between an arrival and its restore the controls show nothing selected; storing that would
    // throw away the selection the user made before.
    if (restorePending)
        return;

    auto& settings = userSettings();
    int input = inputLine;
    getInputSelect (input);

    settings.setValue (settingsKey::inputSelect, juce::var (input));
    settings.setValue (settingsKey::phantomPower, juce::var (phantomButton->getToggleState() ? 1 : 0));

    if (loopbackDialog != nullptr)
        settings.setValue (settingsKey::inputLoop, juce::var (loopbackDialog->getLoopbackState()));
}

void MainComponent::savedWindowPosition (const juce::String& windowState)
{
    userSettings().setValue (settingsKey::windowPosition, windowState);
    savePanelSettings();
}

juce::String MainComponent::storedWindowPosition()
{
    return userSettings().getValue (settingsKey::windowPosition);
}

void MainComponent::restoreSettings()
{
    muteButton->setEnabled (true);
    sliderOutGroup->setEnabled (true);

    sliderOutGroup->setVisible (true);

    for (auto* button : { muteButton.get(), lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setVisible (true);

    unselectInputButtons (nullptr);

    const auto stored = StoredPanelSettings::read (userSettings());

    restorePending = false;

    if (loopbackDialog != nullptr)
    {
        loopbackDialog->setSourcesAvailable (true);
        loopbackDialog->setLoopbackState (stored.loopFromPlayback ? 1 : 0);
    }

    phantomButton->setToggleState (stored.phantomPower, juce::dontSendNotification);
    inputButtons()[(size_t) stored.inputSelect]->setToggleState (true, juce::dontSendNotification);

    updateConfiguration();

    stopTimer (restoreSettingsTimer);
    sendHIDChange();
    startPanelTimer (statusRequestTimer, 50);
}

void MainComponent::setFactoryDefaults()
{
    hostAudio().setOutputMute (true);
    hostAudio().setOutputMute (false);
    hostAudio().setSampleRate (48000.0);
    hostAudio().setOutputVolume (0, 0.0f);
    hostAudio().setOutputVolume (1, 0.0f);

    myMixer.InputSeletion = inputMic;
    restorePending = false;

    unselectInputButtons (micButton.get());
    phantomButton->setToggleState (false, juce::dontSendNotification);

    if (loopbackDialog != nullptr)
        loopbackDialog->setLoopbackState (1);

    phantomButton->setToggleState (false, juce::dontSendNotification);

    sliderOutLeft->setValue (hostAudio().outputVolume (0).value_or (0.0f), juce::dontSendNotification);
    sliderOutRight->setValue (hostAudio().outputVolume (1).value_or (0.0f), juce::dontSendNotification);

    hostAudio().setOutputMute (true);
    hostAudio().setOutputMute (false);

    muteButton->setToggleState (hostAudio().outputMute().value_or (false), juce::dontSendNotification);

    setLevelLabels();
    startPanelTimer (sendControlTimer, 100);
    setSize (defaultSize().getWidth(), defaultSize().getHeight());
}

void MainComponent::showSettingsProblem (const juce::String& problem)
{
    settingsNote.setText ("Settings cannot be saved (" + problem + "):", userSettings().getFile().getFullPathName());
    settingsNote.setVisible (problem.isNotEmpty());
    settingsNote.toFront (false);
}
