#pragma once

#include <cstdint>
#include <functional>

namespace platform
{
/** System power messages, as the main run loop delivers them. */
enum class PowerMessage
{
    canSystemSleep,     ///< a query: may the system sleep? Must be acknowledged.
    systemWillSleep,    ///< the system is going to sleep. Must be acknowledged.
    systemWillNotSleep, ///< a sleep that was queried will not happen
    systemWillPowerOn,
    systemHasPoweredOn
};

using PowerCallback = std::function<void (PowerMessage message, std::intptr_t argument)>;

class Power
{
public:
    virtual ~Power() = default;

    /** Registers for power messages; returns a connection, 0 when the system offers none
        (then no message ever arrives). One registration per power source: a later call replaces
        the earlier one, whose callback is not called again once it returns. */
    virtual int registerForSystemPower (PowerCallback) = 0;

    /** Acknowledges a canSystemSleep or systemWillSleep message, with the message's argument. */
    virtual void allowPowerChange (int connection, std::intptr_t argument) = 0;
};
} // namespace platform
