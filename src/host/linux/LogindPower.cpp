/*
 * Turns logind's sleep signal into a callback on the message thread. The constructor starts a
 * thread that owns the bus connection and alternates between processing messages and sleeping in
 * poll(). The signal handler runs on that thread and only posts the wake. The destructor
 * interrupts poll() through an eventfd and joins the thread before closing that descriptor.
 */
#include "host/linux/LogindPower.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

namespace linuxhost
{
namespace
{
    std::uint64_t monotonicUsec()
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        return (std::uint64_t) now.tv_sec * 1'000'000 + (std::uint64_t) now.tv_nsec / 1000;
    }

    /** How long poll() may sleep before sd-bus has something to do by itself; -1 for ever. */
    int pollTimeoutMs (sd_bus* bus)
    {
        std::uint64_t deadline = UINT64_MAX;
        if (sd_bus_get_timeout (bus, &deadline) < 0 || deadline == UINT64_MAX)
            return -1;

        const auto now = monotonicUsec();
        // Rounded up, so that poll() does not return just before the deadline and spin: 1500 µs
        // left gives (1500 + 999) / 1000 = 2 ms. A deadline already past gives 0.
        return deadline > now ? (int) ((deadline - now + 999) / 1000) : 0;
    }

    struct BusConnection
    {
        sd_bus* bus = nullptr;
        sd_bus_slot* prepareForSleep = nullptr;

        ~BusConnection()
        {
            sd_bus_slot_unref (prepareForSleep);
            sd_bus_flush_close_unref (bus);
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
    // Set before the write, so the woken thread sees it. The eventfd is never read, so a write
    // that lands before poll() still ends that sleep at once.
    stopping = true;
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
    if (stopFd < 0 || sd_bus_open_system (&connection.bus) < 0)
        return;

    // The match is added without waiting for the bus's answer; a bus without logind never sends the
    // signal.
    const auto onPrepareForSleep = [] (sd_bus_message* message, void* context, sd_bus_error*) -> int
    {
        auto& self = *static_cast<LogindPower*> (context);
        // sd-bus stores a boolean as an int, so a bool would be too small.
        int sleeping = 0;
        if (sd_bus_message_read (message, "b", &sleeping) >= 0 && sleeping == 0)
            self.toMessageThread.post ([&self]
                                       {
                                           // The copy lets a running callback replace itself
                                           // through setWakeCallback() without destroying the
                                           // function being run.
                                           if (const auto tell = self.wakeCallback)
                                               tell();
                                       });
        return 0;
    };

    if (sd_bus_match_signal_async (connection.bus, &connection.prepareForSleep, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "PrepareForSleep", onPrepareForSleep, nullptr, this)
        < 0)
        return;

    while (! stopping)
    {
        const auto processed = sd_bus_process (connection.bus, nullptr);
        if (processed < 0)
            return; // the bus went away: no more wakes
        // Drained before sleeping: messages sd-bus has already read into its queue would not make
        // the descriptor readable again.
        if (processed > 0)
            continue;

        pollfd fds[] { { sd_bus_get_fd (connection.bus), (short) sd_bus_get_events (connection.bus), 0 }, { stopFd, POLLIN, 0 } };
        poll (fds, 2, pollTimeoutMs (connection.bus));
    }
}
} // namespace linuxhost
