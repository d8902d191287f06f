#pragma once

#include <chrono>
#include <memory>

#include <juce_events/juce_events.h>

#include "host/linux/LinuxPlatform.h"
#include "host/linux/LogindMock.h"
#include "host/linux/UmockdevSystem.h"
#include "host/sim/SimulatedAudioService.h"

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
    sim::SimulatorLog log { juce::File() };
    std::unique_ptr<linuxhost::LinuxPlatform> platform = std::make_unique<linuxhost::LinuxPlatform> (std::make_unique<sim::SimulatedAudioService> (log));
};

template <typename Condition>
bool dispatchUntil (Condition condition, int timeoutMs = 5000)
{
    const auto start = std::chrono::steady_clock::now();

    while (! condition() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds (timeoutMs))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

    return condition();
}

inline void dispatchFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
