/*
 * Chooses the backend by an exact, case-sensitive match: "Simulated" is reported as unknown and
 * gets linux, while an empty value gets linux silently.
 */
#include "app/PlatformChoice.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "host/linux/LinuxPlatform.h"
#include "host/linux/PipeWireAudioService.h"
#include "host/sim/SimulatedPlatform.h"

std::unique_ptr<platform::Platform> createPlatformFromEnvironment()
{
    const char* chosen = std::getenv ("OSTREL_PLATFORM");
    // A std::string cannot be built from the null that getenv returns when unset.
    const std::string name = chosen != nullptr ? chosen : "";

    if (name == "simulated")
        return std::make_unique<sim::SimulatedPlatform> (sim::SimulatedPlatformOptions::fromEnvironment());

    if (! name.empty() && name != "linux")
        std::cerr << "Ostrel: unknown OSTREL_PLATFORM \"" << name << "\" (linux or simulated); using linux" << std::endl;

    return std::make_unique<linuxhost::LinuxPlatform> (std::make_unique<linuxhost::PipeWireAudioService>());
}
