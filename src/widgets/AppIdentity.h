#pragma once

/** The program's name and version where no running application object can tell them (tests, tools). */
namespace appIdentity
{
inline constexpr const char* name = "Ostrel";
inline constexpr const char* version = "1.1.0.0";
} // namespace appIdentity
