/*
 * Turns arrivals and removals on the bus into device callbacks on the manager's run loop. Bus
 * notices, and the listings of present devices that open and schedule ask for, pass through post,
 * which queues work only while the manager is open and not retired. On the loop, that work creates
 * or drops the endpoint's handle and then calls the client. The state's mutex guards the settings
 * and the handles, and client callbacks run after it is released.
 */
#include "host/sim/SimulatedHidManager.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "host/runloop/LiveRunLoops.h"
#include "host/sim/SimulatedHidDevice.h"

namespace sim
{
/** The part of the manager that work queued on its loop refers to: it outlives the manager for as long
    as such work is pending, which then finds it retired and does nothing. */
class SimulatedHidManager::State : public SimulatedHidBus::Watcher, public std::enable_shared_from_this<State>
{
public:
    explicit State (std::shared_ptr<SimulatedHidBus> b) : bus (std::move (b)) {}

    std::mutex lock;
    std::vector<platform::HidMatch> criteria;
    platform::HidDeviceCallback onMatched, onRemoved;
    runloop::LiveRunLoops::Ref loop;
    bool opened = false;
    // Set once, by the manager's destructor, and checked both when work is queued and when it
    // runs, since the manager may go in between.
    bool retired = false;

    void deviceArrived (const std::shared_ptr<SimulatedHidEndpoint>& endpoint) override
    {
        post ([endpoint] (State& self) { self.reportArrival (endpoint); });
    }

    void deviceRemoved (const std::shared_ptr<SimulatedHidEndpoint>& endpoint) override
    {
        post ([endpoint] (State& self) { self.reportRemoval (endpoint); });
    }

    void reportPresentDevices()
    {
        post ([] (State& self)
              {
                  for (const auto& endpoint : self.bus->devices())
                      self.reportArrival (endpoint);
              });
    }

private:
    // Takes the lock itself, and std::mutex is not recursive, so callers must have released it;
    // open and schedule leave their guarded blocks first for this reason.
    void post (std::function<void (State&)> work)
    {
        runloop::LiveRunLoops::Ref target;

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (! opened || retired)
                return;

            target = loop;
        }

        // The work holds the state weakly: it keeps nothing alive, and does nothing if the state
        // is gone by its turn.
        runloop::LiveRunLoops::perform (target, [weak = weak_from_this(), work = std::move (work)]
                                        {
                                            if (auto self = weak.lock())
                                                work (*self);
                                        });
    }

    bool matches (const SimulatedHidEndpoint& endpoint) const
    {
        // No criteria means every device matches; otherwise one fitting entry is enough.
        if (criteria.empty())
            return true;

        return std::any_of (criteria.begin(), criteria.end(), [&] (const auto& c) { return endpoint.identity().matches (c); });
    }

    void reportArrival (const std::shared_ptr<SimulatedHidEndpoint>& endpoint)
    {
        std::shared_ptr<SimulatedHidDevice> handle;
        platform::HidDeviceCallback callback;

        {
            const std::lock_guard<std::mutex> guard (lock);

            // All of this is checked on the loop, not when the work was queued. A device may have
            // left by now, and one that connects just after open can be reported twice, by its own
            // arrival and by the listing; the second report finds its handle and stops here.
            if (retired || ! endpoint->isPresent() || ! matches (*endpoint) || handles.count (endpoint) != 0)
                return;

            handle = std::make_shared<SimulatedHidDevice> (endpoint);
            endpoint->addHandle (handle);
            handles[endpoint] = handle;
            // Copied under the lock and called outside it, so the callback may use the manager's
            // setters, which take the same lock.
            callback = onMatched;
        }

        if (callback != nullptr)
            callback (platform::hidSuccess, handle);
    }

    void reportRemoval (const std::shared_ptr<SimulatedHidEndpoint>& endpoint)
    {
        std::shared_ptr<SimulatedHidDevice> handle;
        platform::HidDeviceCallback callback;

        {
            const std::lock_guard<std::mutex> guard (lock);
            const auto it = handles.find (endpoint);

            // A device whose arrival was never reported has no handle, so its removal stays silent
            // too.
            if (retired || it == handles.end())
                return;

            // The client gets the same handle that the matching callback received, and this
            // reference keeps it alive through the call after the map lets go of it.
            handle = it->second;
            handles.erase (it);
            callback = onRemoved;
        }

        if (callback != nullptr)
            callback (platform::hidSuccess, handle);
    }

    const std::shared_ptr<SimulatedHidBus> bus;
    // At most one handle for each endpoint. A re-plugged device is a new endpoint, so it gets a
    // new handle.
    std::map<std::shared_ptr<SimulatedHidEndpoint>, std::shared_ptr<SimulatedHidDevice>> handles;
};

SimulatedHidManager::SimulatedHidManager (std::shared_ptr<SimulatedHidBus> hidBus)
    : bus (std::move (hidBus)), state (std::make_shared<State> (bus))
{
    // Notices that come before open are dropped in post; the listing that open asks for covers the
    // devices connected by then.
    bus->addWatcher (state);
}

SimulatedHidManager::~SimulatedHidManager()
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->retired = true;
}

void SimulatedHidManager::setMatching (std::vector<platform::HidMatch> criteria)
{
    // New criteria apply to arrivals reported from now on; devices that already have a handle keep
    // it, and no new listing is started.
    const std::lock_guard<std::mutex> guard (state->lock);
    state->criteria = std::move (criteria);
}

void SimulatedHidManager::setDeviceMatchingCallback (platform::HidDeviceCallback callback)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->onMatched = std::move (callback);
}

void SimulatedHidManager::setDeviceRemovalCallback (platform::HidDeviceCallback callback)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->onRemoved = std::move (callback);
}

void SimulatedHidManager::schedule (platform::RunLoop& loop)
{
    bool ready = false;

    {
        const std::lock_guard<std::mutex> guard (state->lock);
        // Must be worked out before the loop is replaced below. With the manager open, scheduling
        // on loop A lists the devices, scheduling on A again does not, and moving to loop B lists
        // them again, though those with a handle are skipped.
        ready = state->opened && ! state->loop.refersTo (loop);
        state->loop = runloop::LiveRunLoops::refer (loop);
    }

    if (ready)
        state->reportPresentDevices();
}

void SimulatedHidManager::unschedule (platform::RunLoop& loop)
{
    const std::lock_guard<std::mutex> guard (state->lock);

    // Unscheduling from a loop other than the current one changes nothing.
    if (state->loop.refersTo (loop))
        state->loop = {};
}

int SimulatedHidManager::open()
{
    bool first = false;

    {
        const std::lock_guard<std::mutex> guard (state->lock);
        // Only the first open lists the devices; later calls just return success.
        first = ! state->opened;
        state->opened = true;
    }

    if (first)
        state->reportPresentDevices();

    return platform::hidSuccess;
}
} // namespace sim
