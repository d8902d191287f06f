#pragma once

#include "device/HidLink.h"
#include "interface/InterfaceAudio.h"
#include "platform/Platform.h"

/** The connected interface, from its arrival to its removal: its host audio devices, and one link to
    its HID node for writing and reading. The panel owns it; destroying it ends reading at once. Message
    thread only. */
class InterfaceSession
{
public:
    InterfaceSession (platform::Platform&, InterfaceAudioDevices, const platform::HidNode&, HidLink::StatusCallback onStatus);

    InterfaceAudio& audio() { return hostAudio; }
    HidLink& hid() { return link; }

private:
    InterfaceAudio hostAudio;
    HidLink link;
};
