#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

#include "interface/InterfaceAudio.h"

/** Looks for the interface's host audio devices without ever holding up the message thread: one try at
    once, up to four more a second apart, and onFound as soon as both directions are known. The
    interface's audio devices can take a while to appear (the audio service starting at login, a card
    whose profile is switched on), and the panel's window must answer meanwhile. Message thread only. */
class AudioDeviceSearch : private juce::Timer
{
public:
    using FoundCallback = std::function<void (InterfaceAudioDevices)>;

    AudioDeviceSearch (platform::AudioService&, FoundCallback onFound);
    ~AudioDeviceSearch() override;

    /** Starts the tries, unless a search is still trying: that one's result then stands for both. What
        earlier tries found is kept until forget(). The path is the interface's USB device's, where
        known (see findInterfaceAudio). */
    void start (const std::string& interfacePath = {});
    void stop();
    bool isTrying() const { return triesLeft > 0; }

    /** Stops, and drops what was found: the interface went. */
    void forget();

private:
    void timerCallback() override;
    void tryOnce();

    platform::AudioService& host;
    const FoundCallback onFound;
    InterfaceAudioDevices found;
    std::string path;
    int triesLeft = 0;
};
