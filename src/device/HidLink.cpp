#include "device/HidLink.h"

#include "platform/RunLoop.h"

HidLink::HidLink (platform::HidDeviceRef deviceToUse, StatusCallback statusArrived)
    : device (std::move (deviceToUse)), onStatus (std::move (statusArrived))
{
}

HidLink::~HidLink()
{
    if (reading)
    {
        device->unschedule (platform::RunLoop::main());
        device->setInputReportCallback (nullptr, 0, nullptr);
    }

    device->close();
}

int HidLink::open()
{
    const auto result = device->open();
    opened = result == platform::hidSuccess;

    if (opened && ! reading)
    {
        device->setInputReportCallback (received.data(), received.size(),
                                        [this] (int outcome, platform::HidDevice*, platform::HidReportType, int, const std::uint8_t*, long length)
                                        {
                                            // A report longer than the buffer was cut to it, and is no status report either.
                                            if (outcome != platform::hidSuccess || length > (long) received.size())
                                                return;
                                            if (const auto status = StatusReport::decode (received.data(), (int) length))
                                                onStatus (*status);
                                        });
        device->schedule (platform::RunLoop::main());
        reading = true;
    }

    return result;
}

void HidLink::send (const ControlReport::Bytes& report)
{
    device->setReport (platform::HidReportType::output, 0, report.data(), report.size());
}
