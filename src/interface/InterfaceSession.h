#pragma once

#include "device/HidLink.h"
#include "interface/InterfaceAudio.h"
#include "platform/Platform.h"

/** The connected interface, from its arrival to its removal: its host audio device, whose changes go to
    onHostValues, and one link to its HID node for writing and reading. The panel owns it; destroying it
    ends reading and the host's notices at once. Message thread only. */
class InterfaceSession
{
public:
    InterfaceSession (platform::Platform&, InterfaceAudioDevices, const platform::HidNode&, HidLink::StatusCallback onStatus,
                      InterfaceAudio::ValuesCallback onHostValues);

    InterfaceAudio& audio() { return hostAudio; }
    HidLink& hid() { return link; }

private:
    InterfaceAudio hostAudio;
    HidLink link;
};
