#pragma once

#include <atomic>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "host/runloop/LoopThread.h"
#include "host/sim/ControlFifo.h"
#include "host/sim/IgnoredCommandNotice.h"
#include "host/sim/SimulatedAudioService.h"
#include "host/sim/SimulatedHidBus.h"
#include "host/sim/SimulatedInterface.h"
#include "host/sim/SimulatedPlatformOptions.h"
#include "host/sim/SimulatedPower.h"
#include "host/sim/SimulatedUsbPresence.h"
#include "host/sim/SimulatorLog.h"

namespace sim
{
/** An Ostrel and a host audio service, in process, behind the platform seam. Can be driven by its
    methods (tests) or by commands from a FIFO (OSTREL_SIM_CONTROL), and logs every event it sees
    (OSTREL_SIM_LOG). Presence changes are carried out on the main run loop. Create and destroy it on
    the message thread; everything else may be called from any thread. */
class SimulatedPlatform : public platform::Platform
{
public:
    using DeviceSettings = sim::DeviceSettings;

    explicit SimulatedPlatform (SimulatedPlatformOptions = {});
    ~SimulatedPlatform() override;

    std::unique_ptr<platform::HidManager> createHidManager() override;
    platform::UsbPresence& usbPresence() override;
    platform::Power& power() override;
    platform::AudioService& audio() override;

    // Presence and power, as the FIFO commands plug/unplug/sleep/wake do. Called off the message
    // thread they are handed to the main run loop.
    void plug();
    void unplug();
    void sleep();
    void wake();
    bool isPlugged() const;

    // The interface.
    void sendStatus (int input, int phantom, int loopback);
    /** Any length; with fromForeignSender the callbacks are told another device sent it. */
    void sendInputReport (std::vector<std::uint8_t> bytes, bool fromForeignSender = false);
    DeviceSettings deviceSettings() const;
    std::vector<std::vector<std::uint8_t>> receivedOutputReports() const;
    /** When each of those arrived, in juce::Time::getMillisecondCounterHiRes() milliseconds. */
    std::vector<double> receivedOutputReportTimes() const;

    /** Another HID device on the system, always present. */
    void addHidDevice (int vendorId, int productId, int usagePage, int usage, std::string product);

    SimulatedAudioService& audioService();
    SimulatedPower& simulatedPower();
    void setAudioDelayMs (int);

    /** Carries out one control command line; false (and nothing done) when it does not parse. */
    bool execute (const std::string& line);

    /** Every event line as written to the log, without the leading milliseconds. */
    std::vector<std::string> logEvents() const;

private:
    /** True when the caller may go on; otherwise the call was handed to the main run loop. */
    bool onMessageThread (void (SimulatedPlatform::*method)());

    const SimulatedPlatformOptions options;
    SimulatorLog log;
    const std::shared_ptr<SimulatedHidBus> bus = std::make_shared<SimulatedHidBus>();
    SimulatedUsbPresence usb;
    SimulatedPower powerMessages;
    SimulatedAudioService service;
    std::unique_ptr<runloop::LoopThread> deviceThread;
    std::unique_ptr<SimulatedInterface> ostrel;
    IgnoredCommandNotice ignoredNotice { std::cerr };
    std::unique_ptr<ControlFifo> fifo;

    std::atomic<bool> plugged { false };
    std::atomic<int> audioDelayMs;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sim
