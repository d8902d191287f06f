#pragma once

#include <memory>

#include "platform/Platform.h"

/** The backend named by OSTREL_PLATFORM: "linux" (also when unset) or "simulated". An unknown name
    is reported on standard error and taken as "linux". Called once, on the message thread, while the
    application starts. */
std::unique_ptr<platform::Platform> createPlatformFromEnvironment();
