/*
 * Holds the program-wide device state and forwards events to the registered callback; without one,
 * an event is dropped.
 */
#include "device/DeviceState.h"

DeviceIdentity mydeviceStruct;
platform::HidDeviceRef ghidInterface;
std::atomic<platform::AudioDeviceId> gInAudioObjectID { 0 };
std::atomic<platform::AudioDeviceId> gOutAudioObjectID { 0 };

void DeviceIdentity::raise (TELV_CallbackEvent event)
{
    if (eventCallback != nullptr)
        eventCallback (context.load(), nullptr, event);
}
