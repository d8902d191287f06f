#pragma once

#include "device/DeviceState.h"
#include "host/runloop/DeadlineTimer.h"

/** Looks for the interface's host audio devices without ever holding up the message thread: one try at
    once, up to four more a second apart, and DeviceArrived as soon as both directions are known. The
    interface's audio devices can take a while to appear (the audio service starting at login, a card
    whose profile is switched on), and the panel's window must answer meanwhile. Message thread only. */
class AudioDeviceSearch
{
public:
    explicit AudioDeviceSearch (DeviceIdentity&);

    /** Starts the tries, unless a search is still trying: that one's result then stands for both. */
    void start();
    void stop();
    bool isTrying() const;

private:
    void tryOnce();

    DeviceIdentity& identity;
    runloop::DeadlineTimer nextTry;
    int triesLeft = 0;
};
