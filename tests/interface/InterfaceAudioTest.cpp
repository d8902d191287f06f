#include "interface/AudioDeviceSearch.h"
#include "interface/InterfaceAudio.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>
#include <vector>

#include "host/sim/SimulatedAudioService.h"
#include "host/sim/SimulatorLog.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

namespace
{
/** The simulator's host audio service on its own, with no device of the interface's at first. */
class HostAudioTest : public testing::Test
{
protected:
    sim::SimulatorLog log { {}, false };
    sim::SimulatedAudioService service { log };
};

struct MatchCase
{
    std::string name, manufacturer;
    bool matches;
};

TEST_F (HostAudioTest, TheSearchMatchesTheNameOrAPrefixOfItAndTheMakerIgnoringCase)
{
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
        const auto device = service.addDevice (c.name, c.manufacturer, 2, 2);
        const auto found = findInterfaceAudio (service);
        service.removeDevice (device);

        const auto expected = c.matches ? device : 0u;
        EXPECT_EQ (found.input, expected) << "\"" << c.name << "\" by \"" << c.manufacturer << "\"";
        EXPECT_EQ (found.output, expected) << "\"" << c.name << "\" by \"" << c.manufacturer << "\"";
    }
}

TEST_F (HostAudioTest, TheSearchTakesEachDirectionFromItsDeviceTheLastMatchWinsAndNoneKeepsWhatWasKnown)
{
    const auto input = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 0);
    const auto output = service.addDevice (ostrelProductName, ostrelManufacturer, 0, 2);
    EXPECT_EQ (findInterfaceAudio (service).input, input);
    EXPECT_EQ (findInterfaceAudio (service).output, output);

    const auto both = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2);
    EXPECT_EQ (findInterfaceAudio (service).input, both);
    EXPECT_EQ (findInterfaceAudio (service).output, both);

    service.removeDevice (input);
    service.removeDevice (output);
    service.removeDevice (both);
    EXPECT_EQ (findInterfaceAudio (service, { 7, 8 }).input, 7u);
    EXPECT_EQ (findInterfaceAudio (service, { 7, 8 }).output, 8u);
}

TEST_F (HostAudioTest, GivenItsUsbDevicesPathTheSearchTakesTheDevicesBelowItWhateverTheirNames)
{
    // Two identical interfaces, the one in use first in the list; a third whose port begins like the
    // first's; a profile whose device carries other names; a virtual device of the interface's names.
    const auto first = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2, "/devices/pci0000:00/usb1/1-1/1-1:1.0/sound/card1");
    const auto second = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2, "/devices/pci0000:00/usb1/1-2/1-2:1.0/sound/card2");
    service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2, "/devices/pci0000:00/usb1/1-10/1-10:1.0/sound/card3");
    const auto pro = service.addDevice ("Pro Audio", "", 4, 4, "/devices/pci0000:00/usb1/1-3/1-3:1.0/sound/card4");

    struct Case
    {
        std::string interfacePath;
        platform::AudioDeviceId expected;
    };
    const std::vector<Case> cases {
        { "/devices/pci0000:00/usb1/1-1", first },
        { "/devices/pci0000:00/usb1/1-2", second },
        { "/devices/pci0000:00/usb1/1-3", pro },
        { "/devices/pci0000:00/usb1/1-4", 0 }, // nothing below it, and every Ostrel there is another's
    };

    for (const auto& c : cases)
    {
        const auto found = findInterfaceAudio (service, {}, c.interfacePath);
        EXPECT_EQ (found.input, c.expected) << c.interfacePath;
        EXPECT_EQ (found.output, c.expected) << c.interfacePath;
    }

    // A device of no path is taken by its names only where nothing lies below the interface's path;
    // without a path for the interface, names decide, the last match winning.
    const auto virtualOne = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2);
    EXPECT_EQ (findInterfaceAudio (service, {}, "/devices/pci0000:00/usb1/1-4").output, virtualOne);
    EXPECT_EQ (findInterfaceAudio (service, {}, "/devices/pci0000:00/usb1/1-1").output, first);
    EXPECT_EQ (findInterfaceAudio (service).output, virtualOne);
}

TEST_F (HostAudioTest, ADeviceThatAppearsAfterTwoSecondsIsFoundByTheRetriesWhileTheMessageThreadRuns)
{
    service.plugOstrel (2000);
    std::vector<InterfaceAudioDevices> found;
    AudioDeviceSearch search (service, [&] (InterfaceAudioDevices devices) { found.push_back (devices); });

    const auto start = juce::Time::getMillisecondCounter();
    search.start();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 500u) << "a search never holds up its caller";
    EXPECT_TRUE (search.isTrying());

    ASSERT_TRUE (dispatchUntil ([&] { return ! found.empty(); }, 5000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].output, service.ostrelDevice());
    EXPECT_GE (elapsed, 2000u);
    EXPECT_LT (elapsed, 4000u) << "found by the third try";
    EXPECT_FALSE (search.isTrying());
}

TEST_F (HostAudioTest, TheSearchGivesUpAfterFiveTriesASecondApart)
{
    std::vector<InterfaceAudioDevices> found;
    AudioDeviceSearch search (service, [&] (InterfaceAudioDevices devices) { found.push_back (devices); });

    const auto start = juce::Time::getMillisecondCounter();
    search.start();
    search.start(); // a second start while trying is the same search
    ASSERT_TRUE (dispatchUntil ([&] { return ! search.isTrying(); }, 7000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_TRUE (found.empty());
    EXPECT_GE (elapsed, 4000u) << "a one-second pause between the five tries";
    EXPECT_LT (elapsed, 5500u);

    // No sixth try: devices that come now are not found by this search.
    service.plugOstrel (0);
    dispatchFor (1500);
    EXPECT_TRUE (found.empty());
}

/** Separate input and output devices, so that only the rate calls move their rates. */
class SampleRateTest : public HostAudioTest
{
protected:
    InterfaceAudio twoDevices (double inputRate, double outputRate)
    {
        input = service.addDevice ("Ostrel In", ostrelManufacturer, 2, 0);
        output = service.addDevice ("Ostrel Out", ostrelManufacturer, 0, 2);
        service.hostSetRate (input, inputRate);
        service.hostSetRate (output, outputRate);
        return InterfaceAudio (service, { input, output });
    }

    platform::AudioDeviceId input = 0, output = 0;
};

TEST_F (SampleRateTest, TheOutputRateRulesWhenTheDevicesDisagree)
{
    auto audio = twoDevices (44100, 48000);

    EXPECT_EQ (audio.sampleRate(), 48000.0);
    EXPECT_EQ (service.sampleRate (input), 48000.0);
    EXPECT_EQ (service.sampleRate (output), 48000.0);
}

TEST_F (SampleRateTest, WithoutDevicesReadsGiveNothingAndWritesDoNothing)
{
    InterfaceAudio audio (service, {});
    EXPECT_EQ (audio.sampleRate(), 0.0);
    EXPECT_FALSE (audio.setSampleRate (48000));
    EXPECT_EQ (audio.outputVolume (0), std::nullopt);
    EXPECT_EQ (audio.outputMute(), std::nullopt);
}

TEST_F (SampleRateTest, ARateBothRefuseLeavesThemAgreeingOnTheOldOne)
{
    auto audio = twoDevices (48000, 48000);
    service.acceptRates (input, { 44100, 48000 });
    service.acceptRates (output, { 44100, 48000 });

    EXPECT_TRUE (audio.setSampleRate (96000)) << "the result tells agreement, not the requested rate";
    EXPECT_EQ (audio.sampleRate(), 48000.0);
}

TEST_F (SampleRateTest, ARateOnlyOneTakesIsAFailureToldWithoutWaiting)
{
    auto audio = twoDevices (48000, 48000);
    service.acceptRates (output, { 44100, 48000 });

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (audio.setSampleRate (96000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 100u) << "the message thread is not held";
    EXPECT_EQ (service.sampleRate (input), 96000.0);
    EXPECT_EQ (service.sampleRate (output), 48000.0);
}

/** The interface's one device for both directions, with the host's changes told as the panel hears them. */
class HostChangeTest : public HostAudioTest
{
protected:
    void SetUp() override
    {
        service.plugOstrel (0);
        ostrel = service.ostrelDevice();
        audio = std::make_unique<InterfaceAudio> (service, findInterfaceAudio (service));
        service.setChangeListener ([this] (platform::AudioDeviceId device, platform::AudioChange change)
                                   { if (audio->changed (device, change)) ++shown; });
        dispatchFor (100);
        shown = 0;
    }

    /** How many changes the panel was asked to show, once the service's notices have been told. */
    int settledShown()
    {
        dispatchFor (300);
        return shown;
    }

    platform::AudioDeviceId ostrel = 0;
    std::unique_ptr<InterfaceAudio> audio;
    int shown = 0;
};

TEST_F (HostChangeTest, ARateChangeIsShownOnlyForAKnownRate)
{
    service.acceptRates (ostrel, { 22050, 48000, 96000 });

    service.hostSetRate (ostrel, 22050);
    EXPECT_EQ (settledShown(), 0);

    service.hostSetRate (ostrel, 96000);
    EXPECT_EQ (settledShown(), 1);
}

TEST_F (HostChangeTest, ARateTheOtherDeviceTookIsCarriedOverToTheInterfacesDevice)
{
    const auto other = service.addDevice ("Ostrel In", ostrelManufacturer, 2, 0);
    audio = std::make_unique<InterfaceAudio> (service, InterfaceAudioDevices { other, ostrel });

    service.hostSetRate (ostrel, 88200);

    EXPECT_TRUE (dispatchUntil ([&] { return service.sampleRate (other) == 88200.0; }, 1000));
}

TEST_F (HostChangeTest, VolumeAndMuteChangesAreShownAndOtherDevicesChangesAreNot)
{
    service.hostSetVolume (ostrel, 1, -30.0f);
    EXPECT_EQ (settledShown(), 1);
    service.hostSetMute (ostrel, true);
    EXPECT_EQ (settledShown(), 2);

    const auto other = service.addDevice ("Speakers", "Other Audio", 0, 2);
    settledShown();
    shown = 0;
    service.hostSetVolume (other, 1, -30.0f);
    service.hostSetMute (other, true);
    EXPECT_EQ (settledShown(), 0);
}

TEST_F (HostChangeTest, VolumeAndMuteAreReadAndWrittenOnTheOutputDevice)
{
    audio->setOutputVolume (0, -21.0f);
    audio->setOutputVolume (1, -6.0f);
    audio->setOutputMute (true);

    EXPECT_EQ (audio->outputVolume (0), -21.0f);
    EXPECT_EQ (audio->outputVolume (1), -6.0f);
    EXPECT_EQ (audio->outputMute(), true);
    EXPECT_EQ (service.outputVolumes (ostrel), (std::vector<float> { -21.0f, -6.0f }));
}
} // namespace
