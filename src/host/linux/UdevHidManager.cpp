/*
 * Finds hidraw devices through udev, filters them by the matching criteria and reports arrivals
 * and removals on the run loop given to schedule(). open() subscribes to the monitor and then
 * lists the devices already present; both routes go through State::post, which hands the work to
 * the loop or keeps it until there is one. On the loop, arrive() and depart() update the device
 * map and call the callbacks.
 */
#include "host/linux/UdevHidManager.h"

#include <map>
#include <mutex>
#include <vector>

#include "host/linux/HidrawDevice.h"
#include "host/linux/HidrawDeviceInfo.h"
#include "host/runloop/LiveRunLoops.h"

namespace linuxhost
{
/** Shared with the work handed to the scheduled loop, which may run after the manager has gone. */
class UdevHidManager::State : public std::enable_shared_from_this<State>
{
public:
    explicit State (std::shared_ptr<HidAccessWarning> warning)
        : accessWarning (std::move (warning))
    {
    }

    // Guards the criteria, the callbacks, the loop reference and the waiting work. It is not
    // recursive, so no method may call another that takes it while holding it.
    std::mutex lock;
    std::vector<platform::HidMatch> criteria;
    platform::HidDeviceCallback matchingCallback, removalCallback;
    runloop::LiveRunLoops::Ref loop;
    /** Work waiting for the manager to be scheduled. */
    std::vector<std::function<void()>> waiting;

    bool wants (const HidrawDeviceInfo& info)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return info.matches (criteria);
    }

    /** Runs the work on the scheduled loop the next time it runs, never at once. */
    void post (std::function<void (State&)> work)
    {
        // Holds State weakly: a task can sit in State's own waiting list, where a strong reference
        // would keep State alive for good.
        auto task = [weak = weak_from_this(), work = std::move (work)]
        {
            if (auto self = weak.lock())
                work (*self);
        };

        const std::lock_guard<std::mutex> guard (lock);
        // The loop gets a copy of the task, so the original can still be moved to the waiting list
        // when perform refuses it. The lock is held here, so the task must not run inside perform:
        // tell() takes the same lock.
        if (! loop || ! runloop::LiveRunLoops::perform (loop, task))
            waiting.push_back (std::move (task));
    }

    void flushWaiting()
    {
        std::vector<std::function<void()>> tasks;
        // Held until every task is handed over, so work posted meanwhile cannot get ahead of work
        // that waited longer.
        const std::lock_guard<std::mutex> guard (lock);
        tasks.swap (waiting);
        for (auto& task : tasks)
            if (! runloop::LiveRunLoops::perform (loop, std::move (task)))
                break;
    }

    /** On the scheduled loop. */
    void arrive (const HidrawDeviceInfo& info)
    {
        // The same device can come from both the monitor and the listing in open(); the second
        // arrival finds its syspath in the map and stops here.
        if (devices.count (info.syspath) != 0)
            return;

        // The device reports its own loss through post(), so depart() runs as a separate task and
        // does not drop the device in the middle of its own call.
        auto device = std::make_shared<HidrawDevice> (info, accessWarning, [weak = weak_from_this(), syspath = info.syspath]
                                                      {
                                                          if (auto self = weak.lock())
                                                              self->post ([syspath] (State& state) { state.depart (syspath); });
                                                      });
        devices[info.syspath] = device;
        tell (matchingCallback, device);
    }

    /** On the scheduled loop. Whichever of udev and the node itself tells first is reported. */
    void depart (const std::string& syspath)
    {
        const auto found = devices.find (syspath);
        if (found == devices.end())
            return;

        // Keeps the device alive after the map lets go of it, for markRemoved() and the callback.
        // Since the entry is erased before the callback runs, a second report of the same removal
        // finds nothing.
        auto device = found->second;
        devices.erase (found);
        device->markRemoved();
        tell (removalCallback, device);
    }

private:
    // Takes the callback by reference to the member, so that it is read only under the lock. The
    // copy is called with the lock released, which lets a callback use the manager's setters
    // without deadlock.
    void tell (const platform::HidDeviceCallback& which, const std::shared_ptr<HidrawDevice>& device)
    {
        platform::HidDeviceCallback callback;
        {
            const std::lock_guard<std::mutex> guard (lock);
            callback = which;
        }
        if (callback != nullptr)
            callback (platform::hidSuccess, device);
    }

    const std::shared_ptr<HidAccessWarning> accessWarning;
    // Used only by arrive() and depart() on the scheduled loop, so the lock does not cover it.
    std::map<std::string, std::shared_ptr<HidrawDevice>> devices;
};

UdevHidManager::UdevHidManager (UdevMonitor& udevMonitor, std::shared_ptr<HidAccessWarning> warning)
    : monitor (udevMonitor),
      state (std::make_shared<State> (std::move (warning)))
{
}

UdevHidManager::~UdevHidManager()
{
    // A task that is already running may hold State past the manager's end; with the callbacks
    // cleared, tell() then finds nothing to call.
    const std::lock_guard<std::mutex> guard (state->lock);
    state->matchingCallback = nullptr;
    state->removalCallback = nullptr;
}

// The criteria are checked when a device is seen, before its arrival is posted. A later change
// does not reconsider devices already seen, so set them before open().
void UdevHidManager::setMatching (std::vector<platform::HidMatch> criteria)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->criteria = std::move (criteria);
}

void UdevHidManager::setDeviceMatchingCallback (platform::HidDeviceCallback callback)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->matchingCallback = std::move (callback);
}

void UdevHidManager::setDeviceRemovalCallback (platform::HidDeviceCallback callback)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->removalCallback = std::move (callback);
}

void UdevHidManager::schedule (platform::RunLoop& loop)
{
    {
        const std::lock_guard<std::mutex> guard (state->lock);
        state->loop = runloop::LiveRunLoops::refer (loop);
    }
    // Called after the guard's scope has ended, because flushWaiting() takes the lock itself.
    state->flushWaiting();
}

void UdevHidManager::unschedule (platform::RunLoop& loop)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    // Another loop's request changes nothing. Once the reference is cleared, new work waits for
    // the next schedule().
    if (state->loop.refersTo (loop))
        state->loop = {};
}

int UdevHidManager::open()
{
    if (subscription.isActive())
        return platform::hidSuccess;

    // Subscribed before looking at what is present, so that nothing falls between the two; a device
    // seen both ways is reported once.
    subscription = monitor.subscribe ("hidraw", [weak = std::weak_ptr<State> (state)] (UdevMonitor::Action action, udev_device* device)
                                      {
                                          auto self = weak.lock();
                                          if (self == nullptr)
                                              return;

                                          // A removal is posted without checking the criteria;
                                          // depart() ignores a syspath it does not know.
                                          if (action == UdevMonitor::Action::removed)
                                          {
                                              if (const char* syspath = udev_device_get_syspath (device))
                                                  self->post ([path = std::string (syspath)] (State& s) { s.depart (path); });
                                          }
                                          else if (auto info = HidrawDeviceInfo::fromUdev (device); info && self->wants (*info))
                                              self->post ([found = *info] (State& s) { s.arrive (found); });
                                      });

    const UdevContext context (udev_new());
    if (context == nullptr)
        return platform::hidError;

    const UdevEnumerate enumerate (udev_enumerate_new (context.get()));
    if (enumerate == nullptr || udev_enumerate_add_match_subsystem (enumerate.get(), "hidraw") < 0
        || udev_enumerate_scan_devices (enumerate.get()) < 0)
        return platform::hidError;

    for (auto* entry = udev_enumerate_get_list_entry (enumerate.get()); entry != nullptr; entry = udev_list_entry_get_next (entry))
    {
        const UdevDevice device (udev_device_new_from_syspath (context.get(), udev_list_entry_get_name (entry)));
        // A device can vanish between the scan and this lookup; it is skipped and the rest are
        // still listed.
        if (device == nullptr)
            continue;

        if (auto info = HidrawDeviceInfo::fromUdev (device.get()); info && state->wants (*info))
            state->post ([found = *info] (State& s) { s.arrive (found); });
    }

    return platform::hidSuccess;
}
} // namespace linuxhost
