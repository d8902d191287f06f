/*
 * Passes output reports to the device's handler and copies input reports to each open connection,
 * for as long as the handler is set.
 */
#include "host/sim/SimulatedHidNode.h"

#include <algorithm>

#include "host/sim/SimulatedHidConnection.h"

namespace sim
{
SimulatedHidNode::SimulatedHidNode (platform::HidNode info, OutputHandler handler)
    : node (std::move (info)), onOutput (std::move (handler))
{
}

void SimulatedHidNode::disconnect()
{
    // The null handler is itself the mark of a departed device, tested in both directions.
    onOutput = nullptr;
}

bool SimulatedHidNode::receiveOutputReport (const std::uint8_t* report, std::size_t length) const
{
    return onOutput != nullptr && report != nullptr && onOutput (report, length);
}

void SimulatedHidNode::sendInputReport (const std::vector<std::uint8_t>& bytes) const
{
    if (onOutput == nullptr)
        return;

    for (auto* connection : connections)
        connection->deliver (bytes);
}

void SimulatedHidNode::add (SimulatedHidConnection& connection)
{
    connections.push_back (&connection);
}

void SimulatedHidNode::remove (SimulatedHidConnection& connection)
{
    // Matches by address, so removing a connection that was not added changes nothing.
    connections.erase (std::remove (connections.begin(), connections.end(), &connection), connections.end());
}
} // namespace sim
