/*
 * Repeats interfaceAudio::find on a timer and judges each try by the two global ids; triesLeft is
 * both the countdown and the sign that a search is running.
 */
#include "host/AudioDeviceSearch.h"

#include "host/InterfaceAudio.h"

namespace
{
constexpr int searchTries = 5;
constexpr double pauseBetweenTriesMs = 1000.0;
} // namespace

AudioDeviceSearch::AudioDeviceSearch (DeviceIdentity& identityToFind)
    : identity (identityToFind), nextTry ([this] { tryOnce(); })
{
}

void AudioDeviceSearch::start()
{
    if (isTrying())
        return;

    triesLeft = searchTries;
    tryOnce();
}

void AudioDeviceSearch::stop()
{
    triesLeft = 0;
    nextTry.stop();
}

bool AudioDeviceSearch::isTrying() const
{
    return triesLeft > 0;
}

void AudioDeviceSearch::tryOnce()
{
    // Counted before the outcome is known, so after the fifth try isTrying is false and no timer
    // starts.
    --triesLeft;
    interfaceAudio::find (identity);

    if (gInAudioObjectID.load() != 0 && gOutAudioObjectID.load() != 0)
    {
        stop();
        identity.raise (DeviceArrived);
        return;
    }

    if (isTrying())
        nextTry.start (pauseBetweenTriesMs);
}
