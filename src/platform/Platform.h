#pragma once

#include <memory>

#include "platform/AudioService.h"
#include "platform/Hid.h"
#include "platform/Power.h"
#include "platform/UsbPresence.h"

namespace platform
{
/** Everything the device and host logic need from the system, from one backend. */
class Platform
{
public:
    virtual ~Platform() = default;

    virtual HidDevices& hid() = 0;
    virtual UsbPresence& usbPresence() = 0;
    virtual Power& power() = 0;
    virtual AudioService& audio() = 0;

    /** The backend in use. The program installs one during start-up, on the message thread, before
        anything uses the system; using it before then ends the program. */
    static Platform& get();

    /** Makes the given backend the one in use; returns the previous one. */
    static std::unique_ptr<Platform> install (std::unique_ptr<Platform>);

    /** Ends the backend in use and its threads. The application calls it before JUCE shuts down:
        backend threads reach the message thread, which must still be there while they run. */
    static void release();
};
} // namespace platform
