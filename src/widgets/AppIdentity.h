#pragma once

/** The program's name and version, as the application reports them and its windows show them. */
namespace appIdentity
{
inline constexpr const char* name = "Ostrel";
inline constexpr const char* version = OSTREL_VERSION; ///< the build gives it, from the project's version
} // namespace appIdentity
