#pragma once

#include <memory>

#include "host/linux/HidrawDevices.h"
#include "host/linux/LogindPower.h"
#include "host/linux/UdevMonitor.h"
#include "platform/Platform.h"

namespace linuxhost
{
/** The system itself behind the platform seam: HID and the interface's presence from hidraw and udev,
    power from logind, and the host audio service it is given. Create and destroy it on the message
    thread; its threads end in its destructor. */
class LinuxPlatform : public platform::Platform
{
public:
    explicit LinuxPlatform (std::unique_ptr<platform::AudioService> audioService);
    ~LinuxPlatform() override;

    platform::HidDevices& hid() override;
    platform::Power& power() override;
    platform::AudioService& audio() override;

private:
    UdevMonitor monitor;
    HidrawDevices hidraw { monitor };
    LogindPower logind;
    std::unique_ptr<platform::AudioService> audioService;
};
} // namespace linuxhost
