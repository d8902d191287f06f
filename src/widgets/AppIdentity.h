#pragma once

/** The program's name and version where no running application object can tell them (tests, tools). */
namespace appIdentity
{
inline constexpr const char* name = "Ostrel";
inline constexpr const char* version = OSTREL_VERSION; ///< the build gives it, from the project's version
} // namespace appIdentity
