/*
 * Joins the controller's rules to the real interface. Arrivals and removals told by the presence
 * create and drop the session, and the controller hears of both. Device status and host values
 * flow from the session to the controller, whose decisions come back through the PanelOutputs
 * overrides as writes to that same session. Without a session those writes do nothing, and nothing
 * is followed until start has been called.
 */
#include "runtime/PanelRuntime.h"

#include "device/ControlReport.h"
#include "device/HidLink.h"
#include "interface/InterfacePresence.h"
#include "interface/InterfaceSession.h"
#include "runtime/StoredPanelSettings.h"

// The controller keeps a reference to what settings() returns, so settingsFile has to be declared,
// and thus built, before it.
PanelRuntime::PanelRuntime (platform::Platform& systemToUse)
    : system (systemToUse),
      settingsFile (std::make_unique<PanelSettingsFile> (PanelSettingsFile::defaultLocation(),
                                                         [this] (const juce::String& problem) { panelController.settingsProblem (problem); })),
      panelController (panelState, *this, timers, settings())
{
}

void PanelRuntime::start()
{
    presence = std::make_unique<InterfacePresence> (
        system,
        InterfacePresence::Callbacks {
            [this] (InterfaceAudioDevices devices, const platform::HidNode& node) { handleDeviceArrived (devices, node); },
            [this] { handleDeviceRemoved(); },
            [this] (std::optional<CardProfileOffer> offer) { handleProfileOffer (std::move (offer)); } });

    // After a resume the interface may hold other settings than the buttons show (it lost power, or
    // another computer used it): one status request brings them back in line.
    system.power().setWakeCallback ([this] { sendStatusRequest(); });
}

PanelRuntime::~PanelRuntime()
{
    // Reset by hand because member order would destroy settingsFile after the controller that its
    // last save may call.
    settingsFile.reset();
    presence.reset();
    // The system outlives this object, and the callback holds this.
    system.power().setWakeCallback (nullptr);
    session.reset();
}

void PanelRuntime::saveWindowPosition (const juce::String& windowState)
{
    settings().setValue (settingsKey::windowPosition, windowState);
    panelController.saveSelection();
}

juce::String PanelRuntime::storedWindowPosition()
{
    return settings().getValue (settingsKey::windowPosition);
}

HidLink* PanelRuntime::hidLink() const
{
    return session != nullptr ? &session->hid() : nullptr;
}

void PanelRuntime::handleProfileOffer (std::optional<CardProfileOffer> offer)
{
    profileOffer = std::move (offer);
    panelController.cardProfileOffered (profileOffer ? juce::String::fromUTF8 (shownName (profileOffer->offered).c_str()) : juce::String(),
                                        profileOffer ? juce::String::fromUTF8 (profileOffer->active.c_str()) : juce::String());
}

void PanelRuntime::switchCardProfile()
{
    // The offer is kept after the switch; it changes when the presence reports a new one.
    if (profileOffer)
        system.audio().setCardProfile (profileOffer->card, profileOffer->offered.index);
}

std::optional<platform::HidNode> PanelRuntime::connectedNode() const
{
    // presence can be null beside a live session: it is assigned only once its constructor has
    // returned, and the destructor drops it first.
    return session != nullptr && presence != nullptr ? presence->nodeInUse() : std::nullopt;
}

void PanelRuntime::handleDeviceArrived (InterfaceAudioDevices devices, const platform::HidNode& node)
{
    interfaceListeners.call ([] (InterfaceListener& l) { l.interfaceArriving(); });
    // One session at a time: the host's notices go to the newest, and a session going ends them.
    hidAccessWatch.reset();
    // Assigning alone would build the new session before destroying the old one, so two would
    // overlap for a moment.
    session.reset();
    session = std::make_unique<InterfaceSession> (system, devices, node,
                                                  [this] (const DeviceSettings& status) { panelController.statusReported (status); },
                                                  [this] (const platform::AudioDeviceValues& host) { panelController.hostAudioChanged (host); });
    connectHidInterface (node);
    panelController.interfaceArrived (session->audio().values());
}

void PanelRuntime::handleDeviceRemoved()
{
    interfaceListeners.call ([] (InterfaceListener& l) { l.interfaceLeaving(); });
    panelController.interfaceRemoved();
    // Dropped before the session, since its callback opens the link through hidLink(), which is
    // null afterwards.
    hidAccessWatch.reset();
    session.reset();
}

// Needs a session, as the link is used unchecked. Runs once on arrival and again from the watch.
// Any result but opened keeps or creates a watch, while only noAccess raises the access note.
void PanelRuntime::connectHidInterface (const platform::HidNode& node)
{
    const auto result = hidLink()->open();
    panelController.linkAccess (result == platform::HidOpenResult::noAccess);

    if (result == platform::HidOpenResult::opened)
    {
        // This may destroy the callback that is running, and node with it, so node is not used
        // past this point.
        hidAccessWatch.reset();
        panelController.linkOpened();
        return;
    }

    // A node this user may not open (no udev rule yet) is opened as soon as that changes, by udev
    // applying a rule or by a chmod; the access note shows until then.
    if (hidAccessWatch == nullptr)
        hidAccessWatch = system.hid().watchAccess (node, [this, node] { connectHidInterface (node); });
}

void PanelRuntime::sendSettingsReport (const DeviceSettings& selection)
{
    // A report with no open link is dropped, not queued; the restore after an arrival sends the
    // selection again.
    if (auto* link = hidLink(); link != nullptr && link->isOpen())
        link->send (ControlReport::settings (selection));
}

void PanelRuntime::sendStatusRequest()
{
    if (auto* link = hidLink(); link != nullptr && link->isOpen())
        link->send (ControlReport::statusRequest());
}

bool PanelRuntime::setOutputVolume (std::size_t channel, float decibels)
{
    // False without a session tells the controller that the host did not take the value.
    return session != nullptr && session->audio().setOutputVolume (channel, decibels);
}

bool PanelRuntime::setOutputMute (bool muted)
{
    return session != nullptr && session->audio().setOutputMute (muted);
}

bool PanelRuntime::setSampleRate (double hertz)
{
    return session != nullptr && session->audio().setSampleRate (hertz);
}
