#pragma once

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "host/sim/ControlFifo.h"
#include "host/sim/IgnoredCommandNotice.h"
#include "host/sim/SimulatedAudioService.h"
#include "host/sim/SimulatedHidDevices.h"
#include "host/sim/SimulatedInterface.h"
#include "host/sim/SimulatedPlatformOptions.h"
#include "host/sim/SimulatedPower.h"
#include "host/sim/SimulatorLog.h"

namespace sim
{
/** An Ostrel and a host audio service, in process, behind the platform seam. Can be driven by its
    methods (tests) or by commands from a FIFO (OSTREL_SIM_CONTROL, ControlCommand has the language),
    and logs every event it sees (OSTREL_SIM_LOG). It has no thread of its own: the message loop watches
    the FIFO and runs every delay on its timers. Message thread only. */
class SimulatedPlatform : public platform::Platform
{
public:
    explicit SimulatedPlatform (SimulatedPlatformOptions = {});
    ~SimulatedPlatform() override;

    platform::HidDevices& hid() override;
    platform::Power& power() override;
    SimulatedAudioService& audio() override;

    // Presence and power, as the FIFO commands plug/unplug/sleep/wake do.
    void plug();
    void unplug();
    void sleep();
    void wake();
    bool isPlugged() const;

    /** The interface itself: what it received, and what it reports unasked. */
    SimulatedInterface& device();

    /** Another HID device on the system, always present; writes to it go nowhere and succeed. */
    void addHidDevice (int vendorId, int productId, std::string product);

    void setAudioDelayMs (int);

    /** Every event line as written to the log, without the leading milliseconds. */
    std::vector<std::string> logEvents() const;

private:
    /** Carries out one control command line; false (and nothing done) when it does not parse. rate,
        volume, mute and accept-rates act on the interface's audio device as another program would. */
    bool execute (const std::string& line);

    SimulatorLog log;
    SimulatedHidDevices hidDevices;
    SimulatedPower powerNotices;
    SimulatedAudioService service;
    SimulatedInterface ostrel;
    IgnoredCommandNotice ignoredNotice { std::cerr };
    std::unique_ptr<ControlFifo> fifo;

    int otherDevices = 0;
    int audioDelayMs;
};
} // namespace sim
