#include <gtest/gtest.h>

#include "host/sim/SimulatedAudioService.h"
#include "host/sim/SimulatorLog.h"

// The simulated interface's own audio model, beyond what every backend promises: volume clamped to
// the fader's range, one mute per element, and a new rate that reads back at once.

namespace
{
using namespace platform;

class SimulatedAudioModel : public testing::Test
{
protected:
    SimulatedAudioModel() { service.plugOstrel (0); }

    AudioObjectId ostrel() const { return service.ostrelDevice(); }

    template <typename Value>
    Value read (const PropertyAddress& address)
    {
        Value value {};
        std::uint32_t size = sizeof (value);
        EXPECT_EQ (service.getData (ostrel(), address, size, &value), audioSuccess);
        return value;
    }

    template <typename Value>
    int write (const PropertyAddress& address, Value value)
    {
        return service.setData (ostrel(), address, sizeof (value), &value);
    }

    sim::SimulatorLog log { juce::File(), true };
    sim::SimulatedAudioService service { log };
};

TEST_F (SimulatedAudioModel, VolumeIsClampedToTheFadersRangeAndReadsBackAtOnce)
{
    const std::pair<float, float> writes[] { { -20.5f, -20.5f }, { 6.0f, 0.0f }, { -90.0f, -45.0f } };

    for (auto [written, expected] : writes)
    {
        EXPECT_EQ (write (PropertyAddress { audio::volumeDecibels, audio::scopeOutput, 1 }, written), audioSuccess);
        EXPECT_EQ (read<float> ({ audio::volumeDecibels, audio::scopeOutput, 1 }), expected) << "written " << written;
    }
}

TEST_F (SimulatedAudioModel, EachElementHasItsOwnMute)
{
    EXPECT_EQ (write (PropertyAddress { audio::mute, audio::scopeOutput, 0 }, std::uint32_t (1)), audioSuccess);

    EXPECT_EQ (read<std::uint32_t> ({ audio::mute, audio::scopeOutput, 0 }), 1u);
    EXPECT_EQ (read<std::uint32_t> ({ audio::mute, audio::scopeOutput, 1 }), 0u);
    EXPECT_EQ (read<std::uint32_t> ({ audio::mute, audio::scopeOutput, 2 }), 0u);
}

TEST_F (SimulatedAudioModel, ARateIsReadBackAtOnceAndAnUnknownOneIsRefused)
{
    const PropertyAddress rate { audio::nominalSampleRate, audio::wildcard, 0 };

    EXPECT_EQ (write (rate, 96000.0), audioSuccess);
    EXPECT_EQ (read<double> (rate), 96000.0);

    EXPECT_NE (write (rate, 12345.0), audioSuccess);
    EXPECT_EQ (read<double> (rate), 96000.0);

    EXPECT_EQ (write (PropertyAddress { audio::physicalFormat, audio::wildcard, 0 }, StreamFormat::pcm16Stereo (32000)), audioSuccess);
    EXPECT_EQ (read<double> (rate), 32000.0);
}
} // namespace
