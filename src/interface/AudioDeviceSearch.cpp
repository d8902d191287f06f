/*
 * Repeats a device search on a one-shot timer, with triesLeft as the whole state of whether it
 * runs. The first try happens inside start(), so onFound may be called before start() returns.
 */
#include "interface/AudioDeviceSearch.h"

namespace
{
constexpr int searchTries = 5;
constexpr int pauseBetweenTriesMs = 1000;
} // namespace

AudioDeviceSearch::AudioDeviceSearch (platform::AudioService& service, FoundCallback foundCallback)
    : host (service), onFound (std::move (foundCallback))
{
}

AudioDeviceSearch::~AudioDeviceSearch()
{
    stopTimer();
}

void AudioDeviceSearch::start (const std::string& interfacePath)
{
    if (isTrying())
        return;

    path = interfacePath;
    triesLeft = searchTries;
    tryOnce();
}

void AudioDeviceSearch::stop()
{
    triesLeft = 0;
    stopTimer();
}

void AudioDeviceSearch::forget()
{
    stop();
    found = {};
}

void AudioDeviceSearch::timerCallback()
{
    stopTimer();
    tryOnce();
}

void AudioDeviceSearch::tryOnce()
{
    --triesLeft;
    // Earlier finds go back in, so an input from one try and an output from a later one complete
    // the pair.
    found = findInterfaceAudio (host, found, path);

    if (found.complete())
    {
        // Stopped first, so onFound sees isTrying() false and can start anew.
        stop();
        onFound (found);
        return;
    }

    if (isTrying())
        startTimer (pauseBetweenTriesMs);
}
