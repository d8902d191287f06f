#include "device/HidLink.h"

#include <algorithm>
#include <array>

HidLink::HidLink (platform::HidDevices& hidDevices, platform::HidNode nodeToUse, StatusCallback statusArrived)
    : devices (hidDevices), node (std::move (nodeToUse)), onStatus (std::move (statusArrived))
{
}

platform::HidOpenResult HidLink::open()
{
    if (connection != nullptr)
        return platform::HidOpenResult::opened;

    auto result = platform::HidOpenResult::failed;
    connection = devices.open (node, [this] (const std::uint8_t* report, std::size_t length)
                               {
                                   if (const auto status = StatusReport::decode (report, (int) length))
                                       onStatus (*status);
                               },
                               result);
    return connection != nullptr ? platform::HidOpenResult::opened : result;
}

void HidLink::send (const ControlReport::Bytes& report)
{
    if (connection == nullptr)
        return;

    // The interface numbers no reports: on the wire each one goes with report id 0 first.
    std::array<std::uint8_t, ControlReport::length + 1> travelling {};
    std::copy (report.begin(), report.end(), travelling.begin() + 1);

    // A write the node refuses is lost, and the connection stays: the next status report tells what the
    // device holds. The node going away is told by its removal, which ends the link.
    connection->send (travelling.data(), travelling.size());
}
