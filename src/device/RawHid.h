#pragma once

#include "host/platform/Hid.h"

/** A small raw-HID layer for one reader thread: it opens the matching HID devices with a manager of its
    own, queues every input report per device and lets its caller wait for the next one.

    The list, its devices and the manager belong to the thread that called rawhid_open; all callbacks
    run on that thread's run loop while it waits inside rawhid_open or rawhid_receive. The only call
    allowed from another thread is rawhid_close_device, which hands the close to the owning thread. */

/** Size of a report everywhere in this layer; longer reports are cut to it. */
inline constexpr int rawHidCapacity = 64;

/** Forgets the devices of an earlier call and opens every HID device that matches; an argument of 0 or
    less takes no part in matching. Given a device, only that one of the matching devices is opened.
    Returns how many devices the list holds, 0 on any failure. */
int rawhid_open (int vendorId, int productId, int usagePage, int usage, platform::HidDeviceRef onlyDevice = nullptr);

/** The length of the device's next report, copied into buffer (at most capacity bytes); 0 when the
    timeout passed without one; -1 when the device does not exist, is not open, or went away. */
int rawhid_receive (int index, void* buffer, int capacity, int timeoutMilliseconds);

/** Closes that device if it exists and is open. From another thread the close happens on the owning
    thread, and a receive that is waiting returns -1 at once. */
void rawhid_close_device (int index);

/** Closes every open device and frees the list. Owning thread only. */
void rawhid_release_all();
