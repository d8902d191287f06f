#pragma once

#include <cstddef>

#include "settings/DeviceSettings.h"

/** Everything the panel's controller writes to the interface and to its host audio device. */
class PanelOutputs
{
public:
    virtual ~PanelOutputs() = default;

    /** The control report: the three settings, always as one set. */
    virtual void sendSettingsReport (const DeviceSettings&) = 0;
    virtual void sendStatusRequest() = 0;
    /** Each write says whether the host took it (false without the interface); one it took is what the
        host holds from then on. */
    virtual bool setOutputVolume (std::size_t channel, float decibels) = 0;
    virtual bool setOutputMute (bool muted) = 0;
    virtual bool setSampleRate (double hertz) = 0;
};
