#include "host/linux/LogindPower.h"

#include <cstdint>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>
#include <unistd.h>

namespace linuxhost
{
namespace
{
    struct BusConnection
    {
        sd_event* events = nullptr;
        sd_bus* bus = nullptr;
        sd_bus_slot* prepareForSleep = nullptr;

        ~BusConnection()
        {
            sd_bus_slot_unref (prepareForSleep);
            sd_bus_flush_close_unref (bus);
            sd_event_unref (events);
        }
    };
} // namespace

LogindPower::LogindPower()
    : stopFd (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)),
      thread ([this] { serve(); })
{
}

LogindPower::~LogindPower()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (stopFd, &one, sizeof (one));
    thread.join();
    ::close (stopFd);
}

void LogindPower::setWakeCallback (std::function<void()> onWake)
{
    wakeCallback = std::move (onWake);
}

void LogindPower::serve()
{
    // Without its stop descriptor the thread could not be woken to end.
    BusConnection connection;
    if (stopFd < 0 || sd_event_new (&connection.events) < 0 || sd_bus_open_system (&connection.bus) < 0
        || sd_bus_attach_event (connection.bus, connection.events, SD_EVENT_PRIORITY_NORMAL) < 0)
        return;

    // The match is added without waiting for the bus's answer; a bus without logind never sends the
    // signal.
    const auto onPrepareForSleep = [] (sd_bus_message* message, void* context, sd_bus_error*) -> int
    {
        auto& self = *static_cast<LogindPower*> (context);
        int sleeping = 0;
        if (sd_bus_message_read (message, "b", &sleeping) >= 0 && sleeping == 0)
            self.toMessageThread.post ([&self]
                                       {
                                           if (const auto tell = self.wakeCallback)
                                               tell();
                                       });
        return 0;
    };
    const auto onStop = [] (sd_event_source* source, int, std::uint32_t, void*) -> int
    { return sd_event_exit (sd_event_source_get_event (source), 0); };

    if (sd_bus_match_signal_async (connection.bus, &connection.prepareForSleep, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "PrepareForSleep", onPrepareForSleep, nullptr, this)
            < 0
        || sd_event_add_io (connection.events, nullptr, stopFd, EPOLLIN, onStop, nullptr) < 0)
        return;

    // A bus that goes away ends its part of the loop: no more wakes, and the thread sleeps until stopped.
    sd_event_loop (connection.events);
}
} // namespace linuxhost
