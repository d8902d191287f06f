#pragma once

/** The panel's one-shot timers. */
enum PanelTimer : int
{
    volumeSettleTimer = 4096,
    deviceStatusTimer = 4099,
    sendControlTimer = 4100,
    restoreSettingsTimer = 4101,
    statusRequestTimer = 4102,
    audioRefreshTimer = 4103
};

/** Starts and stops the panel's one-shots; one that fires is stopped before it is told. */
class PanelTimers
{
public:
    virtual ~PanelTimers() = default;

    /** (Re)starts the timer: it fires once, no earlier than the interval from now. */
    virtual void start (PanelTimer, int intervalMilliseconds) = 0;
    virtual void stop (PanelTimer) = 0;
};
