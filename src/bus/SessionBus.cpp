#include "bus/SessionBus.h"

#include "bus/BusNames.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sessionBus
{
namespace
{
// Long enough for a running panel that is itself still starting (a sanitizer build takes seconds),
// short enough that a panel that hangs does not hang its callers with it.
constexpr std::uint64_t callTimeoutUsec = 10'000'000;
} // namespace

sdbus::Bus connect (std::string& problem)
{
    sd_bus* opened = nullptr;
    const int result = sd_bus_open_user (&opened);
    sdbus::Bus bus (opened);

    if (result < 0)
    {
        problem = std::getenv ("DBUS_SESSION_BUS_ADDRESS") != nullptr
                      ? "the session bus at $DBUS_SESSION_BUS_ADDRESS cannot be reached: " + std::string (std::strerror (-result))
                      : "no session bus: $DBUS_SESSION_BUS_ADDRESS is unset and $XDG_RUNTIME_DIR/bus is not there";
        return nullptr;
    }

    sd_bus_set_method_call_timeout (bus.get(), callTimeoutUsec);

    // The greeting is what proves a daemon answers; a socket nobody serves fails here.
    const char* unique = nullptr;
    if (const int greeted = sd_bus_get_unique_name (bus.get(), &unique); greeted < 0)
    {
        problem = "the session bus does not answer: " + std::string (std::strerror (-greeted));
        return nullptr;
    }

    return bus;
}

NameClaim claimAppId (sd_bus* bus, std::string& problem)
{
    const int result = sd_bus_request_name (bus, busName::appId, 0);

    if (result >= 0)
        return NameClaim::owned;
    if (result == -EEXIST)
        return NameClaim::taken;

    problem = "the session bus did not give this panel the name " + std::string (busName::appId) + ": " + std::strerror (-result);
    return NameClaim::failed;
}
} // namespace sessionBus
