#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "host/sim/SimulatedHidEndpoint.h"

namespace sim
{
/** The HID devices connected to the simulated system, and the managers that follow them. Thread-safe. */
class SimulatedHidBus
{
public:
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        virtual void deviceArrived (const std::shared_ptr<SimulatedHidEndpoint>&) = 0;
        virtual void deviceRemoved (const std::shared_ptr<SimulatedHidEndpoint>&) = 0;
    };

    void connect (std::shared_ptr<SimulatedHidEndpoint>);
    /** Marks the endpoint gone, then tells the watchers. */
    void disconnect (const std::shared_ptr<SimulatedHidEndpoint>&);
    std::vector<std::shared_ptr<SimulatedHidEndpoint>> devices() const;

    /** Watchers are held weakly: one that is gone is no longer told. */
    void addWatcher (std::weak_ptr<Watcher>);

private:
    std::vector<std::shared_ptr<Watcher>> liveWatchers();

    mutable std::mutex lock;
    std::vector<std::shared_ptr<SimulatedHidEndpoint>> endpoints;
    std::vector<std::weak_ptr<Watcher>> watchers;
};
} // namespace sim
