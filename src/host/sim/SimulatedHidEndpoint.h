#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Hid.h"

namespace sim
{
class SimulatedHidDevice;

/** What a HID device tells about itself. */
struct HidIdentity
{
    int vendorId = 0;
    int productId = 0;
    int usagePage = 0;
    int usage = 0;
    std::string product;
    std::string manufacturer;

    bool matches (const platform::HidMatch&) const;
};

/** One physical HID device for as long as it stays connected; a re-plugged device is a new endpoint.
    Every handle a manager gives out for it refers to it. Thread-safe. */
class SimulatedHidEndpoint
{
public:
    /** Receives each output report that reaches the device; returns the HID result. */
    using OutputHandler = std::function<int (const std::uint8_t* data, std::size_t length)>;

    SimulatedHidEndpoint (HidIdentity, OutputHandler);

    const HidIdentity& identity() const { return ident; }

    bool isPresent() const { return present; }
    /** The device leaves the bus: every later operation on its handles fails. */
    void disconnect();

    void addHandle (const std::shared_ptr<SimulatedHidDevice>&);
    /** Hands an input report to every handle that is open, scheduled and has a callback; with
        fromForeignSender the callbacks are told another device sent it. */
    void sendInputReport (std::vector<std::uint8_t> bytes, bool fromForeignSender);
    int receiveOutputReport (const std::uint8_t* data, std::size_t length);

private:
    const HidIdentity ident;
    std::atomic<bool> present { true };

    mutable std::mutex lock;
    OutputHandler onOutput;
    std::vector<std::weak_ptr<SimulatedHidDevice>> handles;
    std::shared_ptr<SimulatedHidDevice> foreignSender;
};
} // namespace sim
