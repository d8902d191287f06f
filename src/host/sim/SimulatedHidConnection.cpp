/*
 * Ties one opened node to one report callback: the connection registers with the node for its
 * whole life, passes output reports straight to it and posts input reports to the message loop.
 */
#include "host/sim/SimulatedHidConnection.h"

#include "host/sim/SimulatedHidNode.h"

namespace sim
{
SimulatedHidConnection::SimulatedHidConnection (std::shared_ptr<SimulatedHidNode> opened, platform::HidReportCallback callback)
    : node (std::move (opened)), onReport (std::move (callback))
{
    node->add (*this);
}

SimulatedHidConnection::~SimulatedHidConnection()
{
    node->remove (*this);
}

bool SimulatedHidConnection::send (const std::uint8_t* report, std::size_t length)
{
    return node->receiveOutputReport (report, length);
}

void SimulatedHidConnection::deliver (std::vector<std::uint8_t> report)
{
    // The bytes move into the posted call, so they live until it runs.
    post.post ([this, report = std::move (report)]
               {
                   if (onReport)
                       onReport (report.data(), report.size());
               });
}
} // namespace sim
