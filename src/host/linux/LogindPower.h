#pragma once

#include <functional>
#include <thread>

#include "events/MessageThreadPost.h"
#include "platform/Power.h"

namespace linuxhost
{
/** The system's wake from logind on the system bus: each PrepareForSleep(false) is one wake. The panel
    does nothing before the system sleeps, so it holds no inhibitor and never delays a sleep. Without a
    system bus or without logind nothing is ever told, quietly. Create and destroy it on the message
    thread.

    The bus is served by a thread of its own that posts each wake to the message thread. sd-bus asks
    for a descriptor's events that change (writing as well as reading while a message waits to go out)
    and for deadlines of its own; the message loop watches a descriptor for reading only and keeps no
    deadlines, and connecting would wait for the bus on the message thread. The thread sleeps in
    sd-event's loop until the bus or the destructor wakes it. */
class LogindPower : public platform::Power
{
public:
    LogindPower();
    ~LogindPower() override;

    void setWakeCallback (std::function<void()> onWake) override;

private:
    void serve();

    std::function<void()> wakeCallback;
    events::MessageThreadPost toMessageThread;
    const int stopFd;
    std::thread thread;
};
} // namespace linuxhost
