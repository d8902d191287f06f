/*
 * Ids for PanelTimerRunner's JUCE timers; two equal values would share one timer.
 */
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
