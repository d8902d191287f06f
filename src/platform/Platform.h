#pragma once

#include "platform/AudioService.h"
#include "platform/Hid.h"
#include "platform/Power.h"

namespace platform
{
/** Everything the device and host logic need from the system, from one backend. */
class Platform
{
public:
    virtual ~Platform() = default;

    virtual HidDevices& hid() = 0;
    virtual Power& power() = 0;
    virtual AudioService& audio() = 0;
};
} // namespace platform
