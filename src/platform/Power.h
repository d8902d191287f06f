#pragma once

#include <functional>

namespace platform
{
/** The system's sleep, as far as the panel cares: it is told when the system has woken. */
class Power
{
public:
    virtual ~Power() = default;

    /** Calls onWake on the message thread each time the system has resumed from sleep, until replaced
        (an empty function ends it). */
    virtual void setWakeCallback (std::function<void()> onWake) = 0;
};
} // namespace platform
