#include "host/linux/LinuxPlatform.h"

#include "host/linux/UdevHidManager.h"

namespace linuxhost
{
LinuxPlatform::LinuxPlatform (std::unique_ptr<platform::AudioService> service)
    : audioService (std::move (service))
{
    // A node that goes may come back with the rule installed: its next arrival tells again.
    departures = monitor.subscribe ("hidraw", [warning = accessWarning] (UdevMonitor::Action action, udev_device* device)
                                    {
                                        if (action == UdevMonitor::Action::removed)
                                            if (const char* syspath = udev_device_get_syspath (device))
                                                warning->forget (syspath);
                                    });
}

LinuxPlatform::~LinuxPlatform() = default;

std::unique_ptr<platform::HidManager> LinuxPlatform::createHidManager()
{
    return std::make_unique<UdevHidManager> (monitor, accessWarning);
}

platform::UsbPresence& LinuxPlatform::usbPresence()
{
    return usb;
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
