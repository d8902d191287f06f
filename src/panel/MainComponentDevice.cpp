#include "panel/MainComponent.h"

#include "device/ControlReport.h"
#include "device/HidLink.h"
#include "interface/InterfacePresence.h"
#include "interface/InterfaceSession.h"

void MainComponent::watchInterface()
{
    presence = std::make_unique<InterfacePresence> (
        system,
        InterfacePresence::Callbacks {
            [this] (InterfaceAudioDevices devices, const platform::HidNode& node) { handleDeviceArrived (devices, node); },
            [this] { handleDeviceRemoved(); },
            [this] (platform::AudioDeviceId device, platform::AudioChange change) { handleHostAudioChange (device, change); } });

    // After a resume the interface may hold other settings than the buttons show (it lost power, or
    // another computer used it): one status request brings them back in line.
    system.power().setWakeCallback ([this] { sendStatusRequest(); });
}

HidLink* MainComponent::hidLink() const
{
    return session != nullptr ? &session->hid() : nullptr;
}

void MainComponent::handleHostAudioChange (platform::AudioDeviceId device, platform::AudioChange change)
{
    if (session != nullptr && session->audio().changed (device, change))
        controller->hostAudioChanged();
}

void MainComponent::handleDeviceArrived (InterfaceAudioDevices devices, const platform::HidNode& node)
{
    // The lit picture is decoded now, before the arrival's timers start: decoded when the restore shows
    // the buttons, it came between the restore's report and the timer of the one after it.
    if (! buttonImagesCut)
        cutButtonImages();

    session = std::make_unique<InterfaceSession> (system, devices, node, [this] (const StatusReport& status) { controller->statusReported (status); });
    connectHidInterface();
    controller->interfaceArrived();
}

void MainComponent::handleDeviceRemoved()
{
    if (aboutDialogWindow != nullptr)
        aboutDialogWindow->setVisible (false);

    controller->interfaceRemoved();
    session.reset();
}

void MainComponent::connectHidInterface()
{
    if (hidLink() != nullptr && openHidInterface())
        controller->linkOpened();
}

void MainComponent::sendSettingsReport (int inputSource, int phantomPower, int loopback)
{
    // Opening again before every report takes up a node that could not be opened at its arrival.
    if (hidLink() == nullptr || ! openHidInterface())
        return;

    hidLink()->send (ControlReport::settings (inputSource, phantomPower, loopback));
}

bool MainComponent::openHidInterface()
{
    const auto result = hidLink()->open();
    controller->linkAccess (result == platform::HidOpenResult::noAccess);
    return result == platform::HidOpenResult::opened;
}

void MainComponent::sendStatusRequest()
{
    if (auto* link = hidLink(); link != nullptr && link->isOpen())
        link->send (ControlReport::statusRequest());
}

void MainComponent::setOutputVolume (std::size_t channel, float decibels)
{
    if (session != nullptr)
        session->audio().setOutputVolume (channel, decibels);
}

void MainComponent::setOutputMute (bool muted)
{
    if (session != nullptr)
        session->audio().setOutputMute (muted);
}

void MainComponent::setSampleRate (double hertz)
{
    if (session != nullptr)
        session->audio().setSampleRate (hertz);
}

HostAudioReading MainComponent::readHostAudio() const
{
    HostAudioReading reading;
    if (session == nullptr)
        return reading;

    auto& audio = session->audio();
    reading.present = true;
    reading.sampleRate = audio.sampleRate();
    reading.volumes[0] = audio.outputVolume (0);
    reading.volumes[1] = audio.outputVolume (1);
    reading.muted = audio.outputMute();
    return reading;
}
