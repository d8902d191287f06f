#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "PipeWireDesktop.h"
#include "identity/OstrelIdentity.h"
#include "host/linux/PipeWireAudioService.h"
#include "support/Dispatch.h"

// The PipeWire audio service against a real PipeWire desktop started for each test.

namespace
{
using namespace platform;
using Clock = std::chrono::steady_clock;

template <typename Condition>
bool eventually (Condition condition, int milliseconds = 5000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds ((int) withSlack (milliseconds));

    while (! condition())
    {
        if (Clock::now() > deadline)
            return condition();

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

std::vector<AudioObjectId> deviceList (AudioProperties& audio)
{
    const PropertyAddress address { audio::devices, audio::scopeGlobal, audio::elementMain };
    std::uint32_t size = 0;

    if (audio.getDataSize (systemAudioObject, address, size) != audioSuccess)
        return {};

    std::vector<AudioObjectId> ids (size / sizeof (AudioObjectId));
    audio.getData (systemAudioObject, address, size, ids.data());
    return ids;
}

/** The device of that name and maker that has streams in the scope, else 0. */
AudioObjectId find (AudioProperties& audio, std::uint32_t scope, const std::string& maker = ostrelManufacturer)
{
    for (auto id : deviceList (audio))
    {
        std::string name, manufacturer;
        std::uint32_t streams[4] = {};
        std::uint32_t size = sizeof (streams);
        audio.getText (id, { audio::name, scope, 0 }, name);
        audio.getText (id, { audio::manufacturer, scope, 0 }, manufacturer);

        if (name == ostrelProductName && manufacturer == maker && audio.getData (id, { audio::streamConfiguration, scope, 0 }, size, streams) == audioSuccess
            && streams[0] > 0)
            return id;
    }

    return 0;
}

template <typename Value>
std::optional<Value> read (AudioProperties& audio, AudioObjectId id, PropertyAddress address)
{
    Value value {};
    std::uint32_t size = sizeof (value);

    if (audio.getData (id, address, size, &value) != audioSuccess)
        return std::nullopt;

    return value;
}

template <typename Value>
int write (AudioProperties& audio, AudioObjectId id, PropertyAddress address, Value value)
{
    return audio.setData (id, address, sizeof (value), &value);
}

const PropertyAddress rateAddress { audio::nominalSampleRate, audio::wildcard, 0 };
PropertyAddress volumeAddress (std::uint32_t element) { return { audio::volumeDecibels, audio::scopeOutput, element }; }
PropertyAddress muteAddress (std::uint32_t element) { return { audio::mute, audio::scopeOutput, element }; }

/** The addresses a listener heard. Shared with the listener, which the service may call until it ends. */
struct Heard : std::enable_shared_from_this<Heard>
{
    std::mutex lock;
    std::vector<PropertyAddress> addresses;

    bool has (std::uint32_t selector)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return std::any_of (addresses.begin(), addresses.end(), [&] (const auto& a) { return a.selector == selector; });
    }

    long count (std::uint32_t selector)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return std::count_if (addresses.begin(), addresses.end(), [&] (const auto& a) { return a.selector == selector; });
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard (lock);
        addresses.clear();
    }

    PropertyListener listener()
    {
        return [self = shared_from_this()] (AudioObjectId, const std::vector<PropertyAddress>& heard)
        {
            const std::lock_guard<std::mutex> guard (self->lock);
            self->addresses.insert (self->addresses.end(), heard.begin(), heard.end());
        };
    }
};

/** The node's linear channel volumes as PipeWire holds them. */
std::vector<float> nodeVolumes (const PipeWireDesktop& desktop, const std::string& nodeName)
{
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

    return {};
}

std::string forceRate (const PipeWireDesktop& desktop)
{
    const auto listing = desktop.run ({ "pw-metadata", "-n", "settings", "0", "clock.force-rate" });
    const auto at = listing.find ("value:'");
    return at == std::string::npos ? std::string() : listing.substr (at + 7, listing.find ('\'', at + 7) - at - 7);
}

class PipeWireAudioServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
        service = std::make_unique<linuxhost::PipeWireAudioService>();
        ASSERT_TRUE (eventually ([&] { return find (*service, audio::scopeOutput) != 0 && find (*service, audio::scopeInput) != 0; }));
        output = find (*service, audio::scopeOutput);
        input = find (*service, audio::scopeInput);
    }

    PipeWireDesktop desktop;
    std::unique_ptr<linuxhost::PipeWireAudioService> service;
    AudioObjectId output = 0, input = 0;
};

TEST_F (PipeWireAudioServiceTest, TheInterfacesNodesAreDevicesBesideTheDecoyAndKeepTheirIdsWhenTheyReturn)
{
    const auto decoy = find (*service, audio::scopeOutput, "Another Maker");
    EXPECT_NE (decoy, 0u) << "the decoy is listed under its own maker";
    EXPECT_EQ (output, input) << "the sink and source of one node.group are one device";

    std::string uid;
    EXPECT_EQ (service->getText (output, { audio::deviceUid, audio::scopeOutput, 0 }, uid), audioSuccess);
    EXPECT_EQ (uid, "ostrel") << "the group's name";

    for (const auto scope : { audio::scopeOutput, audio::scopeInput })
    {
        std::uint32_t streams[3] = {};
        std::uint32_t size = sizeof (streams);
        ASSERT_EQ (service->getData (output, { audio::streamConfiguration, scope, 0 }, size, streams), audioSuccess);
        EXPECT_EQ (size, 8u);
        EXPECT_EQ (streams[0], 1u);
        EXPECT_EQ (streams[1], 2u);
    }

    std::uint32_t streams[3] = {};
    std::uint32_t size = sizeof (streams);
    ASSERT_EQ (service->getData (decoy, { audio::streamConfiguration, audio::scopeInput, 0 }, size, streams), audioSuccess);
    EXPECT_EQ (streams[0], 0u) << "a lone sink has no input streams";

    const auto heard = std::make_shared<Heard>();
    ASSERT_EQ (service->addListener (systemAudioObject, { audio::devices, audio::scopeGlobal, 0 }, heard->listener()), audioSuccess);
    desktop.unplugInterface();
    ASSERT_TRUE (eventually ([&] { return find (*service, audio::scopeOutput) == 0; }));
    EXPECT_TRUE (eventually ([&] { return heard->has (audio::devices); }));
    EXPECT_EQ (read<double> (*service, output, rateAddress), std::nullopt) << "a removed device's reads fail";

    desktop.plugInterface();
    ASSERT_TRUE (eventually ([&] { return find (*service, audio::scopeOutput) != 0 && find (*service, audio::scopeInput) != 0; }));
    EXPECT_EQ (find (*service, audio::scopeOutput), output);
    EXPECT_EQ (find (*service, audio::scopeInput), input);
}

TEST_F (PipeWireAudioServiceTest, VolumeIsTheNodesLinearChannelVolumeInDecibelsBothWays)
{
    ASSERT_TRUE (eventually ([&] { return read<float> (*service, output, volumeAddress (1)).has_value(); }));

    ASSERT_EQ (write (*service, output, volumeAddress (1), -6.0f), audioSuccess);
    ASSERT_EQ (write (*service, output, volumeAddress (2), -20.0f), audioSuccess);
    EXPECT_FLOAT_EQ (*read<float> (*service, output, volumeAddress (1)), -6.0f) << "shown as written at once";

    std::vector<float> linear;
    ASSERT_TRUE (eventually ([&] { return (linear = nodeVolumes (desktop, PipeWireDesktop::sinkName)).size() == 2 && linear[1] < 0.2f; }));
    EXPECT_NEAR (linear[0], std::pow (10.0f, -6.0f / 20.0f), 1e-5);
    EXPECT_NEAR (linear[1], 0.1f, 1e-5);

    // pactl's percentages are the desktop's cubic scale: 50 % is 0.125 linear.
    const auto heard = std::make_shared<Heard>();
    ASSERT_EQ (service->addListener (output, { audio::wildcard, audio::wildcard, audio::elementWildcard }, heard->listener()), audioSuccess);
    desktop.run ({ "pactl", "set-sink-volume", PipeWireDesktop::sinkName, "50%" });
    ASSERT_TRUE (eventually ([&] { return heard->has (audio::volumeScalar); }));
    EXPECT_NEAR (*read<float> (*service, output, volumeAddress (1)), 20.0f * std::log10 (0.125f), 0.01f);
    EXPECT_NEAR (*read<float> (*service, output, volumeAddress (2)), 20.0f * std::log10 (0.125f), 0.01f);
    EXPECT_NEAR (*read<float> (*service, output, { audio::volumeScalar, audio::scopeOutput, 1 }), 0.125f, 1e-4);

    for (const std::uint32_t element : { 0u, 3u })
    {
        float untouched = 5;
        std::uint32_t size = sizeof (untouched);
        EXPECT_NE (service->getData (output, volumeAddress (element), size, &untouched), audioSuccess) << element;
        EXPECT_EQ (untouched, 5.0f);
    }
}

TEST_F (PipeWireAudioServiceTest, MuteIsOnePerNodeThroughEveryElement)
{
    ASSERT_TRUE (eventually ([&] { return read<std::uint32_t> (*service, output, muteAddress (0)).has_value(); }));

    ASSERT_EQ (write (*service, output, muteAddress (1), std::uint32_t (1)), audioSuccess);
    EXPECT_TRUE (eventually ([&] { return desktop.sinkField ("Mute") == "yes"; }));

    for (const std::uint32_t element : { 0u, 1u, 2u })
        EXPECT_EQ (read<std::uint32_t> (*service, output, muteAddress (element)), 1u) << element;

    const auto heard = std::make_shared<Heard>();
    ASSERT_EQ (service->addListener (output, { audio::mute, audio::scopeOutput, audio::elementWildcard }, heard->listener()), audioSuccess);
    desktop.run ({ "pactl", "set-sink-mute", PipeWireDesktop::sinkName, "0" });
    ASSERT_TRUE (eventually ([&] { return heard->has (audio::mute); }));
    EXPECT_EQ (read<std::uint32_t> (*service, output, muteAddress (2)), 0u);
}

TEST_F (PipeWireAudioServiceTest, RateIsForcedOnTheGraphReportedAsAskedAndRefusedWhenNotOffered)
{
    ASSERT_TRUE (eventually ([&] { return read<double> (*service, output, rateAddress).has_value(); }));
    EXPECT_EQ (read<double> (*service, output, rateAddress), 48000.0) << "Debian's desktop default";

    // A stream keeps the sink running, so its format shows what the graph runs at.
    const auto player = desktop.folder() + "/player";
    std::system (("pw-cat -p --target " + std::string (PipeWireDesktop::sinkName) + " --rate 48000 --channels 2 --format s16 - </dev/zero >/dev/null 2>&1 & echo $! >" + player).c_str());

    ASSERT_EQ (write (*service, output, rateAddress, 96000.0), audioSuccess);
    EXPECT_EQ (read<double> (*service, output, rateAddress), 96000.0) << "reports what it asked for at once";
    EXPECT_EQ (read<double> (*service, find (*service, audio::scopeOutput, "Another Maker"), rateAddress), 96000.0)
        << "the rate is the whole graph's";
    EXPECT_TRUE (eventually ([&] { return forceRate (desktop) == "96000"; }));
    EXPECT_TRUE (eventually ([&] { return desktop.run ({ "pw-dump", PipeWireDesktop::sinkName }).find ("\"rate\": 96000") != std::string::npos; }));
    std::system (("kill $(cat " + player + ")").c_str());

    for (const double refused : { 12345.0, 32000.0, -1.0, std::nan ("") })
    {
        EXPECT_EQ (write (*service, output, rateAddress, refused), audioUnsupported) << refused;
        EXPECT_EQ (read<double> (*service, output, rateAddress), 96000.0);
    }

    const auto format = StreamFormat::pcm16Stereo (44100);
    EXPECT_EQ (write (*service, output, { audio::physicalFormat, audio::wildcard, 0 }, format), audioSuccess);
    EXPECT_EQ (read<double> (*service, output, rateAddress), 44100.0);

    const auto heard = std::make_shared<Heard>();
    ASSERT_EQ (service->addListener (input, { audio::nominalSampleRate, audio::wildcard, 0 }, heard->listener()), audioSuccess);
    desktop.run ({ "pw-metadata", "-n", "settings", "0", "clock.force-rate", "88200" });
    ASSERT_TRUE (eventually ([&] { return heard->has (audio::nominalSampleRate); }));
    EXPECT_EQ (read<double> (*service, input, rateAddress), 88200.0);
}

TEST_F (PipeWireAudioServiceTest, ARateWrittenBeforeTheLastOneCameBackIsNeverShownAgain)
{
    ASSERT_TRUE (eventually ([&] { return read<double> (*service, output, rateAddress).has_value(); }));
    const auto heard = std::make_shared<Heard>();
    ASSERT_EQ (service->addListener (output, { audio::nominalSampleRate, audio::wildcard, 0 }, heard->listener()), audioSuccess);

    ASSERT_EQ (write (*service, output, rateAddress, 96000.0), audioSuccess);
    ASSERT_EQ (write (*service, output, rateAddress, 44100.0), audioSuccess);
    ASSERT_TRUE (eventually ([&] { return forceRate (desktop) == "44100"; }));
    std::this_thread::sleep_for (std::chrono::milliseconds ((int) withSlack (200)));

    EXPECT_EQ (read<double> (*service, output, rateAddress), 44100.0);
    EXPECT_EQ (heard->count (audio::nominalSampleRate), 2) << "48 kHz to 96 kHz to 44.1 kHz, without going back to 96 kHz between the echoes";
}

TEST_F (PipeWireAudioServiceTest, TheForcedRateIsReleasedWhenTheInterfaceGoesOrTheServiceEnds)
{
    ASSERT_TRUE (eventually ([&] { return read<double> (*service, output, rateAddress).has_value(); }));
    ASSERT_EQ (write (*service, output, rateAddress, 96000.0), audioSuccess);
    ASSERT_TRUE (eventually ([&] { return forceRate (desktop) == "96000"; }));

    desktop.unplugInterface();
    EXPECT_TRUE (eventually ([&] { return forceRate (desktop) == "0"; }));

    desktop.plugInterface();
    ASSERT_TRUE (eventually ([&] { return find (*service, audio::scopeOutput) != 0; }));
    ASSERT_EQ (write (*service, output, rateAddress, 176400.0), audioSuccess);
    ASSERT_TRUE (eventually ([&] { return forceRate (desktop) == "176400"; }));
    service.reset();
    EXPECT_EQ (forceRate (desktop), "0") << "released before the service is gone";
}

TEST_F (PipeWireAudioServiceTest, ListenersMayReadAndWriteWhileTheServiceIsBusy)
{
    // As the panel's listener does: it waits for another thread (the message thread), which reads and
    // writes meanwhile. Under a lock of the service or of PipeWire's loop, that would never end.
    struct Shared
    {
        std::atomic<int> calls { 0 };
        std::atomic<bool> onOwnThread { true };
    };
    const auto shared = std::make_shared<Shared>();
    auto& audio = *service;

    ASSERT_EQ (service->addListener (output, { audio::wildcard, audio::wildcard, audio::elementWildcard },
                                     [shared, &audio] (AudioObjectId id, const std::vector<PropertyAddress>&)
                                     {
                                         char name[16] = {};
                                         pthread_getname_np (pthread_self(), name, sizeof (name));
                                         shared->onOwnThread = shared->onOwnThread && std::string (name) == "ostrel-audio";
                                         const int call = shared->calls++;
                                         std::thread messageThread ([&]
                                                                    {
                                                                        read<float> (audio, id, volumeAddress (1));
                                                                        if (call < 6)
                                                                            write (audio, id, muteAddress (0), std::uint32_t (call % 2 == 0));
                                                                    });
                                         messageThread.join();
                                     }),
               audioSuccess);

    for (int i = 0; i < 10; ++i)
        desktop.run ({ "pactl", "set-sink-volume", PipeWireDesktop::sinkName, std::to_string (30 + i) + "%" });

    EXPECT_TRUE (eventually ([&] { return shared->calls >= 10; }));
    EXPECT_TRUE (eventually ([&] { return std::abs (*read<float> (*service, output, volumeAddress (1)) - 20.0f * std::log10 (std::pow (0.39f, 3.0f))) < 0.01f; }));
    EXPECT_TRUE (shared->onOwnThread) << "called on the service's notification thread, not PipeWire's";
}

TEST_F (PipeWireAudioServiceTest, WithoutPipeWireReadsFailQuietlyAndARestartedOneIsFoundAgain)
{
    const auto heard = std::make_shared<Heard>();
    ASSERT_EQ (service->addListener (output, { audio::wildcard, audio::wildcard, audio::elementWildcard }, heard->listener()), audioSuccess);

    desktop.stop();
    ASSERT_TRUE (eventually ([&] { return deviceList (*service).empty(); }));
    double untouched = 1.5;
    std::uint32_t size = sizeof (untouched);
    EXPECT_EQ (service->getData (output, rateAddress, size, &untouched), audioUnknownObject);
    EXPECT_EQ (untouched, 1.5);
    EXPECT_NE (write (*service, output, rateAddress, 96000.0), audioSuccess);

    heard->clear();
    desktop.start();
    ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
    ASSERT_TRUE (eventually ([&] { return find (*service, audio::scopeOutput) != 0; }, 10000));
    EXPECT_EQ (find (*service, audio::scopeOutput), output) << "the same device keeps its id";
    EXPECT_TRUE (eventually ([&] { return heard->has (audio::nominalSampleRate) && heard->has (audio::volumeDecibels); }));
    EXPECT_EQ (read<double> (*service, output, rateAddress), 48000.0);
}

TEST (PipeWireAudioServiceStartTest, APipeWireStartedAfterTheServiceIsFound)
{
    std::unique_ptr<linuxhost::PipeWireAudioService> service;
    {
        // The service sees this desktop's empty runtime folder before anything runs there.
        PipeWireDesktop desktop;
        ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
        desktop.stop();
        service = std::make_unique<linuxhost::PipeWireAudioService>();
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        EXPECT_TRUE (deviceList (*service).empty());

        desktop.start();
        ASSERT_TRUE (desktop.ready()) << desktop.whyNotReady();
        EXPECT_TRUE (eventually ([&] { return find (*service, audio::scopeOutput) != 0; }, 10000));
        service.reset();
    }
}
} // namespace
