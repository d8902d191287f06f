/*
 * Carries reports between one simulated HID device and the handles opened on it: input reports fan
 * out to the live handles, output reports go to the handler given at construction. One mutex
 * guards the handler, the handle list and the foreign sender, but it is released before a handle
 * or the handler is called, so these can call back into the endpoint without deadlock.
 */
#include "host/sim/SimulatedHidEndpoint.h"

#include <algorithm>

#include "host/sim/SimulatedHidDevice.h"

namespace sim
{
bool HidIdentity::matches (const platform::HidMatch& match) const
{
    // A wanted value of zero or less matches anything, so a match with only vendorId above zero
    // accepts every product of that vendor.
    const auto fits = [] (int wanted, int actual) { return wanted <= 0 || wanted == actual; };
    return fits (match.vendorId, vendorId) && fits (match.productId, productId)
        && fits (match.primaryUsagePage, usagePage) && fits (match.primaryUsage, usage);
}

SimulatedHidEndpoint::SimulatedHidEndpoint (HidIdentity identity, OutputHandler handler)
    : ident (std::move (identity)), onOutput (std::move (handler))
{
}

void SimulatedHidEndpoint::disconnect()
{
    present = false;
    const std::lock_guard<std::mutex> guard (lock);
    onOutput = nullptr;
}

void SimulatedHidEndpoint::addHandle (const std::shared_ptr<SimulatedHidDevice>& handle)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Handles are held weakly, so a destroyed one leaves an expired entry; clearing these on each
    // add keeps them from piling up.
    handles.erase (std::remove_if (handles.begin(), handles.end(), [] (const auto& h) { return h.expired(); }), handles.end());
    handles.push_back (handle);
}

void SimulatedHidEndpoint::sendInputReport (std::vector<std::uint8_t> bytes, bool fromForeignSender)
{
    if (! present)
        return;

    const auto shared = std::make_shared<const std::vector<std::uint8_t>> (std::move (bytes));
    std::vector<std::shared_ptr<SimulatedHidDevice>> receivers;
    platform::HidDevice* foreign = nullptr;

    {
        const std::lock_guard<std::mutex> guard (lock);

        // The strong references taken here keep each receiver alive through its delivery, which
        // happens after the lock is released.
        for (const auto& weak : handles)
            if (auto handle = weak.lock())
                receivers.push_back (std::move (handle));

        if (fromForeignSender)
        {
            // Another physical device of the same make: a handle on this endpoint would own the
            // endpoint that owns it, and neither would ever be freed.
            if (foreignSender == nullptr)
                foreignSender = std::make_shared<SimulatedHidDevice> (std::make_shared<SimulatedHidEndpoint> (ident, nullptr));

            foreign = foreignSender.get();
        }
    }

    for (const auto& handle : receivers)
        handle->deliverInputReport (shared, foreign != nullptr ? foreign : handle.get());
}

int SimulatedHidEndpoint::receiveOutputReport (const std::uint8_t* data, std::size_t length)
{
    OutputHandler handler;

    {
        // The handler runs from a copy, so a disconnect meanwhile cannot destroy the function
        // while it is being called.
        const std::lock_guard<std::mutex> guard (lock);
        handler = onOutput;
    }

    if (! present || handler == nullptr)
        return platform::hidNoDevice;

    return handler (data, length);
}
} // namespace sim
