#pragma once

#include <memory>
#include <optional>

#include "device/HidLink.h"
#include "interface/InterfaceAudio.h"
#include "platform/Platform.h"

/** The connected interface, from its arrival to its removal: its host audio devices, and its HID node
    with one link for writing and reading once that node is known. The panel owns it; destroying it
    ends reading at once. Message thread only. */
class InterfaceSession
{
public:
    InterfaceSession (platform::Platform&, InterfaceAudioDevices, const std::optional<platform::HidNode>&, HidLink::StatusCallback onStatus);

    InterfaceAudio& audio() { return hostAudio; }

    /** The interface's HID node came after its arrival: a new link to it. */
    void useHidNode (const platform::HidNode&);

    /** nullptr until the interface's HID node is known. */
    HidLink* hid() { return link.get(); }

private:
    platform::HidDevices& hidDevices;
    const HidLink::StatusCallback onStatus;
    InterfaceAudio hostAudio;
    std::unique_ptr<HidLink> link;
};
