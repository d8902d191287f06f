#include "host/sim/SimulatedHidBus.h"

#include <algorithm>

namespace sim
{
void SimulatedHidBus::connect (std::shared_ptr<SimulatedHidEndpoint> endpoint)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        endpoints.push_back (endpoint);
    }

    for (const auto& watcher : liveWatchers())
        watcher->deviceArrived (endpoint);
}

void SimulatedHidBus::disconnect (const std::shared_ptr<SimulatedHidEndpoint>& endpoint)
{
    endpoint->disconnect();

    {
        const std::lock_guard<std::mutex> guard (lock);
        endpoints.erase (std::remove (endpoints.begin(), endpoints.end(), endpoint), endpoints.end());
    }

    for (const auto& watcher : liveWatchers())
        watcher->deviceRemoved (endpoint);
}

std::vector<std::shared_ptr<SimulatedHidEndpoint>> SimulatedHidBus::devices() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return endpoints;
}

void SimulatedHidBus::addWatcher (std::weak_ptr<Watcher> watcher)
{
    const std::lock_guard<std::mutex> guard (lock);
    watchers.push_back (std::move (watcher));
}

std::vector<std::shared_ptr<SimulatedHidBus::Watcher>> SimulatedHidBus::liveWatchers()
{
    const std::lock_guard<std::mutex> guard (lock);
    watchers.erase (std::remove_if (watchers.begin(), watchers.end(), [] (const auto& w) { return w.expired(); }), watchers.end());

    std::vector<std::shared_ptr<Watcher>> live;

    for (const auto& weak : watchers)
        if (auto watcher = weak.lock())
            live.push_back (std::move (watcher));

    return live;
}
} // namespace sim
