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
            controller->hostAudioChanged();
            break;
        case DeviceRemoved:
            aboutDialogWindow->setVisible (false);
            controller->interfaceRemoved();
            hidLink.reset();
            break;
        case DeviceArrived:
            connectHidInterface();
            controller->interfaceArrived();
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

void MainComponent::connectHidInterface()
{
    if (ghidInterface == nullptr)
        return;

    hidLink.reset();
    hidLink = std::make_unique<HidLink> (ghidInterface, [this] (const StatusReport& status) { controller->statusReported (status); });

    if (openHidInterface())
        controller->linkOpened();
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

void MainComponent::sendSettingsReport (int inputSource, int phantomPower, int loopback)
{
    // Opening again before every report is how a vanished device is noticed on this path.
    if (hidLink == nullptr || ! openHidInterface())
        return;

    hidLink->send (ControlReport::settings (inputSource, phantomPower, loopback));
}

bool MainComponent::openHidInterface()
{
    const auto result = hidLink->open();
    controller->linkAccess (result == platform::hidNoAccess);
    return result == platform::hidSuccess;
}

void MainComponent::sendStatusRequest()
{
    if (hidLink != nullptr && hidLink->isOpen())
        hidLink->send (ControlReport::statusRequest());
}

void MainComponent::setOutputVolume (std::size_t channel, float decibels)
{
    interfaceAudio::setOutputVolume (channel, decibels);
}

void MainComponent::setOutputMute (bool muted)
{
    interfaceAudio::setOutputMute (muted);
}

void MainComponent::setSampleRate (double hertz)
{
    interfaceAudio::setSampleRate (hertz);
}

HostAudioReading MainComponent::readHostAudio() const
{
    HostAudioReading reading;
    reading.present = gOutAudioObjectID.load() != 0;
    reading.sampleRate = interfaceAudio::sampleRate();
    reading.volumes[0] = interfaceAudio::outputVolume (0);
    reading.volumes[1] = interfaceAudio::outputVolume (1);
    reading.muted = interfaceAudio::outputMute();
    return reading;
}
