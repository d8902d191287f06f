#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/Hid.h"
#include "platform/RunLoop.h"
#include "host/runloop/LiveRunLoops.h"

namespace sim
{
class SimulatedHidEndpoint;

/** One handle to a simulated HID device. Handles of several managers may name the same endpoint;
    each has its own open state, run loop and input report callback. Thread-safe. */
class SimulatedHidDevice : public platform::HidDevice, public std::enable_shared_from_this<SimulatedHidDevice>
{
public:
    explicit SimulatedHidDevice (std::shared_ptr<SimulatedHidEndpoint>);

    int open() override;
    int close() override;

    std::optional<int> intProperty (const std::string& key) const override;
    std::optional<std::string> stringProperty (const std::string& key) const override;

    void schedule (platform::RunLoop&) override;
    void unschedule (platform::RunLoop&) override;
    void setInputReportCallback (std::uint8_t* buffer, std::size_t bufferSize, platform::InputReportCallback) override;

    int setReport (platform::HidReportType, int reportId, const std::uint8_t* data, std::size_t length) override;

    bool sameDevice (const platform::HidDevice& other) const override;

    /** Queues the report for the callback on the scheduled loop, if the handle is open, scheduled and
        has a callback. sender is what the callback is told sent it. */
    void deliverInputReport (std::shared_ptr<const std::vector<std::uint8_t>> bytes, platform::HidDevice* sender);

    bool isOpen() const;

private:
    void handOver (const std::vector<std::uint8_t>& bytes, platform::HidDevice* sender);

    const std::shared_ptr<SimulatedHidEndpoint> endpoint;

    mutable std::mutex lock;
    bool opened = false;
    runloop::LiveRunLoops::Ref loop;
    std::uint8_t* buffer = nullptr;
    std::size_t bufferSize = 0;
    platform::InputReportCallback callback;
};
} // namespace sim
