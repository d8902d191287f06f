#pragma once

#include <atomic>
#include <cstdint>

#include "host/platform/AudioService.h"
#include "host/platform/Hid.h"
#include "identity/OstrelIdentity.h"

class MainComponent;

/** Input source codes, as the reports, the reported state and the settings carry them. */
enum InputSource : int
{
    inputLine = 0,
    inputMic = 1,
    inputHiZ = 2,
    inputMicHiZ = 3
};

/** What the platform layer tells the panel. */
enum TELV_CallbackEvent : int
{
    DeviceArrived = 1,
    DeviceRemoved = 2,
    HostAudioChanged = 3,
    /** The HID device of the interface that has arrived came after its arrival (its USB device was
        told first, as udev does): the panel can now talk to it. */
    HidDeviceFound = 4,
    SystemWillSleep = 5,
    SystemWillPowerOn = 6,
    SystemHasPoweredOn = 7
};

/** The identity the notifications compare against and the handler they report to. */
struct DeviceIdentity
{
    using EventCallback = void (*) (void* context, void* ignored, TELV_CallbackEvent event);

    std::atomic<MainComponent*> context { nullptr };
    std::int32_t vendorId = 0;
    std::int32_t productId = 0;
    char hidProductName[64] = {};
    char audioDeviceName[64] = {};
    char audioManufacturer[64] = {};
    EventCallback eventCallback = nullptr;

    /** Calls eventCallback with the current context. */
    void raise (TELV_CallbackEvent event);
};

/** Process-wide: they outlive the panel, which clears mydeviceStruct's context when it goes. */
extern DeviceIdentity mydeviceStruct;
/** The interface's HID device as the panel's HID manager matched it; touched on the message thread only. */
extern platform::HidDeviceRef ghidInterface;
/** The host audio devices carrying the interface's input and output; 0 when unknown. Written on the
    message thread, read also on the audio service's thread. */
extern std::atomic<platform::AudioDeviceId> gInAudioObjectID;
extern std::atomic<platform::AudioDeviceId> gOutAudioObjectID;
