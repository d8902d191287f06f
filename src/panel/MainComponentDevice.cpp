#include "panel/MainComponent.h"

#include <cstring>

#include "device/ControlReport.h"
#include "device/HidLink.h"
#include "host/DevicePresence.h"
#include "host/InterfaceAudio.h"

namespace
{
void copyName (char (&field)[64], const char* text)
{
    std::strncpy (field, text, sizeof (field) - 1);
    field[sizeof (field) - 1] = '\0';
}
} // namespace

void MainComponent::OnApiCallback (void* context, void*, TELV_CallbackEvent event)
{
    // Every backend tells presence, power and host audio on the message thread, where the panel lives;
    // the panel clears the context as it goes.
    JUCE_ASSERT_MESSAGE_THREAD

    if (context != nullptr && mydeviceStruct.context.load() == context)
        static_cast<MainComponent*> (context)->handleDeviceEvent (event);
}

void MainComponent::handleDeviceEvent (TELV_CallbackEvent event)
{
    switch (event)
    {
        case HostAudioChanged:
            startPanelTimer (audioRefreshTimer, 50);
            break;
        case DeviceRemoved:
            handleDeviceRemoved();
            break;
        case DeviceArrived:
            handleDeviceArrived();
            break;
        case HidDeviceFound:
            connectHidInterface();
            break;
        case SystemWillSleep:
        case SystemWillPowerOn:
        case SystemHasPoweredOn:
            break;
    }
}

void MainComponent::handleDeviceRemoved()
{
    savePanelSettings();

    // A restore or a host refresh still pending from before would bring the connected look (or a
    // rate of 0 kHz) back with no interface there.
    stopTimer (restoreSettingsTimer);
    stopTimer (audioRefreshTimer);
    enabledButtons (false);
    hidLink.reset();
    accessNote.setVisible (false);

    if (loopbackDialog != nullptr)
        loopbackDialog->setSourcesAvailable (false);
}

void MainComponent::handleDeviceArrived()
{
    restorePending = true;

    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setVisible (false);

    connectHidInterface();
    setLevelLabels();
    muteButton->setToggleState (interfaceAudio::outputMute().value_or (false), juce::dontSendNotification);

    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setToggleState (false, juce::dontSendNotification);

    startPanelTimer (restoreSettingsTimer, 2800);
    initSampleRateLabel (formatNumber (interfaceAudio::sampleRate() / 1000.0));
    repaint();
}

void MainComponent::connectHidInterface()
{
    if (ghidInterface == nullptr)
        return;

    hidLink.reset();
    hidLink = std::make_unique<HidLink> (ghidInterface, [this] (const StatusReport& status) { takeDeviceStatus (status); });

    if (openHidInterface())
        startPanelTimer (statusRequestTimer, 100);
}

void MainComponent::registerDeviceNotifications()
{
    mydeviceStruct.context = this;
    mydeviceStruct.vendorId = ostrelVendorId;
    mydeviceStruct.productId = ostrelProductId;
    copyName (mydeviceStruct.hidProductName, ostrelProductName);
    copyName (mydeviceStruct.audioDeviceName, ostrelProductName);
    copyName (mydeviceStruct.audioManufacturer, ostrelManufacturer);
    mydeviceStruct.eventCallback = &MainComponent::OnApiCallback;

    registerDevicePresence (mydeviceStruct);
}

void MainComponent::sendHIDChange()
{
    // Opening again before every report is how a vanished device is noticed on this path.
    if (hidLink == nullptr || ! openHidInterface())
        return;

    int inputSource = 0;
    getInputSelect (inputSource);
    const int phantomPower = phantomButton->getToggleState() ? 1 : 0;
    hidLink->send (ControlReport::settings (inputSource, phantomPower, loopbackDialog->getLoopbackState()));
}

bool MainComponent::openHidInterface()
{
    const auto result = hidLink->open();
    accessNote.setVisible (result == platform::hidNoAccess);
    return result == platform::hidSuccess;
}

void MainComponent::sendStatusRequest()
{
    if (hidLink != nullptr && hidLink->isOpen())
        hidLink->send (ControlReport::statusRequest());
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
    if (volumeChangePending || gOutAudioObjectID.load() == 0)
        return;

    // What the host holds is only shown: the faders take it to their scale and step, the read-outs say
    // what the faders show, and nothing goes back. Writing the fader's rounding back would overwrite
    // every volume the desktop's mixer sets (0 % would become an audible -45 dB).
    // A channel the host cannot tell leaves its fader where it is.
    if (const auto left = interfaceAudio::outputVolume (0))
        sliderOutLeft->setValue (*left, juce::dontSendNotification);
    if (const auto right = interfaceAudio::outputVolume (1))
        sliderOutRight->setValue (*right, juce::dontSendNotification);
    setLevelLabels();
    initSampleRateLabel (formatNumber (interfaceAudio::sampleRate() / 1000.0));

    if (const auto muted = interfaceAudio::outputMute())
        muteButton->setToggleState (*muted, juce::dontSendNotification);
}
