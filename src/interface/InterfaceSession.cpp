/*
 * Builds the audio side first, which may already write the input's rate, then the HID link.
 */
#include "interface/InterfaceSession.h"

InterfaceSession::InterfaceSession (platform::Platform& system, InterfaceAudioDevices devices, const platform::HidNode& node,
                                    HidLink::StatusCallback onStatus)
    : hostAudio (system.audio(), devices), link (system.hid(), node, std::move (onStatus))
{
}
