#include "host/sim/SimulatedPlatform.h"

#include "host/sim/ControlCommands.h"

namespace sim
{
SimulatedPlatform::SimulatedPlatform (SimulatedPlatformOptions chosen)
    : options (std::move (chosen)),
      log (options.logFile, options.keepHistory),
      service (log),
      ostrel (log, options.replyDelayMs, options.keepHistory),
      audioDelayMs (options.audioDelayMs)
{
    // Present from the start: nobody watches yet, so there is nothing to announce, but the log
    // shows the plug like any other.
    if (options.pluggedAtStart)
    {
        log.write ("plug");
        service.plugOstrel (0);
        hidDevices.connect (ostrel.connect());
    }

    if (options.controlFifo != juce::File())
        fifo = std::make_unique<ControlFifo> (options.controlFifo, [this] (const std::string& line, bool tooLong)
                                              {
                                                  if (tooLong || (line.find_first_not_of (" \t") != std::string::npos && ! execute (line)))
                                                      ignoredNotice.ignored (line, tooLong);
                                              });
}

SimulatedPlatform::~SimulatedPlatform()
{
    fifo.reset(); // no command reaches the rest while it goes
}

platform::HidDevices& SimulatedPlatform::hid()
{
    return hidDevices;
}

platform::Power& SimulatedPlatform::power()
{
    return powerNotices;
}

platform::AudioService& SimulatedPlatform::audio()
{
    return service;
}

void SimulatedPlatform::plug()
{
    if (isPlugged())
        return;

    log.write ("plug");
    service.plugOstrel (audioDelayMs);
    hidDevices.connect (ostrel.connect());
}

void SimulatedPlatform::unplug()
{
    if (! isPlugged())
        return;

    log.write ("unplug");
    const auto node = ostrel.node();
    ostrel.disconnect();
    hidDevices.disconnect (node);
    service.unplugOstrel();
}

void SimulatedPlatform::sleep()
{
    log.write ("sleep");
}

void SimulatedPlatform::wake()
{
    log.write ("wake");
    powerNotices.wake();
}

bool SimulatedPlatform::isPlugged() const
{
    return ostrel.node() != nullptr;
}

void SimulatedPlatform::mark()
{
    log.write ("mark");
}

void SimulatedPlatform::sendStatus (const DeviceSettings& settings)
{
    ostrel.sendStatus (settings);
}

void SimulatedPlatform::sendStatusBytes (const std::vector<std::uint8_t>& report)
{
    ostrel.sendStatusBytes (report);
}

DeviceSettings SimulatedPlatform::deviceSettings() const
{
    return ostrel.settings();
}

std::vector<std::vector<std::uint8_t>> SimulatedPlatform::receivedOutputReports() const
{
    return ostrel.receivedOutputReports();
}

std::vector<double> SimulatedPlatform::receivedOutputReportTimes() const
{
    return ostrel.receivedOutputReportTimes();
}

void SimulatedPlatform::addHidDevice (int vendorId, int productId, std::string product)
{
    platform::HidNode info { "simulated-hid-other-" + std::to_string (++otherDevices), vendorId, productId, std::move (product), {}, {}, {}, {} };
    hidDevices.connect (std::make_shared<SimulatedHidNode> (std::move (info), [] (const std::uint8_t*, std::size_t) { return true; }));
}

SimulatedAudioService& SimulatedPlatform::audioService()
{
    return service;
}

void SimulatedPlatform::setAudioDelayMs (int delayMs)
{
    audioDelayMs = delayMs;
}

bool SimulatedPlatform::execute (const std::string& line)
{
    return ControlCommands::execute (*this, line);
}

std::vector<std::string> SimulatedPlatform::logEvents() const
{
    return log.events();
}
} // namespace sim
