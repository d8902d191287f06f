#pragma once

#include <cstdint>
#include <vector>

#include "device/DeviceState.h"
#include "platform/Hid.h"
#include "platform/Power.h"
#include "platform/UsbPresence.h"

/** Follows the interface being plugged in and out and the system sleeping and waking, and tells the
    identity's eventCallback. Registered once, by the panel; the registrations last until the
    application releases them at its end (a further registration, as tests make, replaces them). */
void registerDevicePresence (DeviceIdentity& identity);

/** Drops the HID manager the registration holds, before the backend that made it ends; the
    backend's USB and power watches end with the backend. */
void releaseDevicePresence();

/** The panel's HID manager: the interface's HID device came. Runs the audio device search. */
void Handle_DeviceMatchingCallback (DeviceIdentity* identity, int result, const platform::HidDeviceRef& device);
/** The interface's HID device went: DeviceRemoved, and its host audio devices are forgotten. */
void Handle_DeviceRemovalCallback (DeviceIdentity* identity, int result, const platform::HidDeviceRef& device);

/** USB devices came: for the interface, run the audio device search. */
void USBPlugCallback (DeviceIdentity* identity, const std::vector<platform::UsbDeviceProperties>& devices);
/** USB devices went: for the interface, DeviceRemoved. */
void USBRemoveCallback (DeviceIdentity* identity, const std::vector<platform::UsbDeviceProperties>& devices);

/** Power messages: sleep requests are acknowledged at once, whether or not a panel listens. */
void MySleepCallBack (DeviceIdentity* identity, platform::PowerMessage message, std::intptr_t argument);
