/*
 * Binds the host audio to the output device, then makes the HID link, which destruction therefore
 * takes down first.
 */
#include "interface/InterfaceSession.h"

InterfaceSession::InterfaceSession (platform::Platform& system, InterfaceAudioDevices devices, const platform::HidNode& node,
                                    HidLink::StatusCallback onStatus, InterfaceAudio::ValuesCallback onHostValues)
    : hostAudio (system.audio(), devices.output, std::move (onHostValues)), link (system.hid(), node, std::move (onStatus))
{
}
