#include "host/linux/HidrawWatch.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "host/linux/HidrawDeviceInfo.h"

namespace linuxhost
{
/** Shared with the listeners, so that a callback that destroys the watch leaves the round it is in
    running on a live object, which then tells nothing more. */
class HidrawWatch::Notices
{
public:
    Notices (int vendor, int product, platform::HidNodeCallback onArrived, platform::HidNodeCallback onLeft)
        : vendorId (vendor), productId (product), arrived (std::move (onArrived)), left (std::move (onLeft))
    {
    }

    /** A node found present: known at once, so that udev's event for it is not a second arrival, and
        told with the others later. */
    void found (const HidrawDeviceInfo& info)
    {
        if (wants (info.node) && known.emplace (info.syspath, info.node).second)
            present.push_back (info.node);
    }

    void tellPresent()
    {
        if (std::exchange (presentTold, true))
            return;

        for (const auto& node : std::exchange (present, {}))
            if (! tell (arrived, node))
                return;
    }

    void udevEvent (UdevMonitor::Action action, udev_device* device)
    {
        // What was present comes before anything that happened after.
        tellPresent();
        if (ended)
            return;

        if (action == UdevMonitor::Action::added)
        {
            if (const auto info = HidrawDeviceInfo::fromUdev (device); info && wants (info->node) && known.emplace (info->syspath, info->node).second)
                tell (arrived, info->node);
        }
        else if (const char* syspath = udev_device_get_syspath (device))
        {
            depart (known.find (syspath));
        }
    }

    void hungUp (const std::string& nodeId)
    {
        tellPresent();
        if (! ended)
            depart (std::find_if (known.begin(), known.end(), [&] (const auto& entry) { return entry.second.id == nodeId; }));
    }

    void end() { ended = true; }

private:
    using Known = std::map<std::string, platform::HidNode>;

    bool wants (const platform::HidNode& node) const { return node.vendorId == vendorId && node.productId == productId; }

    void depart (Known::iterator found)
    {
        if (found == known.end())
            return;

        const auto node = found->second;
        known.erase (found);
        tell (left, node);
    }

    /** Whether the watch still lives afterwards. */
    bool tell (const platform::HidNodeCallback& callback, const platform::HidNode& node)
    {
        if (! ended && callback)
            callback (node);
        return ! ended;
    }

    const int vendorId, productId;
    const platform::HidNodeCallback arrived, left;
    /** By sysfs path: udev's removal names a node by it. */
    Known known;
    std::vector<platform::HidNode> present;
    bool presentTold = false;
    bool ended = false;
};

HidrawWatch::HidrawWatch (UdevMonitor& monitor, HangUps& nodeHangUps, int vendorId, int productId, platform::HidNodeCallback arrived,
                          platform::HidNodeCallback left)
    : notices (std::make_shared<Notices> (vendorId, productId, std::move (arrived), std::move (left)))
{
    udevEvents = monitor.subscribe (UdevMonitor::Subsystem::hidraw, [notices = notices] (UdevMonitor::Action action, udev_device* device)
                                    { notices->udevEvent (action, device); });
    hangUps = nodeHangUps.subscribe ([notices = notices] (const std::string& nodeId) { notices->hungUp (nodeId); });

    if (const UdevContext context (udev_new()); context != nullptr)
    {
        const UdevEnumerate enumerate (udev_enumerate_new (context.get()));
        if (enumerate != nullptr && udev_enumerate_add_match_subsystem (enumerate.get(), "hidraw") >= 0
            && udev_enumerate_scan_devices (enumerate.get()) >= 0)
        {
            for (auto* entry = udev_enumerate_get_list_entry (enumerate.get()); entry != nullptr; entry = udev_list_entry_get_next (entry))
                if (const UdevDevice device (udev_device_new_from_syspath (context.get(), udev_list_entry_get_name (entry))); device != nullptr)
                    if (const auto info = HidrawDeviceInfo::fromUdev (device.get()))
                        notices->found (*info);
        }
    }

    later.post ([notices = notices] { notices->tellPresent(); });
}

HidrawWatch::~HidrawWatch()
{
    notices->end();
}
} // namespace linuxhost
