/*
 * Runs a private bus with a mocked logind for a test, and questions and drives that mock through
 * sd-bus. The constructor points DBUS_SYSTEM_BUS_ADDRESS at a socket in a new temporary folder,
 * starts the processes that the chosen Start asks for and polls until they answer; the destructor
 * stops them and puts the variable back. Each query opens a bus connection of its own and closes
 * it again, so the calls share no connection, but they rely on the variable still naming the
 * private bus. Code that is to meet the mock has to connect after it was constructed.
 */
#include "host/linux/LogindMock.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
pid_t spawn (std::vector<std::string> arguments)
{
    // posix_spawn takes a null-terminated array of mutable pointers. These point into arguments,
    // which is held by value and so lives until the process has been started.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    // Their chatter (each call the mock serves, the daemon's limits) would bury the test's own output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init (&quiet);
    posix_spawn_file_actions_addopen (&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&quiet, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    // argv[0] is used as a path, without a search through PATH. A failure comes back as the return
    // value, not through errno.
    const auto spawned = posix_spawn (&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&quiet);
    if (spawned != 0)
        throw std::runtime_error ("cannot start " + arguments[0]);
    return pid;
}

void stop (pid_t pid)
{
    // A process that was never started has pid -1, and kill would take that as every process it
    // may signal.
    if (pid <= 0)
        return;
    kill (pid, SIGTERM);
    // Reaps the child, so no zombie stays behind and the process is gone before its socket is
    // removed.
    waitpid (pid, nullptr, 0);
}

/** Calls a method of the mocked logind; false when it is not (yet) there. */
template <typename Read>
bool callLogind (const char* interface, const char* method, Read read, const char* signature = nullptr, bool sleeping = false)
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_system (&bus) < 0)
        return false;

    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // Without a signature the method is called with no arguments. With one, the arguments are
    // fixed and have to match sssav: the interface, the signal's name, the signal's own signature
    // b, then an array of 1 variant holding the boolean, which sd-bus takes as an int.
    int result = signature == nullptr
                   ? sd_bus_call_method (bus, "org.freedesktop.login1", "/org/freedesktop/login1", interface, method, &error, &reply, nullptr)
                   : sd_bus_call_method (bus, "org.freedesktop.login1", "/org/freedesktop/login1", interface, method, &error, &reply, signature,
                                         "org.freedesktop.login1.Manager", "PrepareForSleep", "b", 1, "b", sleeping ? 1 : 0);
    // The reply is read only after a successful call, and before the unref below, since what is
    // read from it points into the message.
    const bool ok = result >= 0 && read (reply);

    sd_bus_message_unref (reply);
    sd_bus_error_free (&error);
    sd_bus_flush_close_unref (bus);
    return ok;
}

// Counts the entries of a ListInhibitors reply. An empty list gives 0 and a reply of another shape
// -1, so no inhibitors and no answer stay apart.
int countInhibitors (sd_bus_message* reply)
{
    int count = 0;
    if (sd_bus_message_enter_container (reply, 'a', "(ssssuu)") < 0)
        return -1;

    const char *what, *who, *why, *mode;
    unsigned uid, pid;
    // The read gives 0 at the end of the array and a negative value on an error; both end the
    // loop.
    while (sd_bus_message_read (reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0)
        ++count;

    return count;
}

/** The bus daemon's own list of every connection's match rules. */
int countSleepListeners (sd_bus_message* reply)
{
    int count = 0;
    if (sd_bus_message_enter_container (reply, 'a', "{sas}") < 0)
        return -1;

    while (sd_bus_message_enter_container (reply, 'e', "sas") > 0)
    {
        const char* connection = nullptr;
        char** rules = nullptr;
        if (sd_bus_message_read (reply, "s", &connection) < 0 || sd_bus_message_read_strv (reply, &rules) < 0)
            return -1;

        // Gathers over all rules of one connection, so a connection with several matching rules
        // still counts once.
        bool listens = false;
        for (auto** rule = rules; rule != nullptr && *rule != nullptr; ++rule)
        {
            listens |= std::string (*rule).find ("member='PrepareForSleep'") != std::string::npos;
            // sd_bus_message_read_strv hands the array and its strings to the caller, so both are
            // freed here.
            free (*rule);
        }
        free (rules);
        count += listens ? 1 : 0;
        // Without leaving this entry, the loop could not enter the next one.
        sd_bus_message_exit_container (reply);
    }

    return count;
}
} // namespace

LogindMock::LogindMock (Start start)
{
    char pattern[] = "/tmp/ostrel-logind-XXXXXX";
    // mkdtemp writes the name it chose over the X characters, which is why pattern is a writable
    // array.
    directory = mkdtemp (pattern);

    if (const char* previous = std::getenv ("DBUS_SYSTEM_BUS_ADDRESS"))
    {
        hadAddress = true;
        previousAddress = previous;
    }

    const auto address = "unix:path=" + directory + "/system_bus_socket";
    // Set even for Start::nothing: a client then fails on a missing socket instead of reaching the
    // machine's own system bus.
    setenv ("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);

    if (start == Start::nothing)
        return;

    // With --nofork the daemon stays the process that was spawned, so this pid is the one to stop
    // later.
    busDaemon = spawn ({ "/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address });
    if (start == Start::busAndLogind)
        logind = spawn ({ "/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind" });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    const auto ready = [&]
    {
        // The count is -1 until logind answers and 0 for its empty list, so any answer ends the
        // wait.
        if (start == Start::busAndLogind)
            return inhibitors() >= 0;

        sd_bus* bus = nullptr;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        // The bus daemon answers GetId itself, so this works without a logind to ask.
        const bool answered = sd_bus_open_system (&bus) >= 0
                           && sd_bus_call_method (bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", &error, nullptr, nullptr) >= 0;
        sd_bus_error_free (&error);
        sd_bus_flush_close_unref (bus);
        return answered;
    };

    while (! ready())
    {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error ("the private bus or the mocked logind did not come up");
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

LogindMock::~LogindMock()
{
    // logind is a client of the bus, so it is stopped while the bus still runs.
    stop (logind);
    stop (busDaemon);

    if (hadAddress)
        setenv ("DBUS_SYSTEM_BUS_ADDRESS", previousAddress.c_str(), 1);
    else
        unsetenv ("DBUS_SYSTEM_BUS_ADDRESS");

    // rmdir removes only an empty folder, so the socket has to go first.
    std::remove ((directory + "/system_bus_socket").c_str());
    rmdir (directory.c_str());
}

void LogindMock::prepareForSleep (bool sleeping)
{
    // The reply holds nothing that is needed, so the reader accepts it as it is and false means
    // that the call failed.
    if (! callLogind ("org.freedesktop.DBus.Mock", "EmitSignal", [] (sd_bus_message*) { return true; }, "sssav", sleeping))
        throw std::runtime_error ("the mocked logind did not send PrepareForSleep");
}

int LogindMock::inhibitors()
{
    int count = -1;
    // The returned bool can be ignored: a failed call never reaches the reader and leaves count at
    // -1.
    callLogind ("org.freedesktop.login1.Manager", "ListInhibitors", [&count] (sd_bus_message* reply)
                {
                    count = countInhibitors (reply);
                    return count >= 0;
                });
    return count;
}

// Asks the bus daemon rather than logind, as the daemon knows each connection's match rules. No
// bus and a failed call give 0 too, which suits a caller that polls until a listener appears.
int LogindMock::sleepListeners()
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_system (&bus) < 0)
        return 0;

    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int count = 0;
    if (sd_bus_call_method (bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Debug.Stats", "GetAllMatchRules", &error,
                            &reply, nullptr)
        >= 0)
        count = countSleepListeners (reply);

    sd_bus_message_unref (reply);
    sd_bus_error_free (&error);
    sd_bus_flush_close_unref (bus);
    return count;
}
