#include "panel/MainComponent.h"

#include "host/AudioDeviceAccess.h"

namespace settingsKey
{
constexpr const char* inputSelect = "input_select";
constexpr const char* phantomPower = "phantom_power";
constexpr const char* inputLoop = "input_loop";
constexpr const char* windowPosition = "WindowPosition";
} // namespace settingsKey

juce::PropertiesFile& MainComponent::userSettings()
{
    return *properties.getUserSettings();
}

int MainComponent::storedInteger (const char* key, int missing)
{
    // A hand-edited or damaged value that is no whole number counts as missing: read as a number it
    // would silently become 0, which for the loopback is not the missing-key choice.
    const auto text = userSettings().getValue (key).trim();
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return missing;

    return text.getIntValue();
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

    const int input = storedInteger (settingsKey::inputSelect, inputLine);
    const bool phantom = storedInteger (settingsKey::phantomPower, 0) != 0;
    const bool loopFromPlayback = storedInteger (settingsKey::inputLoop, 1) != 0;

    restorePending = false;

    if (loopbackDialog != nullptr)
    {
        loopbackDialog->setSourcesAvailable (true);
        loopbackDialog->setLoopbackState (loopFromPlayback ? 1 : 0);
    }

    phantomButton->setToggleState (phantom, juce::dontSendNotification);

    const bool known = input >= inputLine && input <= inputMicHiZ;
    inputButtons()[(size_t) (known ? input : inputLine)]->setToggleState (true, juce::dontSendNotification);

    updateConfiguration();

    stopTimer (restoreSettingsTimer);
    sendHIDChange();
    startPanelTimer (statusRequestTimer, 50);
}

void MainComponent::setFactoryDefaults()
{
    writeOutputMute (0, 1);
    writeOutputMute (0, 0);
    hw_setSampleRate (48000.0);
    writeOutputVolume (1, 0.0f);
    writeOutputVolume (2, 0.0f);

    myMixer.InputSeletion = inputMic;
    restorePending = false;

    unselectInputButtons (micButton.get());
    phantomButton->setToggleState (false, juce::dontSendNotification);

    if (loopbackDialog != nullptr)
        loopbackDialog->setLoopbackState (1);

    phantomButton->setToggleState (false, juce::dontSendNotification);

    float left = 0.0f, right = 0.0f;
    readOutputVolume (1, left);
    readOutputVolume (2, right);
    sliderOutLeft->setValue (left, juce::dontSendNotification);
    sliderOutRight->setValue (right, juce::dontSendNotification);

    writeOutputMute (0, 1);
    writeOutputMute (0, 0);

    std::uint32_t mute = 0;
    readOutputMute (mute);
    muteButton->setToggleState (mute != 0, juce::dontSendNotification);

    setLevelLabels();
    startPanelTimer (sendControlTimer, 100);
    setSize (defaultSize().getWidth(), defaultSize().getHeight());
}
