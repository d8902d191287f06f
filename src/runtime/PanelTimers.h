#pragma once

/** The panel's one-shot timers. */
enum PanelTimer : int
{
    volumeSettleTimer,
    deviceStatusTimer,
    sendControlTimer,
    restoreSettingsTimer,
    statusRequestTimer,
    audioRefreshTimer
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
