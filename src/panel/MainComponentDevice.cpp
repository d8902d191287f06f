#include "panel/MainComponent.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "device/ControlReport.h"
#include "device/MyHIDThread.h"
#include "host/AudioDeviceAccess.h"
#include "host/DevicePresence.h"

namespace
{
void copyName (char (&field)[64], const char* text)
{
    std::strncpy (field, text, sizeof (field) - 1);
    field[sizeof (field) - 1] = '\0';
}

void sendReport (const ControlReport::Bytes& report)
{
    ghidInterface->setReport (platform::HidReportType::output, 0, report.data(), report.size());
}
} // namespace

// The reader's constructor for the panel lives here, so that the reader needs nothing of the panel.
MyHIDThread::MyHIDThread (const juce::String& name, MixerState* mixerToFill, MainComponent* panel)
    : MyHIDThread (name, mixerToFill, [panel] { panel->startPanelTimer (deviceStatusTimer, 100); }, ghidInterface)
{
}

void MainComponent::OnApiCallback (void* context, void*, TELV_CallbackEvent event)
{
    if (context == nullptr)
        return;

    // The panel clears the context as it goes. JUCE's MessageManagerLock would wait for ever once the
    // application is quitting (nothing can be posted to the message thread then), holding this thread
    // and whoever joins it; so the lock is tried only for as long as the panel is there.
    const juce::MessageManager::Lock messageLock;

    while (! messageLock.tryEnter())
    {
        if (mydeviceStruct.context.load() != context)
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    if (mydeviceStruct.context.load() == context)
        static_cast<MainComponent*> (context)->handleDeviceEvent (event);

    messageLock.exit();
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
    statusReader.reset();
    accessNote.setVisible (false);

    if (hidConnection != nullptr)
    {
        hidConnection->DisConnectHidDev();
        hidConnection.reset();
        ghidInterface = nullptr;
    }

    if (loopbackDialog != nullptr)
        loopbackDialog->setSourcesAvailable (false);
}

void MainComponent::handleDeviceArrived()
{
    restorePending = true;

    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setVisible (false);

    if (hidConnection == nullptr)
        hidConnection = std::make_unique<CHidApp>();

    if (ghidInterface != nullptr)
    {
        hidConnection->isConnected = openHidInterface();

        if (hidConnection->isConnected)
        {
            // Both readers would share one raw-HID device list, which a new reader's open frees.
            statusReader.reset();
            statusReader = std::make_unique<MyHIDThread> ("OSTREL", &myMixer, this);
            startPanelTimer (statusRequestTimer, 100);
        }
    }

    setLevelLabels();
    std::uint32_t muted = 0;
    readOutputMute (muted);
    muteButton->setToggleState (muted != 0, juce::dontSendNotification);

    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setToggleState (false, juce::dontSendNotification);

    startPanelTimer (restoreSettingsTimer, 2800);
    initSampleRateLabel (formatNumber (hw_getSampleRate() / 1000.0));
    repaint();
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
    if (hidConnection == nullptr || ghidInterface == nullptr)
        return;

    // Opening again before every report is how a vanished device is noticed on this path.
    hidConnection->isConnected = openHidInterface();
    if (! hidConnection->isConnected)
        return;

    int inputSource = 0;
    getInputSelect (inputSource);
    const int phantomPower = phantomButton->getToggleState() ? 1 : 0;
    sendReport (ControlReport::settings (inputSource, phantomPower, loopbackDialog->getLoopbackState()));
}

bool MainComponent::openHidInterface()
{
    const auto result = ghidInterface->open();
    accessNote.setVisible (result == platform::hidNoAccess);
    return result == platform::hidSuccess;
}

void MainComponent::sendStatusRequest()
{
    if (hidConnection != nullptr && hidConnection->isConnected && ghidInterface != nullptr)
        sendReport (ControlReport::statusRequest());
}

void MainComponent::updateConfiguration()
{
    // Without the interface's audio devices there is nothing to show: the panel keeps its disconnected look.
    if (volumeChangePending || gOutAudioObjectID.load() == 0)
        return;

    float left = 0.0f, right = 0.0f;
    readOutputVolume (1, left);
    readOutputVolume (2, right);
    // What the host holds is only shown: the faders take it to their scale and step, the read-outs say
    // what the faders show, and nothing goes back. Writing the fader's rounding back would overwrite
    // every volume the desktop's mixer sets (0 % would become an audible -45 dB).
    sliderOutLeft->setValue (left, juce::dontSendNotification);
    sliderOutRight->setValue (right, juce::dontSendNotification);
    setLevelLabels();
    initSampleRateLabel (formatNumber (hw_getSampleRate() / 1000.0));

    std::uint32_t muted = 0;
    readOutputMute (muted);
    muteButton->setToggleState (muted != 0, juce::dontSendNotification);
}
