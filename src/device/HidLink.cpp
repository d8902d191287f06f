#include "device/HidLink.h"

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
    if (connection != nullptr && ! connection->send (report.data(), report.size()))
        connection.reset();
}
