#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Hid.h"

namespace sim
{
class SimulatedHidConnection;

/** One HID node of the simulated system for as long as its device stays connected (a device plugged
    in again is a new node, under the same id). Its output reports go to the device; the device's input
    reports go to every connection open on it. Message thread only. */
class SimulatedHidNode
{
public:
    /** Receives each output report as it travels (report id first); whether the device took it. */
    using OutputHandler = std::function<bool (const std::uint8_t* report, std::size_t length)>;

    SimulatedHidNode (platform::HidNode, OutputHandler);

    const platform::HidNode& info() const { return node; }

    /** The device leaves: its connections send nothing and hear nothing from here on. */
    void disconnect();

    bool receiveOutputReport (const std::uint8_t* report, std::size_t length) const;
    void sendInputReport (const std::vector<std::uint8_t>& bytes) const;

    void add (SimulatedHidConnection&);
    void remove (SimulatedHidConnection&);

private:
    const platform::HidNode node;
    OutputHandler onOutput; // null once the device has left
    std::vector<SimulatedHidConnection*> connections;
};
} // namespace sim
