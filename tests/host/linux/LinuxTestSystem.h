#pragma once

#include <memory>

#include "host/linux/LinuxPlatform.h"
#include "host/linux/LogindMock.h"
#include "host/linux/UmockdevSystem.h"
#include "host/linux/StandaloneAudioService.h"
#include "support/Dispatch.h"

/** The Linux backend on faked udev devices and a mocked logind; the host audio service is the
    simulated one, which these tests do not look at. Create it on the message thread. */
struct LinuxTestSystem
{
    explicit LinuxTestSystem (LogindMock::Start start = LogindMock::Start::busAndLogind)
        : logind (start)
    {
    }

    UmockdevSystem devices;
    LogindMock logind;
    std::unique_ptr<linuxhost::LinuxPlatform> platform = std::make_unique<linuxhost::LinuxPlatform> (std::make_unique<sim::StandaloneAudioService>());
};
