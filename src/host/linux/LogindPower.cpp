#include "host/linux/LogindPower.h"

#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>
#include <utility>

#include "platform/RunLoop.h"

namespace linuxhost
{
namespace
{
    constexpr const char* logindService = "org.freedesktop.login1";
    constexpr const char* logindPath = "/org/freedesktop/login1";
    constexpr const char* managerInterface = "org.freedesktop.login1.Manager";

    /** A logind that does not answer within this is taken for none. */
    constexpr std::uint64_t callTimeoutUsec = 2'000'000;

    std::uint64_t monotonicUsec()
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        return (std::uint64_t) now.tv_sec * 1'000'000 + (std::uint64_t) now.tv_nsec / 1000;
    }
} // namespace

/** The bus connection and what hangs on it; the serving thread's alone. */
class LogindPower::Bus
{
public:
    explicit Bus (LogindPower& power)
        : owner (power)
    {
    }

    ~Bus()
    {
        releaseInhibitor();
        sd_bus_slot_unref (signal);
        sd_bus_flush_close_unref (bus);
    }

    bool connect()
    {
        if (sd_bus_open_system (&bus) < 0)
            return false;

        sd_bus_set_method_call_timeout (bus, callTimeoutUsec);

        return sd_bus_match_signal (bus, &signal, logindService, logindPath, managerInterface, "PrepareForSleep", &Bus::onPrepareForSleep, this) >= 0
            && takeInhibitor();
    }

    /** The delay lock: logind waits for it to be closed (or for its own time limit) before sleeping. */
    bool takeInhibitor()
    {
        if (inhibitor >= 0)
            return true;

        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        int fd = -1;
        const auto called = sd_bus_call_method (bus, logindService, logindPath, managerInterface, "Inhibit", &error, &reply, "ssss",
                                                "sleep", "Ostrel", "The control panel acts before the system sleeps", "delay");

        // The descriptor belongs to the reply: keep a copy of our own.
        if (called >= 0 && sd_bus_message_read (reply, "h", &fd) >= 0)
            inhibitor = fcntl (fd, F_DUPFD_CLOEXEC, 3);

        sd_bus_message_unref (reply);
        sd_bus_error_free (&error);
        return inhibitor >= 0;
    }

    void releaseInhibitor()
    {
        if (inhibitor >= 0)
            ::close (inhibitor);
        inhibitor = -1;
    }

    sd_bus* bus = nullptr;
    sd_bus_slot* signal = nullptr;
    int inhibitor = -1;
    /** Counts sleeps; it is the argument of a sleep's messages, and its acknowledgement names it. */
    std::intptr_t sleepCycle = 0;
    /** From PrepareForSleep(true) until the wake: the only time an acknowledgement releases the lock. */
    bool sleeping = false;

private:
    static int onPrepareForSleep (sd_bus_message* message, void* context, sd_bus_error*)
    {
        auto& self = *static_cast<Bus*> (context);
        int starting = 0;

        if (sd_bus_message_read (message, "b", &starting) < 0)
            return 0;

        if (starting != 0)
        {
            ++self.sleepCycle;
            self.sleeping = true;
            self.owner.post (platform::PowerMessage::systemWillSleep, self.sleepCycle);
        }
        else
        {
            // A method call is not made from inside a signal's handler: the serving loop wakes up.
            self.waking = true;
        }
        return 0;
    }

public:
    /** After a wake: a new delay lock first, so that the next sleep finds one held, then the messages. */
    void finishWaking()
    {
        if (! std::exchange (waking, false))
            return;

        sleeping = false;
        takeInhibitor();
        owner.post (platform::PowerMessage::systemWillPowerOn, sleepCycle);
        owner.post (platform::PowerMessage::systemHasPoweredOn, sleepCycle);
    }

private:
    bool waking = false;

    LogindPower& owner;
};

LogindPower::LogindPower()
    : wakeFd (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)),
      thread ([this] { serve(); })
{
}

LogindPower::~LogindPower()
{
    quitting = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write (wakeFd, &one, sizeof (one));
    thread.join();
    ::close (wakeFd);
}

int LogindPower::registerForSystemPower (platform::PowerCallback newCallback)
{
    std::unique_lock<std::mutex> guard (lock);
    readyChanged.wait (guard, [this] { return ready; });
    callback = std::make_shared<platform::PowerCallback> (std::move (newCallback));
    return available ? connectionId : 0;
}

void LogindPower::allowPowerChange (int connection, std::intptr_t argument)
{
    if (connection != connectionId)
        return;

    submit ([argument] (Bus& bus)
            {
                // A late acknowledgement of an earlier sleep must not drop the lock taken after it.
                if (bus.sleeping && argument == bus.sleepCycle)
                    bus.releaseInhibitor();
            });
}

void LogindPower::submit (std::function<void (Bus&)> command)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (! available)
            return;
        commands.push_back (std::move (command));
    }

    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write (wakeFd, &one, sizeof (one));
}

void LogindPower::post (platform::PowerMessage message, std::intptr_t argument)
{
    platform::RunLoop::main().perform ([this, token = std::weak_ptr<bool> (alive), message, argument]
                                       {
                                           if (token.expired())
                                               return;

                                           std::shared_ptr<platform::PowerCallback> current;
                                           {
                                               const std::lock_guard<std::mutex> guard (lock);
                                               current = callback;
                                           }
                                           if (current != nullptr && *current != nullptr)
                                               (*current) (message, argument);
                                       });
}

void LogindPower::serve()
{
    Bus bus (*this);
    const bool connected = bus.connect();
    {
        const std::lock_guard<std::mutex> guard (lock);
        ready = true;
        available = connected;
    }
    readyChanged.notify_all();

    while (connected && ! quitting)
    {
        std::deque<std::function<void (Bus&)>> pending;
        {
            const std::lock_guard<std::mutex> guard (lock);
            pending.swap (commands);
        }
        for (auto& command : pending)
            command (bus);
        bus.finishWaking();

        const auto processed = sd_bus_process (bus.bus, nullptr);
        if (processed < 0)
            break; // the bus went away: no more power messages
        if (processed > 0)
            continue;

        std::uint64_t deadline = UINT64_MAX;
        sd_bus_get_timeout (bus.bus, &deadline);
        int timeoutMs = -1;
        if (deadline != UINT64_MAX)
        {
            const auto now = monotonicUsec();
            timeoutMs = deadline > now ? (int) ((deadline - now + 999) / 1000) : 0;
        }

        pollfd fds[] { { sd_bus_get_fd (bus.bus), (short) sd_bus_get_events (bus.bus), 0 }, { wakeFd, POLLIN, 0 } };
        poll (fds, 2, timeoutMs);

        std::uint64_t count = 0;
        [[maybe_unused]] const auto drained = read (wakeFd, &count, sizeof (count));
    }
}
} // namespace linuxhost
