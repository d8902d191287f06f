/*
 * Hands out the HID, power and audio services as references to its own members, valid only while
 * this object lives.
 */
#include "host/linux/LinuxPlatform.h"

namespace linuxhost
{
LinuxPlatform::LinuxPlatform (std::unique_ptr<platform::AudioService> service)
    : audioService (std::move (service))
{
}

LinuxPlatform::~LinuxPlatform() = default;

platform::HidDevices& LinuxPlatform::hid()
{
    return hidraw;
}

platform::Power& LinuxPlatform::power()
{
    return logind;
}

platform::AudioService& LinuxPlatform::audio()
{
    return *audioService;
}
} // namespace linuxhost
