#include <gtest/gtest.h>

#include "host/sim/SimulatedAudioService.h"
#include "host/sim/SimulatorLog.h"

// The simulated interface's own audio model, beyond what every backend promises: volume clamped to
// the fader's range, and a new rate that reads back at once.

namespace
{
class SimulatedAudioModel : public testing::Test
{
protected:
    SimulatedAudioModel() { service.plugOstrel (0); }

    platform::AudioDeviceId ostrel() const { return service.ostrelDevice(); }

    sim::SimulatorLog log { juce::File(), true };
    sim::SimulatedAudioService service { log };
};

TEST_F (SimulatedAudioModel, VolumeIsClampedToTheFadersRangeAndReadsBackAtOnce)
{
    const std::pair<float, float> writes[] { { -20.5f, -20.5f }, { 6.0f, 0.0f }, { -90.0f, -45.0f } };

    for (auto [written, expected] : writes)
    {
        EXPECT_TRUE (service.setOutputVolume (ostrel(), 0, written));
        EXPECT_EQ (service.values (ostrel())->outputVolumes.at (0), expected) << "written " << written;
    }
}

TEST_F (SimulatedAudioModel, ARateIsReadBackAtOnceAndAnUnknownOneIsRefused)
{
    EXPECT_TRUE (service.setSampleRate (ostrel(), 96000.0));
    EXPECT_EQ (service.values (ostrel())->sampleRate, 96000.0);

    EXPECT_FALSE (service.setSampleRate (ostrel(), 12345.0));
    EXPECT_EQ (service.values (ostrel())->sampleRate, 96000.0);
}
} // namespace
