/*
 * Implements one handle on a shared endpoint: identity and output reports go to the endpoint,
 * while open state, run loop, buffer and callback belong to the handle and are guarded by its
 * lock. An input report passes through two stages: deliverInputReport queues it on the scheduled
 * loop from whichever thread calls, and handOver then copies it into the caller's buffer and runs
 * the callback there. Neither stage holds the lock while calling out.
 */
#include "host/sim/SimulatedHidDevice.h"

#include <algorithm>
#include <cstring>

#include "host/runloop/LiveRunLoops.h"
#include "host/sim/SimulatedHidEndpoint.h"

namespace sim
{
SimulatedHidDevice::SimulatedHidDevice (std::shared_ptr<SimulatedHidEndpoint> physical)
    : endpoint (std::move (physical))
{
}

int SimulatedHidDevice::open()
{
    if (! endpoint->isPresent())
        return platform::hidNoDevice;

    const std::lock_guard<std::mutex> guard (lock);
    opened = true;
    return platform::hidSuccess;
}

int SimulatedHidDevice::close()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (! opened)
        return platform::hidNotOpen;

    opened = false;
    // The handle is closed either way; hidNoDevice only tells that the device had gone by then.
    return endpoint->isPresent() ? platform::hidSuccess : platform::hidNoDevice;
}

std::optional<int> SimulatedHidDevice::intProperty (const std::string& key) const
{
    const auto& id = endpoint->identity();

    if (key == platform::hidVendorIdKey)
        return id.vendorId;
    if (key == platform::hidProductIdKey)
        return id.productId;
    if (key == "PrimaryUsagePage")
        return id.usagePage;
    if (key == "PrimaryUsage")
        return id.usage;

    return std::nullopt;
}

std::optional<std::string> SimulatedHidDevice::stringProperty (const std::string& key) const
{
    const auto& id = endpoint->identity();

    if (key == platform::hidProductKey)
        return id.product;
    if (key == "Manufacturer")
        return id.manufacturer;

    return std::nullopt;
}

void SimulatedHidDevice::schedule (platform::RunLoop& runLoop)
{
    const std::lock_guard<std::mutex> guard (lock);
    loop = runloop::LiveRunLoops::refer (runLoop);
}

void SimulatedHidDevice::unschedule (platform::RunLoop& runLoop)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Unscheduling from a loop other than the current one leaves the schedule as it is.
    if (loop.refersTo (runLoop))
        loop = {};
}

void SimulatedHidDevice::setInputReportCallback (std::uint8_t* reportBuffer, std::size_t size, platform::InputReportCallback function)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Only the pointer is kept: the buffer stays the caller's and must outlive any report that may
    // still be written to it.
    buffer = reportBuffer;
    bufferSize = size;
    callback = std::move (function);
}

int SimulatedHidDevice::setReport (platform::HidReportType type, int reportId, const std::uint8_t* data, std::size_t length)
{
    if (! endpoint->isPresent())
        return platform::hidNoDevice;

    if (! isOpen())
        return platform::hidNotOpen;

    // The interface's only output report: 16 bytes without a report id.
    if (type != platform::HidReportType::output || reportId != 0 || length != 16 || data == nullptr)
        return platform::hidError;

    // Called with the lock released, so an input report delivered to this handle during the call
    // can take it.
    return endpoint->receiveOutputReport (data, length);
}

bool SimulatedHidDevice::sameDevice (const platform::HidDevice& other) const
{
    const auto* simulated = dynamic_cast<const SimulatedHidDevice*> (&other);
    // Compares endpoints rather than handles, so two managers' handles to one device count as the
    // same.
    return simulated != nullptr && simulated->endpoint == endpoint;
}

bool SimulatedHidDevice::isOpen() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return opened;
}

void SimulatedHidDevice::deliverInputReport (std::shared_ptr<const std::vector<std::uint8_t>> bytes, platform::HidDevice* sender)
{
    runloop::LiveRunLoops::Ref target;

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (! opened || callback == nullptr)
            return;

        target = loop;
    }

    // The closure shares ownership of the handle and the bytes, keeping both until the loop runs
    // it. This needs the handle to be held by a shared_ptr; sender is a plain pointer and is not
    // kept alive.
    runloop::LiveRunLoops::perform (target, [self = shared_from_this(), bytes, sender] { self->handOver (*bytes, sender); });
}

void SimulatedHidDevice::handOver (const std::vector<std::uint8_t>& bytes, platform::HidDevice* sender)
{
    platform::InputReportCallback function;
    std::uint8_t* target = nullptr;
    std::size_t capacity = 0;

    {
        // Checked again here: the handle may have been closed while the report was on its way.
        const std::lock_guard<std::mutex> guard (lock);

        if (! opened || callback == nullptr)
            return;

        function = callback;
        target = buffer;
        capacity = bufferSize;
    }

    // A report larger than the buffer is cut: of 16 bytes, an 8-byte buffer gets the first 8.
    const auto copied = std::min (capacity, bytes.size());

    if (target != nullptr && copied > 0)
        std::memcpy (target, bytes.data(), copied);

    // Runs on a copy of the callback outside the lock, because a callback that closes the handle
    // or sends a report would otherwise deadlock on the mutex.
    function (platform::hidSuccess, sender, platform::HidReportType::input, 0, target, (long) bytes.size());
}
} // namespace sim
