/*
 * Connects a simulated audio service, HID list, power notices and interface, and drives them by
 * method calls or by command lines. A line from the FIFO reaches execute(), which parses it and
 * either calls the public methods or acts directly on the service, the log or the device. Whether
 * the interface is plugged in is read from the node it holds, so a repeated plug or unplug changes
 * nothing and logs nothing.
 */
#include "host/sim/SimulatedPlatform.h"

#include "host/sim/ControlCommand.h"

namespace sim
{
// The class declares log ahead of service and ostrel, so it is built before either is handed it.
SimulatedPlatform::SimulatedPlatform (SimulatedPlatformOptions options)
    : log (options.logFile, options.keepHistory),
      service (log),
      ostrel (log, options.keepHistory),
      audioDelayMs (options.audioDelayMs)
{
    // Present from the start: nobody watches yet, so there is nothing to announce, but the log
    // shows the plug like any other.
    if (options.pluggedAtStart)
    {
        log.write ("plug");
        // The delay here is 0 whatever audioDelayMs holds: with 3000 set, only a later plug()
        // passes 3000.
        service.plugOstrel (0);
        hidDevices.connect (ostrel.connect());
    }

    // Made last, so that a command finds all the other parts built.
    if (options.controlFifo != juce::File())
        fifo = std::make_unique<ControlFifo> (options.controlFifo, [this] (const std::string& line, bool tooLong)
                                              {
                                                  // A line that is too long is never executed, and one
                                                  // of only spaces and tabs is passed over without a
                                                  // notice.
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

SimulatedAudioService& SimulatedPlatform::audio()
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
    // Fetched before the disconnect, because hidDevices must still be told which node goes and
    // isPlugged() takes a null node to mean unplugged.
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

SimulatedInterface& SimulatedPlatform::device()
{
    return ostrel;
}

void SimulatedPlatform::addHidDevice (int vendorId, int productId, std::string product)
{
    // The counter rises before use, so ids run simulated-hid-other-1, simulated-hid-other-2, and
    // stay distinct for devices with equal vendor, product and name.
    platform::HidNode info { "simulated-hid-other-" + std::to_string (++otherDevices), vendorId, productId, std::move (product), {}, {}, {}, {} };
    hidDevices.connect (std::make_shared<SimulatedHidNode> (std::move (info), [] (const std::uint8_t*, std::size_t) { return true; }));
}

void SimulatedPlatform::setAudioDelayMs (int delayMs)
{
    // Read by the next plug(); a plug already made has passed its own delay on.
    audioDelayMs = delayMs;
}

bool SimulatedPlatform::execute (const std::string& line)
{
    const auto command = ControlCommand::parse (line);

    if (! command)
        return false;

    const auto& args = command->values;
    const auto ostrelAudio = service.ostrelDevice();

    // The cases index args without checking its size, so parse must deliver two values for volume
    // and one each for rate, mute, audioDelay and profile.
    switch (command->kind)
    {
        case ControlCommand::Kind::plug: plug(); break;
        case ControlCommand::Kind::unplug: unplug(); break;
        case ControlCommand::Kind::sleep: sleep(); break;
        case ControlCommand::Kind::wake: wake(); break;
        case ControlCommand::Kind::mark: log.write ("mark"); break;
        case ControlCommand::Kind::acceptRates: service.acceptRates (ostrelAudio, args); break;
        case ControlCommand::Kind::rate: service.hostSetRate (ostrelAudio, args[0]); break;
        case ControlCommand::Kind::volume: service.hostSetVolume (ostrelAudio, (int) args[0], (float) args[1]); break;
        case ControlCommand::Kind::mute: service.hostSetMute (ostrelAudio, args[0] == 1); break;
        case ControlCommand::Kind::status: ostrel.sendStatus (command->status); break;
        case ControlCommand::Kind::audioDelay: setAudioDelayMs ((int) args[0]); break;
        case ControlCommand::Kind::profile: service.hostSetProfile ((int) args[0]); break;
    }

    // True means the line parsed, not that it had an effect: a plug while plugged in also ends
    // here and raises no notice.
    return true;
}

std::vector<std::string> SimulatedPlatform::logEvents() const
{
    return log.events();
}
} // namespace sim
