#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/sim/SimulatedHidNode.h"

namespace sim
{
/** The HID nodes connected to the simulated system, in the order they came, and the watchers told of
    each that comes or goes. Message thread only. */
class SimulatedHidBus
{
public:
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        virtual void arrived (const SimulatedHidNode&) = 0;
        virtual void left (const SimulatedHidNode&) = 0;
    };

    void connect (std::shared_ptr<SimulatedHidNode>);
    /** Marks the node gone, then tells the watchers. */
    void disconnect (const std::shared_ptr<SimulatedHidNode>&);

    const std::vector<std::shared_ptr<SimulatedHidNode>>& nodes() const { return connected; }
    /** The node connected under the id, else null. */
    std::shared_ptr<SimulatedHidNode> find (const std::string& id) const;

    /** A watcher stays told until it is removed, which it must be before it goes. */
    void add (Watcher&);
    void remove (Watcher&);

private:
    std::vector<std::shared_ptr<SimulatedHidNode>> connected;
    std::vector<Watcher*> watchers;
};
} // namespace sim
