#pragma once

#include <cstddef>
#include <optional>

#include "settings/DeviceSettings.h"

/** What the interface's host audio device holds, as the panel reads it. */
struct HostAudioReading
{
    /** False without the interface's output device: then there is nothing to show. */
    bool present = false;
    /** In Hz; 0 when none can be read. */
    double sampleRate = 0.0;
    std::optional<float> volumes[2];
    std::optional<bool> muted;
};

/** Everything the panel's controller writes to the interface and to its host audio device, and the one
    read of what that device holds. */
class PanelOutputs
{
public:
    virtual ~PanelOutputs() = default;

    /** The control report: the three settings, always as one set. */
    virtual void sendSettingsReport (const DeviceSettings&) = 0;
    virtual void sendStatusRequest() = 0;
    virtual void setOutputVolume (std::size_t channel, float decibels) = 0;
    virtual void setOutputMute (bool muted) = 0;
    virtual void setSampleRate (double hertz) = 0;
    /** What the host holds now. */
    virtual HostAudioReading readHostAudio() const = 0;
};
