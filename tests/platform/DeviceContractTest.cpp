#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "device/ControlReport.h"
#include "device/HidLink.h"
#include "platform/Platform.h"
#include "platform/PlatformContract.h"
#include "platform/RunLoop.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

// HID, USB presence and power: what the device logic relies on, run against every device backend.

namespace
{
using namespace contract;
using namespace platform;
using Clock = std::chrono::steady_clock;

/** A HID manager on the main loop that records what it reports. */
struct WatchedManager
{
    std::unique_ptr<HidManager> manager;
    std::vector<HidDeviceRef> matched, removed;

    WatchedManager (DeviceBackend& backend, std::vector<HidMatch> criteria)
        : manager (backend.createHidManager())
    {
        manager->setMatching (std::move (criteria));
        manager->setDeviceMatchingCallback ([this] (int result, HidDeviceRef device) { if (result == hidSuccess) matched.push_back (device); });
        manager->setDeviceRemovalCallback ([this] (int result, HidDeviceRef device) { if (result == hidSuccess) removed.push_back (device); });
        manager->schedule (RunLoop::main());
        manager->open();
    }

    HidDeviceRef ostrel() const
    {
        for (const auto& device : matched)
            if (device->intProperty (hidVendorIdKey) == ostrelVendorId && device->intProperty (hidProductIdKey) == ostrelProductId)
                return device;

        return nullptr;
    }
};

const ControlReport::Bytes statusRequest = ControlReport::statusRequest();

/** A backend's devices as the system in use, for the device logic, which asks the system for them and
    uses no host audio (this system has none). Installed for its lifetime. */
class InstalledDevices : public Platform
{
public:
    explicit InstalledDevices (DeviceBackend& devices) : backend (devices) {}

    static std::unique_ptr<Platform> install (DeviceBackend& devices) { return Platform::install (std::make_unique<InstalledDevices> (devices)); }

    std::unique_ptr<HidManager> createHidManager() override { return backend.createHidManager(); }
    UsbPresence& usbPresence() override { return backend.usbPresence(); }
    Power& power() override { return backend.power(); }
    AudioService& audio() override { return noAudio; }

private:
    class NoAudio : public AudioService
    {
    public:
        std::vector<AudioDeviceInfo> devices() const override { return {}; }
        std::optional<double> sampleRate (AudioDeviceId) const override { return {}; }
        bool setSampleRate (AudioDeviceId, double) override { return false; }
        std::vector<float> outputVolumes (AudioDeviceId) const override { return {}; }
        bool setOutputVolume (AudioDeviceId, std::size_t, float) override { return false; }
        std::optional<bool> outputMute (AudioDeviceId) const override { return {}; }
        bool setOutputMute (AudioDeviceId, bool) override { return false; }
        void setChangeListener (AudioChangeListener) override {}
    };

    DeviceBackend& backend;
    NoAudio noAudio;
};

/** Puts the previous system back when the case ends, however it ends. */
struct PreviousPlatform
{
    ~PreviousPlatform() { Platform::install (std::move (platform)); }
    std::unique_ptr<Platform> platform;
};
} // namespace

TEST_P (DeviceContract, HidManagerReportsThePresentDevicesOnceTheLoopRunsByEveryKindOfCriterion)
{
    ASSERT_TRUE (backend->addHidDevice (0x1234, 0x0001, 0x0001, 0x0006));

    const std::vector<std::pair<std::string, std::vector<HidMatch>>> cases {
        { "vendor and product", { { ostrelVendorId, ostrelProductId, 0, 0 } } },
        { "usage page and usage, others -1", { { -1, -1, 0xFFC0, 0x0C00 } } },
        { "one of several criteria", { { 0x9999, 1, 0, 0 }, { ostrelVendorId, ostrelProductId, 0, 0 } } },
    };

    for (const auto& [name, criteria] : cases)
    {
        SCOPED_TRACE (name);
        WatchedManager watched (*backend, criteria);
        EXPECT_TRUE (watched.matched.empty()) << "reported before the loop ran";

        ASSERT_TRUE (dispatchUntil ([&] { return ! watched.matched.empty(); }));
        dispatchFor (20);
        ASSERT_EQ (watched.matched.size(), 1u);
        EXPECT_EQ (watched.matched[0]->intProperty (hidVendorIdKey), ostrelVendorId);
        EXPECT_EQ (watched.matched[0]->intProperty (hidProductIdKey), ostrelProductId);
        EXPECT_EQ (watched.matched[0]->stringProperty (hidProductKey), std::string (ostrelProductName));
    }

    WatchedManager all (*backend, {});
    ASSERT_TRUE (dispatchUntil ([&] { return all.matched.size() >= 2; }));
    EXPECT_NE (all.ostrel(), nullptr);
    EXPECT_TRUE (std::any_of (all.matched.begin(), all.matched.end(), [] (const auto& d) { return d->intProperty (hidVendorIdKey) == 0x1234; }));

    WatchedManager none (*backend, { { 0x9999, 0x9999, 0, 0 } });
    dispatchFor (50);
    EXPECT_TRUE (none.matched.empty());
}

TEST_P (DeviceContract, OpeningAnOpenDeviceSucceedsAgain)
{
    WatchedManager watched (*backend, { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return watched.ostrel() != nullptr; }));
    auto device = watched.ostrel();

    EXPECT_EQ (device->open(), hidSuccess);
    EXPECT_EQ (device->open(), hidSuccess);
    EXPECT_EQ (device->close(), hidSuccess);
}

TEST_P (DeviceContract, StatusRequestIsAnsweredWithA32ByteReportOnTheScheduledLoop)
{
    WatchedManager watched (*backend, { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return watched.ostrel() != nullptr; }));
    auto device = watched.ostrel();
    ASSERT_EQ (device->open(), hidSuccess);

    std::uint8_t buffer[64] = {};
    std::vector<long> lengths;
    bool onMessageThread = false;
    HidDevice* sender = nullptr;
    device->schedule (RunLoop::main());
    device->setInputReportCallback (buffer, sizeof (buffer), [&] (int result, HidDevice* from, HidReportType type, int, const std::uint8_t* data, long length)
                                    {
                                        EXPECT_EQ (result, hidSuccess);
                                        EXPECT_EQ (type, HidReportType::input);
                                        EXPECT_EQ (data, buffer);
                                        sender = from;
                                        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                                        lengths.push_back (length);
                                    });

    const std::uint8_t control[16] = { 0x11, 0x50, 0x02, 0x01, 0x01 };
    EXPECT_EQ (device->setReport (HidReportType::output, 0, control, sizeof (control)), hidSuccess);
    EXPECT_EQ (device->setReport (HidReportType::output, 0, statusRequest.data(), statusRequest.size()), hidSuccess);

    ASSERT_TRUE (dispatchUntil ([&] { return ! lengths.empty(); }));
    EXPECT_EQ (lengths[0], 32);
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (sender, device.get());
    EXPECT_EQ (buffer[8], 0x02);
    EXPECT_EQ (buffer[9], 0x01);
    EXPECT_EQ (buffer[10], 0x01);

    const auto received = backend->receivedOutputReports();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0], std::vector<std::uint8_t> (control, control + 16));
    EXPECT_EQ (received[1], std::vector<std::uint8_t> (statusRequest.begin(), statusRequest.end()));
}

TEST_P (DeviceContract, InputReportsReachAHandleOnAnotherThreadsLoop)
{
    WatchedManager panel (*backend, { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return panel.ostrel() != nullptr; }));
    ASSERT_EQ (panel.ostrel()->open(), hidSuccess);

    std::atomic<long> length { 0 };
    std::atomic<bool> onReaderThread { false };
    std::atomic<bool> opened { false };
    std::atomic<bool> looked { false };

    std::thread reader ([&]
                        {
                            auto& loop = RunLoop::current();
                            auto manager = backend->createHidManager();
                            HidDeviceRef device;
                            std::uint8_t buffer[64] = {};
                            const auto readerId = std::this_thread::get_id();

                            manager->setMatching ({ { ostrelVendorId, ostrelProductId, 0, 0 } });
                            manager->setDeviceMatchingCallback ([&] (int, HidDeviceRef d)
                                                                {
                                                                    device = d;
                                                                    d->open();
                                                                    d->schedule (loop);
                                                                    d->setInputReportCallback (buffer, sizeof (buffer), [&] (int, HidDevice*, HidReportType, int, const std::uint8_t*, long n)
                                                                                               {
                                                                                                   onReaderThread = std::this_thread::get_id() == readerId;
                                                                                                   length = n;
                                                                                               });
                                                                });
                            manager->schedule (loop);
                            manager->open();

                            while (loop.runOnce()) {}
                            opened = device != nullptr;
                            looked = true;

                            const auto start = Clock::now();
                            while (length == 0 && Clock::now() - start < std::chrono::seconds (2))
                                if (! loop.runOnce())
                                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                        });

    while (! looked)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    EXPECT_TRUE (opened);

    EXPECT_EQ (panel.ostrel()->setReport (HidReportType::output, 0, statusRequest.data(), statusRequest.size()), hidSuccess);
    reader.join();

    EXPECT_EQ (length, 32);
    EXPECT_TRUE (onReaderThread);
}

TEST_P (DeviceContract, UnplugRaisesRemovalAndMakesOperationsFailThenPlugRaisesArrival)
{
    WatchedManager watched (*backend, { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return watched.ostrel() != nullptr; }));
    auto device = watched.ostrel();
    ASSERT_EQ (device->open(), hidSuccess);

    backend->unplug();
    ASSERT_TRUE (dispatchUntil ([&] { return ! watched.removed.empty(); }));
    EXPECT_TRUE (watched.removed[0]->sameDevice (*device));
    EXPECT_EQ (watched.removed[0]->intProperty (hidVendorIdKey), ostrelVendorId) << "properties stay readable after removal";
    EXPECT_NE (device->open(), hidSuccess);
    EXPECT_NE (device->setReport (HidReportType::output, 0, statusRequest.data(), statusRequest.size()), hidSuccess);

    backend->plug();
    ASSERT_TRUE (dispatchUntil ([&] { return watched.matched.size() == 2; }));
    EXPECT_EQ (watched.matched[1]->open(), hidSuccess);
}

TEST_P (DeviceContract, UsbWatchGivesThePresentInterfaceThenFollowsPlugAndUnplug)
{
    std::vector<UsbDeviceProperties> arrived, removed;
    bool removalsFirst = false;
    backend->usbPresence().watch ([&] (const auto& devices) { arrived.insert (arrived.end(), devices.begin(), devices.end()); },
                                    [&] (const auto& devices)
                                    {
                                        removalsFirst = arrived.empty();
                                        removed.insert (removed.end(), devices.begin(), devices.end());
                                    });

    const auto isOstrel = [] (const UsbDeviceProperties& d)
    {
        return d.number (usbVendorIdKey) == ostrelVendorId && d.number (usbProductIdKey) == ostrelProductId
            && d.string (usbVendorNameKey) == std::string (ostrelManufacturer) && d.string (usbProductNameKey) == std::string (ostrelProductName);
    };

    EXPECT_TRUE (removalsFirst);
    EXPECT_TRUE (removed.empty());
    ASSERT_EQ (std::count_if (arrived.begin(), arrived.end(), isOstrel), 1) << "present before watch returns";

    backend->unplug();
    ASSERT_TRUE (dispatchUntil ([&] { return ! removed.empty(); }));
    EXPECT_TRUE (isOstrel (removed[0]));

    arrived.clear();
    backend->plug();
    ASSERT_TRUE (dispatchUntil ([&] { return ! arrived.empty(); }));
    EXPECT_TRUE (isOstrel (arrived[0]));
}

TEST_P (DeviceContract, PowerMessagesArriveOnTheMainLoopAndCanBeAcknowledged)
{
    std::vector<PowerMessage> messages;
    std::vector<std::intptr_t> arguments;
    bool allOnMessageThread = true;
    const auto connection = backend->power().registerForSystemPower ([&] (PowerMessage message, std::intptr_t argument)
                                                                       {
                                                                           allOnMessageThread &= juce::MessageManager::existsAndIsCurrentThread();
                                                                           messages.push_back (message);
                                                                           arguments.push_back (argument);
                                                                       });
    ASSERT_NE (connection, 0);

    if (! backend->sleep())
        GTEST_SKIP() << "this backend cannot make the system sleep";
    ASSERT_TRUE (dispatchUntil ([&] { return ! messages.empty() && messages.back() == PowerMessage::systemWillSleep; }));
    // A system that asks whether it may sleep asks before it tells; one that never asks (logind) only tells.
    const std::vector<PowerMessage> askedThenTold { PowerMessage::canSystemSleep, PowerMessage::systemWillSleep };
    const std::vector<PowerMessage> told { PowerMessage::systemWillSleep };
    EXPECT_TRUE (messages == askedThenTold || messages == told) << messages.size() << " messages";
    for (const auto argument : arguments)
        backend->power().allowPowerChange (connection, argument);

    const auto slept = messages.size();
    ASSERT_TRUE (backend->wake());
    ASSERT_TRUE (dispatchUntil ([&] { return messages.size() == slept + 2; }));
    EXPECT_EQ (messages[slept], PowerMessage::systemWillPowerOn);
    EXPECT_EQ (messages[slept + 1], PowerMessage::systemHasPoweredOn);
    EXPECT_TRUE (allOnMessageThread);
}

TEST_P (DeviceContract, ALaterWatchReplacesTheEarlierOne)
{
    struct Seen
    {
        std::size_t arrived = 0, removed = 0;
    } first, second;

    const auto watch = [this] (Seen& seen)
    {
        backend->usbPresence().watch ([&seen] (const auto& devices) { seen.arrived += devices.size(); },
                                      [&seen] (const auto& devices) { seen.removed += devices.size(); });
    };

    watch (first);
    watch (second);
    first = {};
    ASSERT_GE (second.arrived, 1u) << "the present devices reach the new watch";

    backend->unplug();
    ASSERT_TRUE (dispatchUntil ([&] { return second.removed > 0; }));
    backend->plug();
    ASSERT_TRUE (dispatchUntil ([&] { return second.arrived > 1; }));
    dispatchFor (50);

    EXPECT_EQ (first.arrived, 0u);
    EXPECT_EQ (first.removed, 0u);
}

TEST_P (DeviceContract, ALaterPowerRegistrationReplacesTheEarlierOne)
{
    std::vector<PowerMessage> first, second;
    const auto firstConnection = backend->power().registerForSystemPower ([&] (PowerMessage message, std::intptr_t) { first.push_back (message); });
    const auto connection = backend->power().registerForSystemPower ([&] (PowerMessage message, std::intptr_t) { second.push_back (message); });
    ASSERT_NE (firstConnection, 0);
    ASSERT_NE (connection, 0);

    if (! backend->sleep())
        GTEST_SKIP() << "this backend cannot make the system sleep";

    ASSERT_TRUE (dispatchUntil ([&] { return ! second.empty() && second.back() == PowerMessage::systemWillSleep; }));
    ASSERT_TRUE (backend->wake());
    ASSERT_TRUE (dispatchUntil ([&] { return second.back() == PowerMessage::systemHasPoweredOn; }));
    dispatchFor (50);

    EXPECT_TRUE (first.empty());
}

TEST_P (DeviceContract, ALinkHearsItsDevicesStatusReportsOnTheMessageThreadAndANewOneDoesAfterAReplug)
{
    const PreviousPlatform previous { InstalledDevices::install (*backend) };
    WatchedManager panel (*backend, { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return panel.ostrel() != nullptr; }));

    int reports = 0;
    bool onMessageThread = true;
    const auto linkTo = [&] (platform::HidDeviceRef device)
    {
        return std::make_unique<HidLink> (std::move (device), [&] (const StatusReport&)
                                          {
                                              onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
                                              ++reports;
                                          });
    };
    const auto hears = [&] (HidLink& link)
    {
        reports = 0;
        if (link.open() != hidSuccess)
            return false;
        link.send (statusRequest);
        return dispatchUntil ([&] { return reports > 0; }, (int) withSlack (3000));
    };

    auto link = linkTo (panel.ostrel());
    ASSERT_TRUE (hears (*link));
    EXPECT_TRUE (onMessageThread);

    backend->unplug();
    link.reset();
    backend->plug();
    ASSERT_TRUE (dispatchUntil ([&] { return panel.matched.size() == 2; }));
    panel.matched.erase (panel.matched.begin());

    link = linkTo (panel.ostrel());
    EXPECT_TRUE (hears (*link)) << "a new link opens the device again";
}
