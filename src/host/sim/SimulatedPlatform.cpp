#include "host/sim/SimulatedPlatform.h"


#include <juce_events/juce_events.h>

#include "host/sim/ControlCommands.h"
#include "host/sim/SimulatedHidManager.h"

namespace sim
{
SimulatedPlatform::SimulatedPlatform (SimulatedPlatformOptions chosen)
    : options (std::move (chosen)),
      log (options.logFile, options.keepHistory),
      service (log),
      deviceThread (std::make_unique<runloop::LoopThread> ("ostrel-sim")),
      ostrel (std::make_unique<SimulatedInterface> (log, *deviceThread, options.replyDelayMs, options.keepHistory)),
      audioDelayMs (options.audioDelayMs)
{
    // Present from the start: nobody watches yet, so there is nothing to announce, but the log
    // shows the plug like any other.
    if (options.pluggedAtStart)
    {
        plugged = true;
        log.write ("plug");
        service.plugOstrel (0);
        usb.deviceArrived (SimulatedUsbPresence::ostrel());
        bus->connect (ostrel->connect());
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
    alive.reset();
    fifo.reset();
    ostrel->disconnect();
    deviceThread.reset(); // no reply is pending past this point
    ostrel.reset();
}

std::unique_ptr<platform::HidManager> SimulatedPlatform::createHidManager()
{
    return std::make_unique<SimulatedHidManager> (bus);
}

platform::UsbPresence& SimulatedPlatform::usbPresence()
{
    return usb;
}

platform::Power& SimulatedPlatform::power()
{
    return powerMessages;
}

platform::AudioService& SimulatedPlatform::audio()
{
    return service;
}

bool SimulatedPlatform::onMessageThread (void (SimulatedPlatform::*method)())
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        return true;

    platform::RunLoop::main().perform ([this, method, token = std::weak_ptr<bool> (alive)]
                                       {
                                           if (! token.expired())
                                               (this->*method)();
                                       });
    return false;
}

void SimulatedPlatform::plug()
{
    if (! onMessageThread (&SimulatedPlatform::plug) || plugged.exchange (true))
        return;

    log.write ("plug");
    service.plugOstrel (audioDelayMs);
    bus->connect (ostrel->connect());
    usb.deviceArrived (SimulatedUsbPresence::ostrel());
}

void SimulatedPlatform::unplug()
{
    if (! onMessageThread (&SimulatedPlatform::unplug) || ! plugged.exchange (false))
        return;

    log.write ("unplug");

    if (auto endpoint = ostrel->endpoint())
    {
        ostrel->disconnect();
        bus->disconnect (endpoint);
    }

    usb.deviceRemoved (SimulatedUsbPresence::ostrel());
    service.unplugOstrel();
}

void SimulatedPlatform::sleep()
{
    if (! onMessageThread (&SimulatedPlatform::sleep))
        return;

    log.write ("sleep");
    powerMessages.sleep();
}

void SimulatedPlatform::wake()
{
    if (! onMessageThread (&SimulatedPlatform::wake))
        return;

    log.write ("wake");
    powerMessages.wake();
}

bool SimulatedPlatform::isPlugged() const
{
    return plugged;
}

void SimulatedPlatform::sendStatus (int input, int phantom, int loopback)
{
    ostrel->sendStatus (input, phantom, loopback);
}

void SimulatedPlatform::sendInputReport (std::vector<std::uint8_t> bytes, bool fromForeignSender)
{
    ostrel->sendInputReport (std::move (bytes), fromForeignSender);
}

SimulatedPlatform::DeviceSettings SimulatedPlatform::deviceSettings() const
{
    return ostrel->settings();
}

std::vector<std::vector<std::uint8_t>> SimulatedPlatform::receivedOutputReports() const
{
    return ostrel->receivedOutputReports();
}

std::vector<double> SimulatedPlatform::receivedOutputReportTimes() const
{
    return ostrel->receivedOutputReportTimes();
}

void SimulatedPlatform::addHidDevice (int vendorId, int productId, int usagePage, int usage, std::string product)
{
    // A device without a use for output reports: writes to it go nowhere and succeed.
    HidIdentity identity { vendorId, productId, usagePage, usage, std::move (product), "Simulated" };
    bus->connect (std::make_shared<SimulatedHidEndpoint> (std::move (identity),
                                                          [] (const std::uint8_t*, std::size_t) { return (int) platform::hidSuccess; }));
}

SimulatedAudioService& SimulatedPlatform::audioService()
{
    return service;
}

SimulatedPower& SimulatedPlatform::simulatedPower()
{
    return powerMessages;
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
