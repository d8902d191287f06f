/*
 * Checks the audio properties of a backend through the generic calls for reading, writing and
 * listening, addressed by object, selector, scope and element. Each test finds the Ostrel by its
 * names first, as its object id is not fixed. Writes may take effect later, so tests dispatch the
 * message loop until the value reads back or a time limit passes. Listeners may be called on other
 * threads and after a test body has ended, so what they record is shared, and guarded by a lock or
 * atomic.
 */
#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "host/platform/PlatformContract.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

// Host audio: what the audio device logic relies on, run against every audio backend.

namespace
{
using namespace contract;
using namespace platform;
using Clock = std::chrono::steady_clock;

/** How long a backend may take to apply a write: a service in another process applies it later. */
const int settleMilliseconds = (int) withSlack (2000);
constexpr float decibelTolerance = 0.01f;

// Asks for the size first, then reads that many bytes as ids. A failed size query gives an empty
// list, which callers see as no devices.
std::vector<AudioObjectId> deviceList (AudioProperties& audio)
{
    const PropertyAddress address { audio::devices, audio::scopeGlobal, audio::elementMain };
    std::uint32_t size = 0;

    if (audio.getDataSize (systemAudioObject, address, size) != audioSuccess)
        return {};

    std::vector<AudioObjectId> ids (size / sizeof (AudioObjectId));
    EXPECT_EQ (audio.getData (systemAudioObject, address, size, ids.data()), audioSuccess);
    return ids;
}

// Gives 0 when no device matches. The results of the text reads are ignored: a failed read leaves
// the string empty, as FailedReadsLeaveTheDataUntouched demands, and so cannot match. Both names
// must fit.
AudioObjectId findOstrel (AudioProperties& audio)
{
    for (auto id : deviceList (audio))
    {
        std::string name, maker;
        audio.getText (id, { audio::name, audio::scopeOutput, 0 }, name);
        audio.getText (id, { audio::manufacturer, audio::scopeOutput, 0 }, maker);

        if (name == ostrelProductName && maker == ostrelManufacturer)
            return id;
    }

    return 0;
}
} // namespace

TEST_P (AudioContract, AudioDevicesHaveNamesAndStreamsPerScope)
{
    auto& audio = backend->audio();
    const auto ids = deviceList (audio);
    // The Ostrel must not be the only device, so that finding it takes a real choice.
    ASSERT_GE (ids.size(), 2u);

    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    std::string uid;
    EXPECT_EQ (audio.getText (ostrel, { audio::deviceUid, audio::scopeInput, 0 }, uid), audioSuccess);
    EXPECT_FALSE (uid.empty());

    for (auto scope : { audio::scopeInput, audio::scopeOutput })
    {
        std::uint32_t size = 0;
        ASSERT_EQ (audio.getDataSize (ostrel, { audio::streamConfiguration, scope, 0 }, size), audioSuccess);
        std::vector<std::uint8_t> bytes (size);
        ASSERT_EQ (audio.getData (ostrel, { audio::streamConfiguration, scope, 0 }, size, bytes.data()), audioSuccess);
        StreamConfiguration configuration;
        // The property's size varies, so it is read into bytes and just the leading structure is
        // copied out. The copy also avoids reading the structure through a byte pointer.
        std::memcpy (&configuration, bytes.data(), sizeof (configuration));
        EXPECT_GT (configuration.bufferCount, 0u);
    }

    backend->unplug();
    // The result is dropped because the next line checks the same thing and, on failure, shows the
    // id still found.
    dispatchUntil ([&] { return findOstrel (audio) == 0; });
    EXPECT_EQ (findOstrel (audio), 0u);
    backend->plug();
    EXPECT_TRUE (dispatchUntil ([&] { return findOstrel (audio) != 0; }));
}

TEST_P (AudioContract, FailedReadsLeaveTheDataUntouched)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    struct Case
    {
        const char* name;
        AudioObjectId object;
        PropertyAddress address;
    };

    const Case cases[] {
        { "unknown object", 0xDEAD, { audio::nominalSampleRate, audio::wildcard, 0 } },
        { "object 0", 0, { audio::nominalSampleRate, audio::wildcard, 0 } },
        { "unknown selector", ostrel, { fourCharCode ("zzzz"), audio::scopeGlobal, 0 } },
        { "volume of element 7", ostrel, { audio::volumeDecibels, audio::scopeOutput, 7 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A marker that no case would return; it is exact in binary, so plain equality shows
        // whether the buffer was written.
        double value = 1234.5;
        std::uint32_t size = sizeof (value);
        EXPECT_NE (audio.getData (c.object, c.address, size, &value), audioSuccess);
        EXPECT_EQ (value, 1234.5);

        std::string text = "untouched";
        // The selector is unknown in each round, so the text read must fail for the valid object
        // as well as for the bad ones.
        EXPECT_NE (audio.getText (c.object, { fourCharCode ("zzzz"), audio::scopeGlobal, 0 }, text), audioSuccess);
        EXPECT_EQ (text, "untouched");
    }
}

TEST_P (AudioContract, ARateIsAppliedWithinABoundedWaitOrRefusedAndThePhysicalFormatCarriesOne)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);
    const PropertyAddress rateAddress { audio::nominalSampleRate, audio::wildcard, 0 };

    const auto rate = [&]
    {
        // Stays 0 if the read fails, which equals none of the rates tried.
        double value = 0;
        std::uint32_t size = sizeof (value);
        EXPECT_EQ (audio.getData (ostrel, rateAddress, size, &value), audioSuccess);
        return value;
    };

    // Accepts either outcome but holds the backend to its answer: success must show the new rate
    // within the wait, refusal must leave the old one. With 44100 set and 12345 refused, the rate
    // must still read 44100.
    const auto expectAppliedOrRefused = [&] (int result, double wanted, double before)
    {
        if (result == audioSuccess)
            EXPECT_TRUE (dispatchUntil ([&] { return rate() == wanted; }, settleMilliseconds)) << "applied: " << wanted;
        else
            EXPECT_EQ (rate(), before) << "refused: " << wanted;
    };

    for (const double wanted : { 96000.0, 44100.0, 12345.0 })
    {
        const auto before = rate();
        expectAppliedOrRefused (audio.setData (ostrel, rateAddress, sizeof (wanted), &wanted), wanted, before);
    }

    // Read again here, since the loop may have left any of its rates in place.
    const auto before = rate();
    const auto format = StreamFormat::pcm16Stereo (48000);
    expectAppliedOrRefused (audio.setData (ostrel, { audio::physicalFormat, audio::wildcard, 0 }, sizeof (format), &format), 48000, before);
}

TEST_P (AudioContract, VolumeIsReadBackPerChannelOnceAppliedAndMuteIsReadBackOnTheMainElement)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    const auto volume = [&] (std::uint32_t element)
    {
        float dB = 99;
        std::uint32_t size = sizeof (dB);
        EXPECT_EQ (audio.getData (ostrel, { audio::volumeDecibels, audio::scopeOutput, element }, size, &dB), audioSuccess);
        return dB;
    };

    // The channels alternate, so each write can be checked against a value set on the other one:
    // when element 1 goes to 0, element 2 must still read -3.
    const std::pair<std::uint32_t, float> writes[] { { 1, -20.5f }, { 2, -3.0f }, { 1, 0.0f }, { 2, -44.0f } };

    for (auto [element, dB] : writes)
    {
        SCOPED_TRACE (testing::Message() << "element " << element << ", " << dB << " dB");
        // 3 - element swaps the two channels: 1 gives 2, and 2 gives 1.
        const auto other = volume (3 - element);
        EXPECT_EQ (audio.setData (ostrel, { audio::volumeDecibels, audio::scopeOutput, element }, sizeof (dB), &dB), audioSuccess);
        EXPECT_TRUE (dispatchUntil ([&] { return std::abs (volume (element) - dB) < decibelTolerance; }, settleMilliseconds));
        EXPECT_NEAR (volume (3 - element), other, decibelTolerance) << "the other channel stays";
    }

    // Whether mute is one per device or one per element, the main element reads back what it was given.
    const auto mute = [&]
    {
        // Neither 0 nor 1, so a read that leaves the value alone cannot pass for a mute state.
        std::uint32_t value = 7;
        std::uint32_t size = sizeof (value);
        EXPECT_EQ (audio.getData (ostrel, { audio::mute, audio::scopeOutput, audio::elementMain }, size, &value), audioSuccess);
        return value;
    };

    for (const std::uint32_t wanted : { 1u, 0u })
    {
        EXPECT_EQ (audio.setData (ostrel, { audio::mute, audio::scopeOutput, audio::elementMain }, sizeof (wanted), &wanted), audioSuccess);
        EXPECT_TRUE (dispatchUntil ([&] { return mute() == wanted; }, settleMilliseconds)) << "mute " << wanted;
    }
}

TEST_P (AudioContract, ListenersAreCalledOffTheMessageThreadForChangesOnly)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    // Shared with the listener, which may outlive this test body until the backend goes.
    struct Seen
    {
        std::mutex lock;
        std::vector<PropertyAddress> addresses;
        // Starts true and is combined with its old value at each call, so a single call on the
        // message thread leaves it false for good.
        std::atomic<bool> offMessageThread { true };
    };
    const auto seen = std::make_shared<Seen>();

    // Wildcards for selector, scope and element let one listener see all three kinds of change
    // made below.
    ASSERT_EQ (audio.addListener (ostrel, { audio::wildcard, audio::wildcard, audio::elementWildcard },
                                  [seen, ostrel] (AudioObjectId object, const std::vector<PropertyAddress>& addresses)
                                  {
                                      EXPECT_EQ (object, ostrel);
                                      seen->offMessageThread = seen->offMessageThread && ! juce::MessageManager::existsAndIsCurrentThread();
                                      const std::lock_guard<std::mutex> guard (seen->lock);
                                      seen->addresses.insert (seen->addresses.end(), addresses.begin(), addresses.end());
                                  }),
               audioSuccess);

    const auto has = [&] (std::uint32_t selector)
    {
        const std::lock_guard<std::mutex> guard (seen->lock);
        return std::any_of (seen->addresses.begin(), seen->addresses.end(), [&] (const auto& a) { return a.selector == selector; });
    };

    double rate = 0;
    std::uint32_t size = sizeof (rate);
    ASSERT_EQ (audio.getData (ostrel, { audio::nominalSampleRate, audio::wildcard, 0 }, size, &rate), audioSuccess);

    // Unchanged values: no notification.
    audio.setData (ostrel, { audio::nominalSampleRate, audio::wildcard, 0 }, sizeof (rate), &rate);
    float dB = 0;
    size = sizeof (dB);
    audio.getData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 1 }, size, &dB);
    audio.setData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 1 }, sizeof (dB), &dB);
    // Gives an unwanted notification time to arrive; checking at once could pass just because it
    // was late.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (has (audio::nominalSampleRate));
    EXPECT_FALSE (has (audio::volumeDecibels));

    // Picks a rate that differs from the present one, since setting the same rate must raise
    // nothing: 44100 becomes 48000, any other becomes 44100.
    const double other = rate == 44100 ? 48000 : 44100;
    audio.setData (ostrel, { audio::nominalSampleRate, audio::wildcard, 0 }, sizeof (other), &other);
    const float quieter = dB - 1;
    audio.setData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 1 }, sizeof (quieter), &quieter);
    const std::uint32_t muted = 1;
    audio.setData (ostrel, { audio::mute, audio::scopeOutput, 0 }, sizeof (muted), &muted);

    // Sleeps instead of dispatching, so the notifications must arrive while the message loop
    // stands still.
    const auto start = Clock::now();
    while (! (has (audio::nominalSampleRate) && has (audio::volumeDecibels) && has (audio::mute)) && Clock::now() - start < std::chrono::seconds (2))
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    EXPECT_TRUE (has (audio::nominalSampleRate));
    EXPECT_TRUE (has (audio::volumeDecibels));
    EXPECT_TRUE (has (audio::mute));
    EXPECT_TRUE (seen->offMessageThread);
}
TEST_P (AudioContract, ALaterListenerForTheSameObjectAndAddressReplacesTheEarlierOne)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    // Shared with the listeners, which may outlive this test body until the backend goes.
    struct Calls
    {
        // Atomic, as the listeners count on whichever thread the backend calls them while the test
        // reads here.
        std::atomic<int> earlier { 0 }, later { 0 }, otherAddress { 0 };
    };
    const auto calls = std::make_shared<Calls>();
    const PropertyAddress volumes { audio::volumeDecibels, audio::scopeOutput, audio::elementWildcard };
    const PropertyAddress mute { audio::mute, audio::scopeOutput, audio::elementWildcard };

    // The mute listener is registered between the two volume ones, so the replacement must go by
    // address and not simply drop the latest listener.
    ASSERT_EQ (audio.addListener (ostrel, volumes, [calls] (AudioObjectId, const auto&) { ++calls->earlier; }), audioSuccess);
    ASSERT_EQ (audio.addListener (ostrel, mute, [calls] (AudioObjectId, const auto&) { ++calls->otherAddress; }), audioSuccess);
    ASSERT_EQ (audio.addListener (ostrel, volumes, [calls] (AudioObjectId, const auto&) { ++calls->later; }), audioSuccess);

    float dB = 0;
    std::uint32_t size = sizeof (dB);
    ASSERT_EQ (audio.getData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 1 }, size, &dB), audioSuccess);
    // Always a step of 6 dB, turned so that it stays clear of the top: 0 becomes -6, and -44
    // becomes -38.
    const float changed = dB > -10 ? dB - 6 : dB + 6;
    ASSERT_EQ (audio.setData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 1 }, sizeof (changed), &changed), audioSuccess);
    ASSERT_TRUE (dispatchUntil ([&] { return calls->later > 0; }, settleMilliseconds));

    std::uint32_t muted = 7;
    size = sizeof (muted);
    ASSERT_EQ (audio.getData (ostrel, { audio::mute, audio::scopeOutput, audio::elementMain }, size, &muted), audioSuccess);
    // Derived from the current state, so the write is a real change whichever way mute stood.
    const std::uint32_t flipped = muted != 0 ? 0 : 1;
    ASSERT_EQ (audio.setData (ostrel, { audio::mute, audio::scopeOutput, audio::elementMain }, sizeof (flipped), &flipped), audioSuccess);
    EXPECT_TRUE (dispatchUntil ([&] { return calls->otherAddress > 0; }, settleMilliseconds)) << "another address keeps its own";
    // Leaves time for a late call to the replaced listener, which the final check would otherwise
    // miss.
    dispatchFor (50);

    EXPECT_EQ (calls->earlier, 0);
}
