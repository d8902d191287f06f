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
        if (wants (info.node) && known.emplace (info.syspath, Known { info.node, info.device }).second)
            present.push_back (info.syspath);
    }

    void tellPresent()
    {
        if (std::exchange (presentTold, true))
            return;

        for (const auto& syspath : std::exchange (present, {}))
            if (const auto node = known.find (syspath); node != known.end() && ! offer (node->second))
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
            if (const auto info = HidrawDeviceInfo::fromUdev (device); info && wants (info->node))
                if (const auto [node, isNew] = known.emplace (info->syspath, Known { info->node, info->device }); isNew)
                    offer (node->second);
        }
        else if (const char* syspath = udev_device_get_syspath (device); syspath != nullptr && action == UdevMonitor::Action::removed)
        {
            depart (known.find (syspath));
        }
    }

    void hungUp (const std::string& nodeId)
    {
        tellPresent();
        if (! ended)
            depart (std::find_if (known.begin(), known.end(), [&] (const auto& entry) { return entry.second.node.id == nodeId; }));
    }

    void end() { ended = true; }

private:
    struct Known
    {
        platform::HidNode node;
        std::string device;
        /** The node its device was told by. */
        bool told = false;
    };
    /** By sysfs path: udev's removal names a node by it. */
    using KnownNodes = std::map<std::string, Known>;

    bool wants (const platform::HidNode& node) const { return node.vendorId == vendorId && node.productId == productId; }

    /** Tells the node's arrival unless its device was told by another node. Whether the watch still
        lives afterwards. */
    bool offer (Known& candidate)
    {
        const auto sameDeviceTold = [&] (const auto& entry) { return entry.second.told && entry.second.device == candidate.device; };
        if (std::any_of (known.begin(), known.end(), sameDeviceTold))
            return ! ended;

        candidate.told = true;
        return tell (arrived, candidate.node);
    }

    /** The node its device was told by leaves, and with it the device: the device's other nodes go with
        it (children first, as the kernel removes them) and are not told. */
    void depart (KnownNodes::iterator found)
    {
        if (found == known.end())
            return;

        const auto gone = found->second;
        known.erase (found);
        if (gone.told)
            tell (left, gone.node);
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
    KnownNodes known;
    /** Found present and not told yet, in the order found. */
    std::vector<std::string> present;
    bool presentTold = false;
    bool ended = false;
};

HidrawWatch::HidrawWatch (UdevMonitor& monitor, HangUps& nodeHangUps, int vendorId, int productId, platform::HidNodeCallback arrived,
                          platform::HidNodeCallback left)
    : notices (std::make_shared<Notices> (vendorId, productId, std::move (arrived), std::move (left)))
{
    udevEvents = monitor.subscribe ([notices = notices] (UdevMonitor::Action action, udev_device* device)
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
