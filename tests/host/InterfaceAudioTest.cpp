/*
 * Tests how the interface's audio devices are picked from the host's list and how sample rate,
 * volume and mute work on them. interfaceAudio::find makes one pass and stores the ids in
 * gInAudioObjectID and gOutAudioObjectID; AudioDeviceSearch keeps trying for a while and raises
 * DeviceArrived on success. The rate, volume and change functions then work on whatever ids are
 * stored, so some tests write the globals directly. A simulated audio service plays the host.
 */
#include "host/AudioDeviceSearch.h"
#include "host/InterfaceAudio.h"

#include <algorithm>
#include <string>

#include "support/SimulatedSystemTest.h"

namespace
{
// Starts without the interface, so that its own audio devices do not mix with those a test adds.
sim::SimulatedPlatformOptions unplugged()
{
    sim::SimulatedPlatformOptions options;
    options.pluggedAtStart = false;
    return options;
}

class AudioDeviceSearchTest : public SimulatedSystemTest
{
protected:
    // A single pass that finishes before it returns, so tests can read the ids straight after it
    // without pumping the loop.
    void search() { interfaceAudio::find (identity()); }
};

struct MatchCase
{
    std::string name, manufacturer;
    bool matches;
};

TEST_F (AudioDeviceSearchTest, MatchesTheNameOrAPrefixOfItAndTheMakerIgnoringCase)
{
    // The prefix test runs in one direction: the device's name has to be the beginning of the
    // expected name. "Ost" therefore matches, while "Ostrel Pro", which is longer than the
    // expected name, does not.
    const std::vector<MatchCase> cases {
        { "Ostrel", "Telv Audio GmbH", true },
        { "ostrel", "Telv Audio GmbH", true },     // equality ignores case
        { "Ost", "Telv Audio GmbH", true },        // the expected name begins with it
        { "ost", "Telv Audio GmbH", false },       // the prefix test keeps case
        { "Ostrel Pro", "Telv Audio GmbH", false }, // the expected name does not begin with it
        { "Ostrel", "TELV AUDIO GMBH", true },
        { "Ostrel", "Other Audio", false },
        { "", "Telv Audio GmbH", false },
    };

    for (const auto& c : cases)
    {
        auto& system = installSimulation (unplugged());
        // A search leaves the ids alone when nothing matches, so without this reset a refused case
        // would still show the device of the case before.
        gInAudioObjectID = 0;
        gOutAudioObjectID = 0;
        const auto device = system.audioService().addDevice (c.name, c.manufacturer, 2, 2);

        search();

        const auto expected = c.matches ? device : 0u;
        EXPECT_EQ (gInAudioObjectID.load(), expected) << "\"" << c.name << "\" by \"" << c.manufacturer << "\"";
        EXPECT_EQ (gOutAudioObjectID.load(), expected) << "\"" << c.name << "\" by \"" << c.manufacturer << "\"";
    }
}

TEST_F (AudioDeviceSearchTest, TakesEachDirectionFromTheDeviceThatCarriesIt)
{
    auto& service = installSimulation (unplugged()).audioService();
    // The last two arguments are the input and output channels; a device with none in a direction
    // must not be taken for it.
    const auto input = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 0);
    const auto output = service.addDevice (ostrelProductName, ostrelManufacturer, 0, 2);

    search();

    EXPECT_EQ (gInAudioObjectID.load(), input);
    EXPECT_EQ (gOutAudioObjectID.load(), output);
}

TEST_F (AudioDeviceSearchTest, TheLastMatchInListOrderWinsAndASearchNeverClears)
{
    auto& service = installSimulation (unplugged()).audioService();
    service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2);
    const auto second = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2);

    search();
    EXPECT_EQ (gInAudioObjectID.load(), second);
    EXPECT_EQ (gOutAudioObjectID.load(), second);

    service.removeDevice (second);
    // A marker: if the search left the variable untouched, 77 would still be there afterwards.
    gInAudioObjectID = 77;
    search();
    EXPECT_NE (gInAudioObjectID.load(), 77u) << "the remaining match overwrites";
    EXPECT_NE (gInAudioObjectID.load(), 0u);
}

TEST_F (AudioDeviceSearchTest, ADeviceThatAppearsAfterTwoSecondsIsFoundByTheRetriesWhileTheMessageThreadRuns)
{
    auto options = unplugged();
    // Tries fall at about 0, 1 and 2 seconds, so the first two are sure to find nothing and only a
    // retry can succeed.
    options.audioDelayMs = 2000;
    auto& system = installSimulation (options);
    system.plug();

    AudioDeviceSearch search (identity());
    const auto start = juce::Time::getMillisecondCounter();
    search.start();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 500u) << "a search never holds up its caller";
    EXPECT_TRUE (search.isTrying());

    // The retries need a running message loop. Without this pumping the search would stay at its
    // first try.
    ASSERT_TRUE (dispatchUntil ([] { return ! events().empty(); }, 5000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_EQ (events(), std::vector<TELV_CallbackEvent> { DeviceArrived });
    EXPECT_EQ (eventContexts().front(), identity().context.load());
    EXPECT_EQ (gOutAudioObjectID.load(), system.audioService().ostrelDevice());
    EXPECT_GE (elapsed, 2000u);
    EXPECT_LT (elapsed, 4000u) << "found by the third try";
    EXPECT_FALSE (search.isTrying());
}

TEST_F (AudioDeviceSearchTest, GivesUpAfterFiveTriesASecondApartWithoutAnEvent)
{
    auto& system = installSimulation (unplugged());
    AudioDeviceSearch search (identity());

    const auto start = juce::Time::getMillisecondCounter();
    search.start();
    search.start(); // a second start while trying is the same search
    // A failed search raises no event, so isTrying() is the only sign that it has ended.
    ASSERT_TRUE (dispatchUntil ([&] { return ! search.isTrying(); }, 7000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_TRUE (events().empty());
    EXPECT_EQ (gInAudioObjectID.load(), 0u);
    EXPECT_EQ (gOutAudioObjectID.load(), 0u);
    // Five tries have four pauses between them: 4 x 1000 ms = 4000 ms.
    EXPECT_GE (elapsed, 4000u) << "a one-second pause between the five tries";
    EXPECT_LT (elapsed, 5500u);

    // No sixth try: devices that come now are not found by this search.
    system.plug();
    // Longer than the pause between tries, so a sixth one would fall within this time.
    dispatchFor (1500);
    EXPECT_TRUE (events().empty());
}

class SampleRateTest : public SimulatedSystemTest
{
protected:
    sim::SimulatedAudioService& service() { return simulation->audioService(); }

    /** Separate input and output devices, not watched, so that only the rate calls move their rates. */
    void useTwoDevices (double inputRate, double outputRate)
    {
        installSimulation (unplugged());
        // The ids are stored by hand because a search would pass these devices over: the expected
        // name does not begin with "Ostrel In" or "Ostrel Out".
        gInAudioObjectID = service().addDevice ("Ostrel In", ostrelManufacturer, 2, 0);
        gOutAudioObjectID = service().addDevice ("Ostrel Out", ostrelManufacturer, 0, 2);
        service().hostSetRate (gInAudioObjectID, inputRate);
        service().hostSetRate (gOutAudioObjectID, outputRate);
    }
};

TEST_F (SampleRateTest, TheOutputRateRulesWhenTheDevicesDisagree)
{
    useTwoDevices (44100, 48000);

    // More than a read: with the input at 44100 and the output at 48000 it returns 48000 and also
    // sets the input to it, as the next two checks show.
    EXPECT_EQ (interfaceAudio::sampleRate(), 48000.0);
    EXPECT_EQ (service().sampleRate (gInAudioObjectID), 48000.0);
    EXPECT_EQ (service().sampleRate (gOutAudioObjectID), 48000.0);
}

TEST_F (SampleRateTest, ReadsZeroWithoutDevices)
{
    installSimulation (unplugged());
    EXPECT_EQ (interfaceAudio::sampleRate(), 0.0);
    // Setting a rate without devices reports failure, although two absent devices could be said to
    // agree.
    EXPECT_FALSE (interfaceAudio::setSampleRate (48000));
}

TEST_F (SampleRateTest, ARateBothRefuseLeavesThemAgreeingOnTheOldOne)
{
    useTwoDevices (48000, 48000);
    service().acceptRates (gInAudioObjectID, { 44100, 48000 });
    service().acceptRates (gOutAudioObjectID, { 44100, 48000 });

    // Both devices refuse 96000 and stay at 48000, so they agree and the result is true. A caller
    // who needs to know whether the rate was taken has to read it back.
    EXPECT_TRUE (interfaceAudio::setSampleRate (96000)) << "the result tells agreement, not the requested rate";
    EXPECT_EQ (interfaceAudio::sampleRate(), 48000.0);
}

TEST_F (SampleRateTest, ARateOnlyOneTakesIsAFailureAfterTheSettlingWait)
{
    useTwoDevices (48000, 48000);
    // Only the output is limited, so the input takes 96000 while the output stays at 48000.
    service().acceptRates (gOutAudioObjectID, { 44100, 48000 });

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (interfaceAudio::setSampleRate (96000));
    // The call holds its caller for at least 300 ms before it reports the disagreement, and it
    // does not put the input back to the old rate.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 300u);
    EXPECT_EQ (service().sampleRate (gInAudioObjectID), 96000.0);
    EXPECT_EQ (service().sampleRate (gOutAudioObjectID), 48000.0);
}

class HostChangeTest : public SimulatedSystemTest
{
protected:
    void SetUp() override
    {
        SimulatedSystemTest::SetUp();
        installSimulation();
        // The ids have to be known before changes are told, since a change counts only if it
        // concerns a stored device.
        interfaceAudio::find (identity());
        simulation->audio().setChangeListener ([this] (platform::AudioDeviceId device, platform::AudioChange change)
                                               { interfaceAudio::changed (identity(), device, change); });
        ostrel = simulation->audioService().ostrelDevice();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // a found device.
        ASSERT_EQ (gOutAudioObjectID.load(), ostrel);
    }

    /** The events raised once the service's notices have been told. */
    std::vector<TELV_CallbackEvent> settledEvents()
    {
        // A fixed wait, because several tests must show that no event comes, and there is nothing
        // to wait for in that case.
        dispatchFor (300);
        return events();
    }

    platform::AudioDeviceId ostrel = 0;
};

TEST_F (HostChangeTest, ARateChangeRaisesOneEventOnlyForAKnownRate)
{
    // The device has to accept 22050, or the rate would not change at all and the missing event
    // would prove nothing.
    simulation->audioService().acceptRates (ostrel, { 22050, 48000, 96000 });

    simulation->audioService().hostSetRate (ostrel, 22050);
    EXPECT_TRUE (settledEvents().empty());

    simulation->audioService().hostSetRate (ostrel, 96000);
    // The list holds events since the start of the test, so exactly one entry also confirms that
    // 22050 raised none.
    EXPECT_EQ (settledEvents(), std::vector<TELV_CallbackEvent> { HostAudioChanged });
}

TEST_F (HostChangeTest, ARateTheOtherDeviceTookIsCarriedOverToTheInterfacesDevice)
{
    const auto other = simulation->audioService().addDevice ("Ostrel In", ostrelManufacturer, 2, 0);
    // The search had stored the same device for both directions. Now the input is a separate one,
    // so the two rates can drift apart.
    gInAudioObjectID = other;

    simulation->audioService().hostSetRate (ostrel, 88200);

    // The test makes no rate call itself: the change handler copies 88200 from the output to the
    // input once the loop delivers the notice.
    EXPECT_TRUE (dispatchUntil ([&] { return simulation->audioService().sampleRate (other) == 88200.0; }, 1000));
}

TEST_F (HostChangeTest, VolumeAndMuteChangesRaiseAnEvent)
{
    simulation->audioService().hostSetVolume (ostrel, 1, -30.0f);
    EXPECT_EQ (settledEvents(), std::vector<TELV_CallbackEvent> { HostAudioChanged });

    simulation->audioService().hostSetMute (ostrel, true);
    // Two in total: the volume event from above and one more for the mute.
    EXPECT_EQ (settledEvents().size(), 2u);
}

TEST_F (HostChangeTest, ChangesOfOtherDevicesRaiseNothing)
{
    const auto other = simulation->audioService().addDevice ("Speakers", "Other Audio", 0, 2);
    simulation->audioService().hostSetVolume (other, 1, -30.0f);
    simulation->audioService().hostSetMute (other, true);
    EXPECT_TRUE (settledEvents().empty());
}

TEST_F (HostChangeTest, TheControllerReadsAndWritesTheOutputDevice)
{
    // Each channel gets its own level, so swapped channels or a write to both would be noticed.
    interfaceAudio::setOutputVolume (0, -21.0f);
    interfaceAudio::setOutputVolume (1, -6.0f);
    interfaceAudio::setOutputMute (true);

    EXPECT_EQ (interfaceAudio::outputVolume (0), -21.0f);
    EXPECT_EQ (interfaceAudio::outputVolume (1), -6.0f);
    EXPECT_EQ (interfaceAudio::outputMute(), true);
    // Asks the service directly, which shows that the levels reached the device and are not just
    // remembered by the controller.
    EXPECT_EQ (simulation->audioService().outputVolumes (ostrel), (std::vector<float> { -21.0f, -6.0f }));

    // With the id cleared the reads give an empty optional, which a caller can tell from a real
    // level of 0 or an unmuted device.
    gOutAudioObjectID = 0;
    EXPECT_EQ (interfaceAudio::outputVolume (0), std::nullopt) << "nothing to read without the device";
    EXPECT_EQ (interfaceAudio::outputMute(), std::nullopt);
}
} // namespace
