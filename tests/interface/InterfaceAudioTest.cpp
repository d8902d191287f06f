/*
 * Runs the search for the interface's audio devices and the object that handles its device against
 * a simulated host, so no hardware is needed. The search function is asked directly about a device
 * list that each test builds. The retrying search and the device's notices do their later work on
 * the message thread, so those tests must dispatch messages before they look at what the callbacks
 * collected. Device ids tie the steps together, with 0 standing for no device.
 */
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
    // Must stay above the service, which is built from it: members are made in the order of their
    // declaration and destroyed in reverse.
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
        // Each device is alone in the list during its search. Left in place, the device of a
        // matching row would still be found in the rows that expect nothing.
        const auto device = service.addDevice (c.name, c.manufacturer, 2, 2);
        const auto found = findInterfaceAudio (service);
        service.removeDevice (device);

        // A miss gives 0 in both directions, since nothing known before is passed in: "Ostrel" by
        // "Other Audio" expects 0 and 0.
        const auto expected = c.matches ? device : 0u;
        EXPECT_EQ (found.input, expected) << "\"" << c.name << "\" by \"" << c.manufacturer << "\"";
        EXPECT_EQ (found.output, expected) << "\"" << c.name << "\" by \"" << c.manufacturer << "\"";
    }
}

TEST_F (HostAudioTest, TheSearchTakesEachDirectionFromItsDeviceTheLastMatchWinsAndNoneKeepsWhatWasKnown)
{
    // The last two arguments are the input and output channels, so this device can serve only as
    // the input and the next only as the output.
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
    // With the list empty again, the ids passed in as already known, 7 and 8, come back as they
    // were.
    EXPECT_EQ (findInterfaceAudio (service, { 7, 8 }).input, 7u);
    EXPECT_EQ (findInterfaceAudio (service, { 7, 8 }).output, 8u);
}

TEST_F (HostAudioTest, GivenItsUsbDevicesPathTheSearchTakesTheDevicesBelowItWhateverTheirNames)
{
    // Two identical interfaces, the one in use first in the list; a third whose port begins like the
    // first's; a profile whose device carries other names; a virtual device of the interface's names.
    const auto first = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2, "/devices/pci0000:00/usb1/1-1/1-1:1.0/sound/card1");
    // By names alone a later device of the list would win, so finding the first or this one shows
    // that the path decides.
    const auto second = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2, "/devices/pci0000:00/usb1/1-2/1-2:1.0/sound/card2");
    // As text, "/devices/pci0000:00/usb1/1-10" begins with "/devices/pci0000:00/usb1/1-1", the
    // first interface's path. A bare prefix test would count this device as the first's, so the
    // match has to end at a path separator.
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
        // Nothing is passed as known, so that a miss shows as 0 and not as ids from before.
        const auto found = findInterfaceAudio (service, {}, c.interfacePath);
        EXPECT_EQ (found.input, c.expected) << c.interfacePath;
        EXPECT_EQ (found.output, c.expected) << c.interfacePath;
    }

    // A device of no path is taken by its names only where nothing lies below the interface's path;
    // without a path for the interface, names decide, the last match winning.
    const auto virtualOne = service.addDevice (ostrelProductName, ostrelManufacturer, 2, 2);
    EXPECT_EQ (findInterfaceAudio (service, {}, "/devices/pci0000:00/usb1/1-4").output, virtualOne);
    // The virtual device was added last and has the right names, yet a device below the path goes
    // before it.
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

    // The retries come only while messages are dispatched, so this wait is also what lets the
    // search go on.
    ASSERT_TRUE (dispatchUntil ([&] { return ! found.empty(); }, 5000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].output, service.ostrelDevice());
    // The tries come at about 0, 1 and 2 s after the start. The device is due 2 s after the plug,
    // which was asked for before the clock was read, so the third try can find it.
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
    // Waits for the end of the trying and not for a result, because the callback is not called
    // when nothing is found.
    ASSERT_TRUE (dispatchUntil ([&] { return ! search.isTrying(); }, 7000));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_TRUE (found.empty());
    // Five tries have four pauses between them: 4 x 1000 ms.
    EXPECT_GE (elapsed, 4000u) << "a one-second pause between the five tries";
    EXPECT_LT (elapsed, 5500u);

    // No sixth try: devices that come now are not found by this search.
    service.plugOstrel (0);
    // Longer than the one-second pause, so a further try would fall within this time.
    dispatchFor (1500);
    EXPECT_TRUE (found.empty());
}

/** The interface's one device for both directions, beside another maker's, with what the panel is told. */
class InterfaceDeviceTest : public HostAudioTest
{
protected:
    void SetUp() override
    {
        // Without a delay the device is there at once, and its id can be read on the next line.
        service.plugOstrel (0);
        ostrel = service.ostrelDevice();
        other = service.addDevice ("Speakers", "Other Audio", 0, 2);
        audio = std::make_unique<InterfaceAudio> (service, ostrel, [this] (const platform::AudioDeviceValues& v) { told.push_back (v); });
    }

    /** What the panel was told, once the service's notices have been handed over. */
    const std::vector<platform::AudioDeviceValues>& settledTold()
    {
        // Notices wait for the message loop, so reading the list without this would miss the
        // latest ones. The result refers to the fixture's own list, which later notices extend.
        dispatchFor (100);
        return told;
    }

    platform::AudioDeviceId ostrel = 0, other = 0;
    // Built on the service of the base class, which outlives it: a derived class's members are
    // destroyed first.
    std::unique_ptr<InterfaceAudio> audio;
    std::vector<platform::AudioDeviceValues> told;
};

TEST_F (InterfaceDeviceTest, EachChangeOfTheInterfacesDeviceIsToldWithAllItHoldsAndOtherDevicesAreNot)
{
    EXPECT_EQ (audio->values(), (platform::AudioDeviceValues { ostrel, 48000.0, { -12.0f, -12.0f }, false })) << "what the changes start from";

    service.hostSetVolume (other, 1, -30.0f);
    service.hostSetMute (other, true);
    // The host counts channels from 1, so channel 1 is the first value of the pair: { -12, -12 }
    // becomes { -30, -12 }. The interface's own writes count from 0.
    service.hostSetVolume (ostrel, 1, -30.0f);
    service.hostSetMute (ostrel, true);
    service.hostSetRate (ostrel, 96000);

    // All changes are made before any message is dispatched, yet each entry holds the state as of
    // its own change: the first still says unmuted and 48000. Reading the values only on delivery
    // would give three equal entries.
    const std::vector<platform::AudioDeviceValues> expected {
        { ostrel, 48000.0, { -30.0f, -12.0f }, false },
        { ostrel, 48000.0, { -30.0f, -12.0f }, true },
        { ostrel, 96000.0, { -30.0f, -12.0f }, true },
    };
    EXPECT_EQ (settledTold(), expected);

    // Destroyed before the host's change, so the list must stay at its three entries.
    audio.reset();
    service.hostSetMute (ostrel, false);
    EXPECT_EQ (settledTold().size(), expected.size()) << "nothing is told once it has gone";
}

TEST_F (InterfaceDeviceTest, WritesGoToTheInterfacesDeviceAndSayWhetherTheHostTookThem)
{
    // Leaves 96000 out, so that the last write below is refused and the rate stays at 44100.
    service.acceptRates (ostrel, { 44100, 48000 });

    EXPECT_TRUE (audio->setOutputVolume (0, -21.0f));
    EXPECT_TRUE (audio->setOutputVolume (1, -6.0f));
    // The device has two output channels, 0 and 1, so index 2 is refused and changes no volume.
    EXPECT_FALSE (audio->setOutputVolume (2, -6.0f));
    EXPECT_TRUE (audio->setOutputMute (true));
    EXPECT_TRUE (audio->setSampleRate (44100));
    EXPECT_FALSE (audio->setSampleRate (96000));

    EXPECT_EQ (service.values (ostrel), (platform::AudioDeviceValues { ostrel, 44100.0, { -21.0f, -6.0f }, true }));
    EXPECT_EQ (service.values (other)->outputVolumes, (std::vector<float> { -12.0f, -12.0f }));
    // Compares only the last notice, which must hold the outcome of all the accepted writes
    // together.
    EXPECT_EQ (settledTold().back(), *service.values (ostrel)) << "the panel's own writes are told as any change";
}

TEST_F (InterfaceDeviceTest, WithoutADeviceNothingIsToldAndWritesAreRefused)
{
    // Replaces the object made in SetUp, which would otherwise still report the mute that follows.
    // Id 0 means no device, though the real one stays in the host's list.
    audio = std::make_unique<InterfaceAudio> (service, 0, [this] (const platform::AudioDeviceValues& v) { told.push_back (v); });
    service.hostSetMute (ostrel, true);

    EXPECT_FALSE (audio->setSampleRate (48000));
    EXPECT_FALSE (audio->setOutputVolume (0, -6.0f));
    EXPECT_FALSE (audio->setOutputMute (true));
    EXPECT_EQ (audio->values().outputVolumes, std::vector<float> {});
    EXPECT_TRUE (settledTold().empty());
}
} // namespace
