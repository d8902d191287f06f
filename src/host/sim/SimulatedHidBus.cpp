/*
 * Holds shared ownership of the connected nodes but only plain pointers to the watchers. Both
 * connect and disconnect change the list before telling anyone, so a watcher that looks at the bus
 * from its callback sees the new state.
 */
#include "host/sim/SimulatedHidBus.h"

#include <algorithm>

namespace sim
{
void SimulatedHidBus::connect (std::shared_ptr<SimulatedHidNode> node)
{
    connected.push_back (node);

    // Watchers must not be added or removed from inside these callbacks, as that would invalidate
    // the loop's iterators.
    for (auto* watcher : watchers)
        watcher->arrived (*node);
}

void SimulatedHidBus::disconnect (const std::shared_ptr<SimulatedHidNode>& node)
{
    node->disconnect();
    connected.erase (std::remove (connected.begin(), connected.end(), node), connected.end());

    for (auto* watcher : watchers)
        watcher->left (*node);
}

std::shared_ptr<SimulatedHidNode> SimulatedHidBus::find (const std::string& id) const
{
    const auto it = std::find_if (connected.begin(), connected.end(), [&] (const auto& node) { return node->info().id == id; });
    return it != connected.end() ? *it : nullptr;
}

void SimulatedHidBus::add (Watcher& watcher)
{
    watchers.push_back (&watcher);
}

void SimulatedHidBus::remove (Watcher& watcher)
{
    watchers.erase (std::remove (watchers.begin(), watchers.end(), &watcher), watchers.end());
}
} // namespace sim
