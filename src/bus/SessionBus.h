#pragma once

#include <string>

#include "bus/SdBus.h"

/** The user's session bus as a start of the program meets it. */
namespace sessionBus
{
/** Connected and greeted; nothing, with the reason in problem, when the user has no session bus
    (no $DBUS_SESSION_BUS_ADDRESS and no $XDG_RUNTIME_DIR/bus, as over ssh or in a bare container). */
sdbus::Bus connect (std::string& problem);

enum class NameClaim
{
    owned,  ///< this start is the running panel
    taken,  ///< another panel owns the name
    failed  ///< the bus refused, said in problem
};

/** Asks for the app id's name without queueing for it. */
NameClaim claimAppId (sd_bus*, std::string& problem);
} // namespace sessionBus
