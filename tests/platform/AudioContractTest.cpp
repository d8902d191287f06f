#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "platform/PlatformContract.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

// Host audio: what the interface's audio logic relies on, run against every audio backend.

namespace
{
using namespace contract;
using namespace platform;

/** How long a backend may take to apply a write: a service in another process applies it later. */
const int settleMilliseconds = (int) withSlack (2000);
constexpr float decibelTolerance = 0.01f;

AudioDeviceId findOstrel (const AudioService& audio)
{
    for (const auto& device : audio.devices())
        if (device.name == ostrelProductName && device.manufacturer == ostrelManufacturer)
            return device.id;

    return 0;
}

std::vector<float> volumes (const AudioService& audio, AudioDeviceId device)
{
    const auto values = audio.values (device);
    return values ? values->outputVolumes : std::vector<float>();
}

/** Every notice, each checked to come on the message thread. Shared with the listeners, which the
    backend may still call after a failed test body has returned. */
struct Notices
{
    int deviceLists = 0;
    std::vector<AudioDeviceValues> values;
    bool allOnMessageThread = true;

    void heard() { allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread(); }

    /** The values the last notice of the device carried. */
    std::optional<AudioDeviceValues> last (AudioDeviceId device) const
    {
        const auto found = std::find_if (values.rbegin(), values.rend(), [&] (const auto& v) { return v.device == device; });
        return found != values.rend() ? std::optional<AudioDeviceValues> (*found) : std::nullopt;
    }
};

std::shared_ptr<Notices> listen (AudioService& audio)
{
    auto notices = std::make_shared<Notices>();
    audio.setDevicesListener ([notices]
                              {
                                  notices->heard();
                                  ++notices->deviceLists;
                              });
    audio.setValuesListener ([notices] (const AudioDeviceValues& values)
                             {
                                 notices->heard();
                                 notices->values.push_back (values);
                             });
    return notices;
}
} // namespace

TEST_P (AudioContract, DevicesHaveNamesAndDirectionsAndComeAndGoWithANotice)
{
    auto& audio = backend->audio();
    ASSERT_GE (audio.devices().size(), 2u);

    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);
    const auto devices = audio.devices();
    const auto info = *std::find_if (devices.begin(), devices.end(), [&] (const auto& d) { return d.id == ostrel; });
    EXPECT_FALSE (info.uid.empty());
    EXPECT_TRUE (info.hasInput);
    EXPECT_TRUE (info.hasOutput);

    const auto notices = listen (audio);
    backend->unplug();
    EXPECT_TRUE (dispatchUntil ([&] { return findOstrel (audio) == 0; }, settleMilliseconds));
    EXPECT_TRUE (dispatchUntil ([&] { return notices->deviceLists > 0; }, settleMilliseconds));
    EXPECT_FALSE (audio.values (ostrel).has_value()) << "a device that is gone holds nothing";
    EXPECT_FALSE (audio.setOutputMute (ostrel, true)) << "nor takes a write";

    backend->plug();
    EXPECT_TRUE (dispatchUntil ([&] { return findOstrel (audio) != 0; }, settleMilliseconds));
    EXPECT_TRUE (notices->allOnMessageThread);
}

TEST_P (AudioContract, UnknownDevicesAndChannelsReadNothingAndTakeNothing)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    for (const AudioDeviceId unknown : { 0u, 0xDEADu })
    {
        SCOPED_TRACE (unknown);
        EXPECT_FALSE (audio.values (unknown).has_value());
        EXPECT_FALSE (audio.setSampleRate (unknown, 48000));
        EXPECT_FALSE (audio.setOutputVolume (unknown, 0, -6.0f));
        EXPECT_FALSE (audio.setOutputMute (unknown, true));
    }

    const auto before = volumes (audio, ostrel);
    EXPECT_FALSE (audio.setOutputVolume (ostrel, 7, -6.0f)) << "channel 7";
    EXPECT_FALSE (audio.setOutputVolume (ostrel, 0, std::nanf (""))) << "not a number";
    dispatchFor (50);
    EXPECT_EQ (volumes (audio, ostrel), before);
}

TEST_P (AudioContract, ARateIsAppliedWithinABoundedWaitOrRefused)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    const auto rate = [&] { return audio.values (ostrel).value_or (AudioDeviceValues {}).sampleRate; };

    for (const double wanted : { 96000.0, 44100.0, 12345.0, 48000.0 })
    {
        SCOPED_TRACE (wanted);
        const auto before = rate();

        if (audio.setSampleRate (ostrel, wanted))
            EXPECT_TRUE (dispatchUntil ([&] { return rate() == wanted; }, settleMilliseconds));
        else
            EXPECT_EQ (rate(), before) << "refused";
    }
}

TEST_P (AudioContract, VolumeIsReadBackPerChannelOnceAppliedAndMuteIsReadBack)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);
    ASSERT_GE (volumes (audio, ostrel).size(), 2u);

    const auto volume = [&] (std::size_t channel) { return volumes (audio, ostrel).at (channel); };
    const std::pair<std::size_t, float> writes[] { { 0, -20.5f }, { 1, -3.0f }, { 0, 0.0f }, { 1, -44.0f } };

    for (auto [channel, dB] : writes)
    {
        SCOPED_TRACE (testing::Message() << "channel " << channel << ", " << dB << " dB");
        const auto other = volume (1 - channel);
        EXPECT_TRUE (audio.setOutputVolume (ostrel, channel, dB));
        EXPECT_TRUE (dispatchUntil ([&] { return std::abs (volume (channel) - dB) < decibelTolerance; }, settleMilliseconds));
        EXPECT_NEAR (volume (1 - channel), other, decibelTolerance) << "the other channel stays";
    }

    for (const bool wanted : { true, false })
    {
        EXPECT_TRUE (audio.setOutputMute (ostrel, wanted));
        EXPECT_TRUE (dispatchUntil ([&] { return audio.values (ostrel)->outputMute == wanted; }, settleMilliseconds)) << "mute " << wanted;
    }
}

TEST_P (AudioContract, WritesInQuickSuccessionShowNoOlderValueAndNeverChangeTheOtherChannel)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);
    ASSERT_GE (volumes (audio, ostrel).size(), 2u);

    // Each write is made before the host has told this service of the one before, as a fader dragged
    // beside the other or moved by the wheel makes them: a value the service shows must never be older
    // than the last write, nor a write of one channel carry the other's older value to the host.
    std::array<float, 2> written { volumes (audio, ostrel).at (0), volumes (audio, ostrel).at (1) };
    std::vector<std::string> seenWrong;
    const auto check = [&] (const char* when)
    {
        const auto now = volumes (audio, ostrel);

        for (std::size_t channel = 0; channel < 2; ++channel)
            if (now.size() < 2 || std::abs (now[channel] - written[channel]) >= decibelTolerance)
                seenWrong.push_back (testing::PrintToString (now) + " " + when + ", written " + testing::PrintToString (written));
    };

    for (int step = 0; step < 300; ++step)
    {
        const auto channel = (std::size_t) (step % 2);
        const auto dB = -3.0f * (float) (1 + (step * 7) % 15);
        ASSERT_TRUE (audio.setOutputVolume (ostrel, channel, dB));
        written[channel] = dB;
        check ("right after a write");
        // Sometimes none, sometimes some of the host's updates are let in before the next write: about as
        // long as a host's round trip, so that its report of one write comes after the next.
        dispatchUntil ([&] { check ("while the host updates"); return false; }, step % 10);
    }

    dispatchUntil ([&] { check ("while the host settles"); return false; }, 500);
    EXPECT_TRUE (seenWrong.empty()) << seenWrong.size() << " wrong reads, the first: " << seenWrong.front();
}

TEST_P (AudioContract, AChangeIsToldWithTheValuesItLeftOnTheMessageThreadAndUnchangedValuesAreNot)
{
    auto& audio = backend->audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);
    const auto before = audio.values (ostrel);
    ASSERT_TRUE (before.has_value());
    ASSERT_TRUE (before->sampleRate.has_value());
    ASSERT_GE (before->outputVolumes.size(), 2u);
    const auto muted = before->outputMute.value_or (false);

    dispatchFor (100); // what the backend told before this test listens
    const auto notices = listen (audio);

    audio.setSampleRate (ostrel, *before->sampleRate);
    audio.setOutputVolume (ostrel, 0, before->outputVolumes[0]);
    audio.setOutputMute (ostrel, muted);
    dispatchFor (100);
    EXPECT_TRUE (notices->values.empty()) << notices->values.size() << " notices for writes of the values held";

    // The last notice carries every value as it now is, the channel left alone too: whoever listens
    // shows it without asking again.
    AudioDeviceValues expected = *before;
    expected.sampleRate = *before->sampleRate == 44100 ? 48000 : 44100;
    expected.outputVolumes[0] = before->outputVolumes[0] > -10 ? before->outputVolumes[0] - 6 : before->outputVolumes[0] + 6;
    expected.outputMute = ! muted;

    audio.setSampleRate (ostrel, *expected.sampleRate);
    audio.setOutputVolume (ostrel, 0, expected.outputVolumes[0]);
    audio.setOutputMute (ostrel, ! muted);

    const auto told = [&] (const AudioDeviceValues& wanted)
    {
        const auto last = notices->last (ostrel);
        return last && last->sampleRate == wanted.sampleRate && last->outputMute == wanted.outputMute
            && last->outputVolumes.size() == wanted.outputVolumes.size()
            && std::equal (wanted.outputVolumes.begin(), wanted.outputVolumes.end(), last->outputVolumes.begin(),
                           [] (float a, float b) { return std::abs (a - b) < decibelTolerance; });
    };
    EXPECT_TRUE (dispatchUntil ([&] { return told (expected); }, settleMilliseconds))
        << "last told " << (notices->last (ostrel) ? testing::PrintToString (notices->last (ostrel)->outputVolumes) : std::string ("nothing"));
    EXPECT_TRUE (notices->allOnMessageThread);

    // Empty listeners end the notices.
    audio.setDevicesListener ({});
    audio.setValuesListener ({});
    audio.setOutputMute (ostrel, muted);
    dispatchFor (100);
}
