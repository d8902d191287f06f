/*
 * Runs the audio service against a live PipeWire desktop and checks each value both ways: written
 * through the service and read back with PipeWire's tools, then changed by those tools and awaited
 * as a notice. The fixture starts the desktop first, then the service, and waits until the
 * interface is listed. Reads after a write are checked at once where the service must show what
 * was asked, and polled where PipeWire has to answer. Notices arrive only while the message loop
 * runs, so waiting always dispatches.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "PipeWireDesktop.h"
#include "identity/OstrelIdentity.h"
#include "host/linux/PipeWireAudioService.h"
#include "support/Dispatch.h"

// The PipeWire audio service against a real PipeWire desktop started for each test.

namespace
{
using namespace platform;

/** Runs the message loop, where the service's notices come, until the condition holds. */
template <typename Condition>
bool eventually (Condition condition, int milliseconds = 5000)
{
    return dispatchUntil (condition, (int) withSlack (milliseconds));
}

/** The interface's device (or another maker's) with both directions, as the service lists it. */
std::optional<AudioDeviceInfo> findDevice (const AudioService& audio, const std::string& maker = ostrelManufacturer)
{
    // The interface counts only with its product name and both directions, so one whose sink has
    // come but not its source is passed over. For another maker the first device is taken as it
    // is.
    for (const auto& device : audio.devices())
        if (device.manufacturer == maker && (maker != ostrelManufacturer || (device.name == ostrelProductName && device.hasInput && device.hasOutput)))
            return device;

    return std::nullopt;
}

AudioDeviceId find (const AudioService& audio, const std::string& maker = ostrelManufacturer)
{
    const auto device = findDevice (audio, maker);
    // 0 stands for not found throughout these tests.
    return device ? device->id : 0;
}

std::vector<float> volumes (const AudioService& audio, AudioDeviceId device)
{
    const auto values = audio.values (device);
    // A failed read gives an empty list, so tests wait for two entries before they index it.
    return values ? values->outputVolumes : std::vector<float>();
}

std::optional<double> rate (const AudioService& audio, AudioDeviceId device)
{
    const auto values = audio.values (device);
    // Empty both when the read fails and when the device has no rate to tell yet.
    return values ? values->sampleRate : std::nullopt;
}

std::optional<bool> mute (const AudioService& audio, AudioDeviceId device)
{
    const auto values = audio.values (device);
    return values ? values->outputMute : std::nullopt;
}

/** The notices the service told. Shared with the listeners, which the service may call until it ends. */
struct Heard
{
    int deviceLists = 0;
    // Kept in the order told, which rateChanges depends on.
    std::vector<AudioDeviceValues> values;

    /** Whether a notice of the device carried values that pass the test. */
    template <typename Test>
    bool told (AudioDeviceId device, Test test) const
    {
        // Looks at what the notices carried, not at what the service reads now, so a value that
        // was told and then replaced still counts.
        return std::any_of (values.begin(), values.end(), [&] (const auto& v) { return v.device == device && test (v); });
    }

    long rateChanges (AudioDeviceId device) const
    {
        // Counts from no rate at all, so the first rate told is a change too. Notices of 96000,
        // 96000, 44100 give 2; a return to 96000 between the echoes would add more.
        long changes = 0;
        std::optional<double> last;

        for (const auto& v : values)
            if (v.device == device && v.sampleRate != std::exchange (last, v.sampleRate))
                ++changes;

        return changes;
    }
};

std::shared_ptr<Heard> listen (AudioService& audio)
{
    auto heard = std::make_shared<Heard>();
    audio.setDevicesListener ([heard] { ++heard->deviceLists; });
    audio.setValuesListener ([heard] (const AudioDeviceValues& values) { heard->values.push_back (values); });
    return heard;
}

/** The node's linear channel volumes as PipeWire holds them. */
std::vector<float> nodeVolumes (const PipeWireDesktop& desktop, const std::string& nodeName)
{
    // pw-dump prints every object as JSON. Objects lacking one of these properties yield void
    // values whose text is empty, so they do not match and need no checks of their own.
    const auto dump = juce::JSON::parse (juce::String (desktop.run ({ "pw-dump" })));

    if (auto* objects = dump.getArray())
        for (const auto& object : *objects)
            if (object["info"]["props"]["node.name"].toString() == juce::String (nodeName))
                if (auto* props = object["info"]["params"]["Props"].getArray(); props != nullptr && ! props->isEmpty())
                    if (auto* volumes = (*props)[0]["channelVolumes"].getArray())
                    {
                        std::vector<float> linear;

                        for (const auto& v : *volumes)
                            linear.push_back ((float) (double) v);

                        return linear;
                    }

    // Reached when the node is missing or has no channel volumes yet; callers poll until the size
    // is 2.
    return {};
}

std::string forceRate (const PipeWireDesktop& desktop)
{
    const auto listing = desktop.run ({ "pw-metadata", "-n", "settings", "0", "clock.force-rate" });
    // The marker is 7 characters long. For value:'96000' the number starts 7 after the match and
    // the closing quote lies at 12, so 12 - 7 = 5 characters are taken.
    const auto at = listing.find ("value:'");
    // An empty string means that there is no such entry, which differs from "0", an entry that
    // forces nothing.
    return at == std::string::npos ? std::string() : listing.substr (at + 7, listing.find ('\'', at + 7) - at - 7);
}

class PipeWireAudioServiceTest : public testing::Test
{
protected:
    // A failed assertion in here keeps the test body from running, so the tests may rely on a
    // service and on a valid id.
    void SetUp() override
    {
        ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
        service = std::make_unique<linuxhost::PipeWireAudioService>();
        ASSERT_TRUE (eventually ([&] { return find (*service) != 0; }));
        ostrel = find (*service);
    }

    // Declared before the service so that it is destroyed after it: the service can still release
    // what it holds in PipeWire.
    PipeWireDesktop desktop;
    std::unique_ptr<linuxhost::PipeWireAudioService> service;
    AudioDeviceId ostrel = 0;
};

TEST_F (PipeWireAudioServiceTest, TheInterfacesNodesAreOneDeviceBesideTheDecoyAndKeepTheirIdWhenTheyReturn)
{
    const auto decoy = findDevice (*service, "Another Maker");
    ASSERT_TRUE (decoy.has_value()) << "the decoy is listed under its own maker";
    EXPECT_FALSE (decoy->hasInput) << "a lone sink has no input";
    EXPECT_TRUE (decoy->hasOutput);
    EXPECT_EQ (findDevice (*service)->uid, "ostrel") << "the sink and source of one node.group are one device, named by the group";

    const auto heard = listen (*service);
    // The service stays alive throughout, since it is what has to remember the id for the
    // interface's return.
    desktop.unplugInterface();
    // Its nodes go one by one: with one of them gone the device no longer has both directions, but is
    // still listed until the other has gone too.
    const auto listed = [&] { const auto all = service->devices(); return std::any_of (all.begin(), all.end(), [&] (const auto& d) { return d.id == ostrel; }); };
    ASSERT_TRUE (eventually ([&] { return ! listed(); }));
    EXPECT_TRUE (eventually ([&] { return heard->deviceLists > 0; }));
    EXPECT_EQ (rate (*service, ostrel), std::nullopt) << "a removed device's reads fail";

    desktop.plugInterface();
    ASSERT_TRUE (eventually ([&] { return find (*service) != 0; }));
    EXPECT_EQ (find (*service), ostrel);
}

TEST_F (PipeWireAudioServiceTest, VolumeIsTheNodesLinearChannelVolumeInDecibelsBothWays)
{
    // The device may be listed before its volumes are known, so listing alone is not enough to
    // write a channel.
    ASSERT_TRUE (eventually ([&] { return volumes (*service, ostrel).size() == 2; }));

    ASSERT_TRUE (service->setOutputVolume (ostrel, 0, -6.0f));
    ASSERT_TRUE (service->setOutputVolume (ostrel, 1, -20.0f));
    EXPECT_FLOAT_EQ (volumes (*service, ostrel)[0], -6.0f) << "shown as written at once";

    std::vector<float> linear;
    // -20 dB is 0.1 linear, so a second channel below 0.2 shows that the later of the two writes
    // has arrived. Only then are both compared closely.
    ASSERT_TRUE (eventually ([&] { return (linear = nodeVolumes (desktop, PipeWireDesktop::sinkName)).size() == 2 && linear[1] < 0.2f; }));
    EXPECT_NEAR (linear[0], std::pow (10.0f, -6.0f / 20.0f), 1e-5);
    EXPECT_NEAR (linear[1], 0.1f, 1e-5);

    // pactl's percentages are the desktop's cubic scale: 50 % is 0.125 linear.
    const auto heard = listen (*service);
    desktop.run ({ "pactl", "set-sink-volume", PipeWireDesktop::sinkName, "50%" });
    // 0.5 cubed is 0.125, and 20 * log10(0.125) is about -18.06 dB.
    const auto fiftyPercent = 20.0f * std::log10 (0.125f);
    // Makes a test for one level that serves both the notice and a direct read. The size is
    // checked first, so a notice without volumes fails it instead of being indexed.
    const auto bothAt = [] (float dB) { return [dB] (const AudioDeviceValues& v)
                                        { return v.outputVolumes.size() == 2 && std::abs (v.outputVolumes[0] - dB) < 0.01f && std::abs (v.outputVolumes[1] - dB) < 0.01f; }; };
    EXPECT_TRUE (eventually ([&] { return heard->told (ostrel, bothAt (fiftyPercent)); })) << "the notice carries the new volumes";
    EXPECT_TRUE (bothAt (fiftyPercent) (*service->values (ostrel)));
    // Channels count from 0, so 2 is one past the stereo pair.
    EXPECT_FALSE (service->setOutputVolume (ostrel, 2, -6.0f)) << "a third channel";
}

TEST_F (PipeWireAudioServiceTest, WritesOfAlternatingChannelsEachReachPipeWireWithoutUndoingTheOther)
{
    ASSERT_TRUE (eventually ([&] { return volumes (*service, ostrel).size() == 2; }));

    // Each write built from what the service shows: from a value older than the other channel's last
    // write, it would carry that older value back to PipeWire.
    std::array<float, 2> written {};

    for (int step = 0; step < 100; ++step)
    {
        const auto channel = (std::size_t) (step % 2);
        // Steps 0 to 3 give -3, -15, -27 and -39 dB, always within -3 to -45. Two steps on, the
        // value differs, so each write changes its channel. The last ones are -9 dB on channel 0
        // and -21 dB on channel 1.
        written[channel] = -3.0f * (float) (1 + (step * 4) % 15);
        ASSERT_TRUE (service->setOutputVolume (ostrel, channel, written[channel]));
        // Waits of 0 to 9 ms let PipeWire's echoes fall at different points between the writes,
        // including after the next one.
        dispatchFor (step % 10);
    }

    std::vector<float> linear;
    // Compared in decibels, so the tolerance of 0.01 is equally strict for both channels. An older
    // value carried back by the final write would stay and keep this from coming true.
    EXPECT_TRUE (eventually ([&] { return (linear = nodeVolumes (desktop, PipeWireDesktop::sinkName)).size() == 2
                                          && std::abs (20.0f * std::log10 (linear[0]) - written[0]) < 0.01f
                                          && std::abs (20.0f * std::log10 (linear[1]) - written[1]) < 0.01f; }))
        << "PipeWire holds " << testing::PrintToString (linear) << ", written " << testing::PrintToString (written) << " dB";
}

TEST_F (PipeWireAudioServiceTest, MuteIsOnePerNodeBothWays)
{
    // As with the volumes, the mute state may come later than the device itself.
    ASSERT_TRUE (eventually ([&] { return mute (*service, ostrel).has_value(); }));

    ASSERT_TRUE (service->setOutputMute (ostrel, true));
    EXPECT_TRUE (eventually ([&] { return desktop.sinkField ("Mute") == "yes"; }));
    EXPECT_EQ (mute (*service, ostrel), true);

    const auto heard = listen (*service);
    desktop.run ({ "pactl", "set-sink-mute", PipeWireDesktop::sinkName, "0" });
    // The notice of the panel's own write may still be on its way: the other program's change is the
    // one that reads unmuted.
    EXPECT_TRUE (eventually ([&] { return heard->told (ostrel, [] (const auto& v) { return v.outputMute == false; }) && mute (*service, ostrel) == false; }));
}

TEST_F (PipeWireAudioServiceTest, RateIsForcedOnTheGraphReportedAsAskedAndRefusedWhenNotOffered)
{
    ASSERT_TRUE (eventually ([&] { return rate (*service, ostrel).has_value(); }));
    EXPECT_EQ (rate (*service, ostrel), 48000.0) << "Debian's desktop default";

    // A stream keeps the sink running, so its format shows what the graph runs at.
    const auto player = desktop.folder() + "/player";
    // The shell leaves pw-cat in the background and writes down its process id, so this call
    // returns while the silence from /dev/zero goes on playing.
    std::system (("pw-cat -p --target " + std::string (PipeWireDesktop::sinkName) + " --rate 48000 --channels 2 --format s16 - </dev/zero >/dev/null 2>&1 & echo $! >" + player).c_str());

    ASSERT_TRUE (service->setSampleRate (ostrel, 96000.0));
    EXPECT_EQ (rate (*service, ostrel), 96000.0) << "reports what it asked for at once";
    EXPECT_EQ (rate (*service, find (*service, "Another Maker")), 96000.0) << "the rate is the whole graph's";
    // This shows only that the setting was stored; the next check, on the sink's own format, shows
    // that the graph really changed over.
    EXPECT_TRUE (eventually ([&] { return forceRate (desktop) == "96000"; }));
    EXPECT_TRUE (eventually ([&] { return desktop.run ({ "pw-dump", PipeWireDesktop::sinkName }).find ("\"rate\": 96000") != std::string::npos; }));
    std::system (("kill $(cat " + player + ")").c_str());

    // An odd rate, a common one that is not offered, a negative one, and NaN, which compares false
    // with everything and so slips through a check written as "too low or too high". Each must
    // leave the rate as it was.
    for (const double refused : { 12345.0, 32000.0, -1.0, std::nan ("") })
    {
        EXPECT_FALSE (service->setSampleRate (ostrel, refused)) << refused;
        EXPECT_EQ (rate (*service, ostrel), 96000.0);
    }

    // Another program forcing a rate: told, and read as that rate.
    ASSERT_TRUE (eventually ([&] { return forceRate (desktop) == "96000"; }));
    // Lets the echo of the service's own write pass before listening starts.
    dispatchFor (100);
    const auto heard = listen (*service);
    desktop.run ({ "pw-metadata", "-n", "settings", "0", "clock.force-rate", "88200" });
    EXPECT_TRUE (eventually ([&] { return heard->told (ostrel, [] (const auto& v) { return v.sampleRate == 88200.0; }) && rate (*service, ostrel) == 88200.0; }));
}

TEST_F (PipeWireAudioServiceTest, ARateWrittenBeforeTheLastOneCameBackIsNeverShownAgain)
{
    ASSERT_TRUE (eventually ([&] { return rate (*service, ostrel).has_value(); }));
    dispatchFor (100); // the device's coming, told before this test listens
    const auto heard = listen (*service);

    // No dispatch between the two writes, so the echo of 96000 can come back when 44100 is already
    // the rate asked for.
    ASSERT_TRUE (service->setSampleRate (ostrel, 96000.0));
    ASSERT_TRUE (service->setSampleRate (ostrel, 44100.0));
    ASSERT_TRUE (eventually ([&] { return forceRate (desktop) == "44100"; }));
    // The setting already reads 44100, but its echoes may still be on their way to the service; a
    // late one has to be counted.
    dispatchFor ((int) withSlack (200));

    EXPECT_EQ (rate (*service, ostrel), 44100.0);
    EXPECT_EQ (heard->rateChanges (ostrel), 2) << "48 kHz to 96 kHz to 44.1 kHz, without going back to 96 kHz between the echoes";
}

TEST_F (PipeWireAudioServiceTest, TheForcedRateIsReleasedWhenTheInterfaceGoesOrTheServiceEnds)
{
    ASSERT_TRUE (eventually ([&] { return rate (*service, ostrel).has_value(); }));
    ASSERT_TRUE (service->setSampleRate (ostrel, 96000.0));
    ASSERT_TRUE (eventually ([&] { return forceRate (desktop) == "96000"; }));

    desktop.unplugInterface();
    // In PipeWire a forced rate of 0 means that none is forced, so the graph may choose again.
    EXPECT_TRUE (eventually ([&] { return forceRate (desktop) == "0"; }));

    desktop.plugInterface();
    ASSERT_TRUE (eventually ([&] { return find (*service) != 0; }));
    // A rate not used before, so the wait below cannot be met by something left from the first
    // half.
    ASSERT_TRUE (service->setSampleRate (ostrel, 176400.0));
    ASSERT_TRUE (eventually ([&] { return forceRate (desktop) == "176400"; }));
    service.reset();
    // Read once, without waiting: the destructor must not return before PipeWire has taken the
    // release.
    EXPECT_EQ (forceRate (desktop), "0") << "released before the service is gone";
}

TEST_F (PipeWireAudioServiceTest, NoticesComeOnTheMessageThreadWhereTheListenerMayReadAndWrite)
{
    // As the panel's listener does: it reads, and writes a rate the other device took, while PipeWire
    // keeps reporting. A notice told under a lock of the service or of PipeWire's loop would deadlock.
    struct Shared
    {
        int calls = 0;
        bool onMessageThread = true;
    };
    // Shared so that the listener keeps the counters alive even if it is called after this test's
    // locals are gone.
    const auto shared = std::make_shared<Shared>();
    auto& audio = *service;
    const auto device = ostrel;

    audio.setValuesListener ([shared, &audio, device] (const AudioDeviceValues& told)
                             {
                                 shared->onMessageThread = shared->onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                                 // Counts the notices of every device, so the interface may get
                                 // fewer than six writes.
                                 const int call = shared->calls++;
                                 // The value is not needed; what matters is that a read from
                                 // within a notice returns at all.
                                 audio.values (device);
                                 // Each mute write can cause another notice, so without the limit
                                 // the listener would keep itself going. Even calls mute and odd
                                 // ones unmute.
                                 if (told.device == device && call < 6)
                                     audio.setOutputMute (device, call % 2 == 0);
                             });

    // Ten volumes from 30 % to 39 %, each set by another program while the listener is writing
    // mutes.
    for (int i = 0; i < 10; ++i)
        desktop.run ({ "pactl", "set-sink-volume", PipeWireDesktop::sinkName, std::to_string (30 + i) + "%" });

    EXPECT_TRUE (eventually ([&] { return shared->calls >= 10; }));
    // The last one has to win: 0.39 cubed is about 0.0593, or -24.5 dB. A mute write that carried
    // an old volume along would spoil it.
    EXPECT_TRUE (eventually ([&] { return std::abs (volumes (*service, ostrel).at (0) - 20.0f * std::log10 (std::pow (0.39f, 3.0f))) < 0.01f; }));
    EXPECT_TRUE (shared->onMessageThread);
}

TEST_F (PipeWireAudioServiceTest, WithoutPipeWireReadsFailQuietlyAndARestartedOneIsFoundAgain)
{
    // Set once, before the stop: the listener has to survive the loss of PipeWire and hear the
    // device return.
    const auto heard = listen (*service);

    desktop.stop();
    // Once the list is empty the service has noticed the loss, so the failures checked next come
    // from that state.
    ASSERT_TRUE (eventually ([&] { return service->devices().empty(); }));
    EXPECT_EQ (rate (*service, ostrel), std::nullopt);
    EXPECT_FALSE (service->setSampleRate (ostrel, 96000.0));

    // Without this, a notice from before the stop could satisfy the check for a whole one further
    // down.
    heard->values.clear();
    desktop.start();
    ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
    ASSERT_TRUE (eventually ([&] { return find (*service) != 0; }, 10000));
    EXPECT_EQ (find (*service), ostrel) << "the same device keeps its id";
    EXPECT_TRUE (eventually ([&] { return heard->told (ostrel, [] (const auto& v) { return v.sampleRate == 48000.0 && v.outputVolumes.size() == 2; }); }))
        << "the device that came back is told whole";
    // The default rate, so the 96000 refused while PipeWire was away was not kept and applied
    // later.
    EXPECT_EQ (rate (*service, ostrel), 48000.0);
}

/** How often the named thread of this process has been switched to, so far; nothing when there is no
    such thread. */
std::optional<long> contextSwitches (const std::string& threadName)
{
    // Linux gives each thread of the process a folder here, with its name in comm and its counters
    // in status. A name is cut to 15 characters there, and "ostrel-pipewire" just fits.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getChildFile ("comm").loadFileAsString().trim() != juce::String (threadName))
            continue;

        long switches = 0;
        // Two lines match, the voluntary and the nonvoluntary switches, and both are added: 40 and
        // 2 give 42.
        for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
            if (line.contains ("ctxt_switches:"))
                switches += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        return switches;
    }
    return std::nullopt;
}

TEST (PipeWireAudioServiceStartTest, APipeWireStartedAfterTheServiceIsFoundAndUntilThenItsThreadSleeps)
{
    // Created and ended inside the block, while the desktop it is connected to still exists.
    std::unique_ptr<linuxhost::PipeWireAudioService> service;
    {
        // The service sees this desktop's empty runtime folder before anything runs there.
        PipeWireDesktop desktop;
        ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
        // Started and stopped again, so the desktop's folder is in place but nothing is running in
        // it when the service looks.
        desktop.stop();
        service = std::make_unique<linuxhost::PipeWireAudioService>();
        // Time for the service's first attempt to fail and its thread to settle, so that its start
        // is not counted below.
        dispatchFor (300);
        EXPECT_TRUE (service->devices().empty());

        // Nothing tries again and again: the connection's thread waits for PipeWire's socket.
        const auto before = contextSwitches ("ostrel-pipewire");
        // Also protects the reads of before further down, which need a value.
        ASSERT_TRUE (before.has_value()) << "no thread of that name";
        dispatchFor (2000);
        // A sleeping thread is hardly switched to in two seconds; one that tried again every 100
        // ms would reach about 20. Two are allowed for chance wake-ups.
        EXPECT_LE (*contextSwitches ("ostrel-pipewire") - *before, 2);

        desktop.start();
        ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
        // The same service object has to find it, without being created anew or called.
        EXPECT_TRUE (eventually ([&] { return find (*service) != 0; }, 10000));
        service.reset();
    }
}
} // namespace
