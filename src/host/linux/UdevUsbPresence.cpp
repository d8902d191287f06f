/*
 * Keeps a map of the USB devices present, by sysfs path, and reports changes to it through two
 * callbacks. watch() subscribes to the monitor, takes stock of what is there, and reports the
 * difference from the map; handle() then updates the map event by event. Both change the map and
 * read the callbacks under the lock, and call out only after releasing it.
 */
#include "host/linux/UdevUsbPresence.h"

#include <vector>

#include "host/linux/Udev.h"

namespace linuxhost
{
namespace
{
    // Stores a number only if the whole text is hexadecimal: "1d6b" gives 7531, while "1d6g" stops
    // after three of its four characters and stores nothing.
    void putNumber (platform::UsbDeviceProperties& properties, const char* key, const std::optional<std::string>& hex)
    {
        if (! hex)
            return;

        try
        {
            std::size_t used = 0;
            const auto value = std::stoll (*hex, &used, 16);
            if (used == hex->size())
                properties.numbers[key] = value;
        }
        catch (const std::exception&)
        {
            // Not a number: the key stays missing, which matches nothing.
        }
    }

    void call (const std::shared_ptr<platform::UsbDevicesCallback>& callback, const std::vector<platform::UsbDeviceProperties>& devices)
    {
        if (callback != nullptr && *callback != nullptr)
            (*callback) (devices);
    }
} // namespace

UdevUsbPresence::UdevUsbPresence (UdevMonitor& udevMonitor)
    : monitor (udevMonitor)
{
}

UdevUsbPresence::~UdevUsbPresence() = default;

platform::UsbDeviceProperties UdevUsbPresence::propertiesOf (udev_device* device)
{
    platform::UsbDeviceProperties properties;
    putNumber (properties, platform::usbVendorIdKey, sysattr (device, "idVendor"));
    putNumber (properties, platform::usbProductIdKey, sysattr (device, "idProduct"));

    if (auto maker = sysattr (device, "manufacturer"))
        properties.strings[platform::usbVendorNameKey] = *maker;
    if (auto product = sysattr (device, "product"))
        properties.strings[platform::usbProductNameKey] = *product;

    return properties;
}

void UdevUsbPresence::watch (platform::UsbDevicesCallback arrived, platform::UsbDevicesCallback removed)
{
    // Subscribing comes before the scan, so a device plugged in during it is not missed; handle()
    // drops the duplicate. A later watch keeps this subscription and only swaps the callbacks.
    if (! subscription.isActive())
        subscription = monitor.subscribe (UdevMonitor::Subsystem::usb, [this] (UdevMonitor::Action action, udev_device* device) { handle (action, device); });

    std::map<std::string, platform::UsbDeviceProperties> present;

    if (const UdevContext context (udev_new()); context != nullptr)
    {
        const UdevEnumerate enumerate (udev_enumerate_new (context.get()));
        if (enumerate != nullptr && udev_enumerate_add_match_subsystem (enumerate.get(), "usb") >= 0
            && udev_enumerate_scan_devices (enumerate.get()) >= 0)
        {
            for (auto* entry = udev_enumerate_get_list_entry (enumerate.get()); entry != nullptr; entry = udev_list_entry_get_next (entry))
            {
                // The property match is not applied everywhere (not under umockdev): interfaces are
                // "usb" devices too, and are left out here as the monitor leaves them out.
                const UdevDevice device (udev_device_new_from_syspath (context.get(), udev_list_entry_get_name (entry)));
                if (device != nullptr && isOf (device.get(), "usb", "usb_device"))
                    present[udev_list_entry_get_name (entry)] = propertiesOf (device.get());
            }
        }
    }

    std::vector<platform::UsbDeviceProperties> gone, here;
    std::shared_ptr<platform::UsbDevicesCallback> tellRemoved, tellArrived;
    {
        const std::lock_guard<std::mutex> guard (lock);
        // With A and B known and B and C present, the new removal callback gets A and the new
        // arrival callback gets B and C: arrivals are the full list, not just the newcomers.
        for (const auto& [path, properties] : known)
            if (present.count (path) == 0)
                gone.push_back (properties);
        for (const auto& [path, properties] : present)
            here.push_back (properties);

        // The map and both callbacks change under one lock, so handle() cannot pair the new map
        // with an old callback.
        known = std::move (present);
        onArrived = tellArrived = std::make_shared<platform::UsbDevicesCallback> (std::move (arrived));
        onRemoved = tellRemoved = std::make_shared<platform::UsbDevicesCallback> (std::move (removed));
    }

    // Called without the lock, so a callback may call watch() again; the local pointers keep both
    // functions alive if it does. Either list may be empty.
    call (tellRemoved, gone);
    call (tellArrived, here);
}

void UdevUsbPresence::handle (UdevMonitor::Action action, udev_device* device)
{
    const char* syspath = udev_device_get_syspath (device);
    // Only arrivals are checked for type. A removal is recognised by its path instead, and one
    // that was never stored, such as an interface's, is ignored below.
    if (syspath == nullptr || (action == UdevMonitor::Action::added && ! isOf (device, "usb", "usb_device")))
        return;

    std::vector<platform::UsbDeviceProperties> devices;
    std::shared_ptr<platform::UsbDevicesCallback> callback;
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (action == UdevMonitor::Action::added)
        {
            // Already reported by the watch's look at what is present, whose event came after it.
            if (known.count (syspath) != 0)
                return;
            devices.push_back (known[syspath] = propertiesOf (device));
            callback = onArrived;
        }
        else
        {
            const auto found = known.find (syspath);
            if (found == known.end())
                return;
            // Copied out first, because the erase destroys the stored properties.
            devices.push_back (found->second);
            known.erase (found);
            callback = onRemoved;
        }
    }

    call (callback, devices);
}
} // namespace linuxhost
