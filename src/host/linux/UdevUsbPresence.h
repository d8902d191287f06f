#pragma once

#include <map>
#include <mutex>
#include <string>

#include "host/linux/UdevMonitor.h"
#include "platform/UsbPresence.h"

namespace linuxhost
{
/** USB devices as udev sees them. A removal event carries no sysfs attributes, so each device's
    properties are kept from its arrival, by sysfs path, and reported with its removal. */
class UdevUsbPresence : public platform::UsbPresence
{
public:
    explicit UdevUsbPresence (UdevMonitor&);
    ~UdevUsbPresence() override;

    /** A later watch replaces the earlier one. */
    void watch (platform::UsbDevicesCallback onArrived, platform::UsbDevicesCallback onRemoved) override;

    /** The properties of a usb_device, under the keys the seam names. */
    static platform::UsbDeviceProperties propertiesOf (udev_device*);

private:
    void handle (UdevMonitor::Action, udev_device*);

    UdevMonitor& monitor;
    UdevMonitor::Subscription subscription;

    std::mutex lock;
    std::map<std::string, platform::UsbDeviceProperties> known;
    std::shared_ptr<platform::UsbDevicesCallback> onArrived, onRemoved;
};
} // namespace linuxhost
