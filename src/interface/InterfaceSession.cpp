#include "interface/InterfaceSession.h"

InterfaceSession::InterfaceSession (platform::Platform& system, InterfaceAudioDevices devices,
                                    const std::optional<platform::HidNode>& node, HidLink::StatusCallback statusArrived)
    : hidDevices (system.hid()), onStatus (std::move (statusArrived)), hostAudio (system.audio(), devices)
{
    if (node)
        useHidNode (*node);
}

void InterfaceSession::useHidNode (const platform::HidNode& node)
{
    link.reset();
    link = std::make_unique<HidLink> (hidDevices, node, onStatus);
}
