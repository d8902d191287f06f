#include "panel/MainComponent.h"

#include "device/ControlReport.h"
#include "device/HidLink.h"
#include "interface/InterfacePresence.h"
#include "interface/InterfaceSession.h"

void MainComponent::watchInterface()
{
    presence = std::make_unique<InterfacePresence> (
        system,
        InterfacePresence::Callbacks {
            [this] (InterfaceAudioDevices devices, const std::optional<platform::HidNode>& node) { handleDeviceArrived (devices, node); },
            [this] (const platform::HidNode& node) { handleHidNodeFound (node); },
            [this] { handleDeviceRemoved(); },
            [this] (platform::AudioDeviceId device, platform::AudioChange change) { handleHostAudioChange (device, change); } });

    // After a resume the interface may hold other settings than the buttons show (it lost power, or
    // another computer used it): one status request brings them back in line.
    system.power().setWakeCallback ([this] { sendStatusRequest(); });
}

InterfaceAudio& MainComponent::hostAudio()
{
    return session != nullptr ? session->audio() : disconnectedAudio;
}

HidLink* MainComponent::hidLink() const
{
    return session != nullptr ? session->hid() : nullptr;
}

void MainComponent::handleHostAudioChange (platform::AudioDeviceId device, platform::AudioChange change)
{
    if (session != nullptr && session->audio().changed (device, change))
        startPanelTimer (audioRefreshTimer, 50);
}

void MainComponent::handleDeviceRemoved()
{
    savePanelSettings();

    // A restore or a host refresh still pending from before would bring the connected look (or a
    // rate of 0 kHz) back with no interface there.
    stopTimer (restoreSettingsTimer);
    stopTimer (audioRefreshTimer);
    enabledButtons (false);
    session.reset();
    accessNote.setVisible (false);

    if (loopbackDialog != nullptr)
        loopbackDialog->setSourcesAvailable (false);
}

void MainComponent::handleDeviceArrived (InterfaceAudioDevices devices, const std::optional<platform::HidNode>& node)
{
    session = std::make_unique<InterfaceSession> (system, devices, node, [this] (const StatusReport& status) { takeDeviceStatus (status); });
    restorePending = true;

    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setVisible (false);

    connectHidInterface();
    setLevelLabels();
    muteButton->setToggleState (hostAudio().outputMute().value_or (false), juce::dontSendNotification);

    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setToggleState (false, juce::dontSendNotification);

    startPanelTimer (restoreSettingsTimer, 2800);
    initSampleRateLabel (formatNumber (hostAudio().sampleRate() / 1000.0));
    repaint();
}

void MainComponent::handleHidNodeFound (const platform::HidNode& node)
{
    if (session == nullptr)
        return;

    session->useHidNode (node);
    connectHidInterface();
}

void MainComponent::connectHidInterface()
{
    if (hidLink() != nullptr && openHidInterface())
        startPanelTimer (statusRequestTimer, 100);
}

void MainComponent::sendHIDChange()
{
    // Opening again before every report is how a node that failed a write is taken up again.
    if (hidLink() == nullptr || ! openHidInterface())
        return;

    int inputSource = 0;
    getInputSelect (inputSource);
    const int phantomPower = phantomButton->getToggleState() ? 1 : 0;
    hidLink()->send (ControlReport::settings (inputSource, phantomPower, loopbackDialog->getLoopbackState()));
}

bool MainComponent::openHidInterface()
{
    const auto result = hidLink()->open();
    accessNote.setVisible (result == platform::HidOpenResult::noAccess);
    return result == platform::HidOpenResult::opened;
}

void MainComponent::sendStatusRequest()
{
    if (auto* link = hidLink(); link != nullptr && link->isOpen())
        link->send (ControlReport::statusRequest());
}

void MainComponent::takeDeviceStatus (const StatusReport& status)
{
    myMixer.InputSeletion = status.inputSource;
    myMixer.PhantomPower = status.phantomPower;
    myMixer.I2CSetting = status.loopback;
    startPanelTimer (deviceStatusTimer, 100);
}

void MainComponent::updateConfiguration()
{
    // Without the interface's audio devices there is nothing to show: the panel keeps its disconnected look.
    if (volumeChangePending || session == nullptr)
        return;

    // What the host holds is only shown: the faders take it to their scale and step, the read-outs say
    // what the faders show, and nothing goes back. Writing the fader's rounding back would overwrite
    // every volume the desktop's mixer sets (0 % would become an audible -45 dB).
    // A channel the host cannot tell leaves its fader where it is.
    auto& audio = hostAudio();
    if (const auto left = audio.outputVolume (0))
        sliderOutLeft->setValue (*left, juce::dontSendNotification);
    if (const auto right = audio.outputVolume (1))
        sliderOutRight->setValue (*right, juce::dontSendNotification);
    setLevelLabels();
    initSampleRateLabel (formatNumber (audio.sampleRate() / 1000.0));

    if (const auto muted = audio.outputMute())
        muteButton->setToggleState (*muted, juce::dontSendNotification);
}
