/*
 * Runs one set of tests against each platform backend, covering HID devices, USB presence, power
 * messages and audio properties. A test works through the platform interface for what the program
 * would do, and through Backend for what happens around it, such as an unplug or sleep. The
 * fixture makes a new backend for each test from a factory, so no state carries over. HID matches,
 * USB changes and power messages are expected while the main loop is dispatched, hence the waits
 * in dispatchUntil; audio listeners are expected on another thread.
 */
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "device/DeviceState.h"
#include "host/platform/Platform.h"
#include "host/sim/SimulatedPlatform.h"

// The operations and results the device and host logic rely on, run against every backend.

namespace
{
using namespace platform;
using Clock = std::chrono::steady_clock;

/** One backend under test, with the means to change the world around it. */
class Backend
{
public:
    // Virtual because the fixture deletes the backend through this base class.
    virtual ~Backend() = default;
    virtual Platform& platform() = 0;
    // Tests unplug before they call this, so they count on a new backend having its interface
    // plugged in already.
    virtual void plug() = 0;
    virtual void unplug() = 0;
    virtual void sleep() = 0;
    virtual void wake() = 0;
    /** Adds an unrelated HID device; false when the backend cannot. */
    virtual bool addHidDevice (int vendorId, int productId, int usagePage, int usage) = 0;
    // Reports come back in the order they were sent, 16 bytes each in the tests here, so that a
    // test can compare them with what it wrote.
    virtual std::vector<std::vector<std::uint8_t>> receivedOutputReports() = 0;
};

// Passes each call straight to the simulator, which stands for both the platform and the world
// around it.
class SimulatedBackend : public Backend
{
public:
    Platform& platform() override { return simulator; }
    void plug() override { simulator.plug(); }
    void unplug() override { simulator.unplug(); }
    void sleep() override { simulator.sleep(); }
    void wake() override { simulator.wake(); }
    bool addHidDevice (int vendorId, int productId, int usagePage, int usage) override
    {
        // The simulator takes any ids and usage, so this variant has no case in which it reports
        // false.
        simulator.addHidDevice (vendorId, productId, usagePage, usage, "Other");
        return true;
    }
    std::vector<std::vector<std::uint8_t>> receivedOutputReports() override { return simulator.receivedOutputReports(); }

private:
    sim::SimulatedPlatform simulator;
};

// Carries a way to make a backend instead of a backend, so that each test gets one of its own when
// it runs.
struct BackendFactory
{
    std::string name;
    std::function<std::unique_ptr<Backend>()> create;
};

// GoogleTest prints a parameter with this operator, so a failure shows the backend's name and not
// the raw bytes of the structure.
std::ostream& operator<< (std::ostream& out, const BackendFactory& factory)
{
    return out << factory.name;
}

// Runs the message loop in slices of 2 ms until the condition holds or the time is up. The
// condition is called many times, so it must bear repetition.
template <typename Condition>
bool dispatchUntil (Condition condition, int timeoutMs = 2000)
{
    const auto start = Clock::now();

    while (! condition() && Clock::now() - start < std::chrono::milliseconds (timeoutMs))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

    // Evaluated once more, so that a condition that came true in the last slice counts even though
    // the time ran out.
    return condition();
}

// For checks that something does not happen: runs the loop for a fixed time so that a late or
// doubled callback can still show up.
void dispatchFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A HID manager on the main loop that records what it reports. */
struct WatchedManager
{
    std::unique_ptr<HidManager> manager;
    std::vector<HidDeviceRef> matched, removed;

    // Sets criteria and callbacks before scheduling and opening, so that no device is reported
    // without them. The callbacks capture this object, so it must stay where it was built.
    WatchedManager (Platform& platform, std::vector<HidMatch> criteria)
        : manager (platform.createHidManager())
    {
        manager->setMatching (std::move (criteria));
        // Reports with a failing result are left out, so the tests count successful matches alone.
        manager->setDeviceMatchingCallback ([this] (int result, HidDeviceRef device) { if (result == hidSuccess) matched.push_back (device); });
        manager->setDeviceRemovalCallback ([this] (int result, HidDeviceRef device) { if (result == hidSuccess) removed.push_back (device); });
        manager->schedule (RunLoop::main());
        manager->open();
    }

    // Returns the first match by vendor and product, or null. Entries stay after a removal, so
    // once the device has been replugged this still gives the old handle, and the new one is the
    // last in matched.
    HidDeviceRef ostrel() const
    {
        for (const auto& device : matched)
            if (device->intProperty (hidVendorIdKey) == ostrelVendorId && device->intProperty (hidProductIdKey) == ostrelProductId)
                return device;

        return nullptr;
    }
};

// The 14 bytes not listed are zero, which makes a full report of 16.
const std::uint8_t statusRequest[16] = { 0x00, 0x51 };

class PlatformContract : public testing::TestWithParam<BackendFactory>
{
protected:
    void SetUp() override { backend = GetParam().create(); }
    // GoogleTest calls this after the test body has ended, so managers and device handles held in
    // its local variables are gone before the backend is.
    void TearDown() override { backend.reset(); }

    Platform& platform() { return backend->platform(); }

    std::unique_ptr<Backend> backend;
};

TEST_P (PlatformContract, HidManagerReportsThePresentDevicesOnceTheLoopRunsByEveryKindOfCriterion)
{
    // Puts a second device in the system, so that a manager which ignored its criteria would
    // report too many.
    ASSERT_TRUE (backend->addHidDevice (0x1234, 0x0001, 0x0001, 0x0006));

    // The cases use both 0 and -1 for fields that should not restrict the match: the first finds
    // the Ostrel with usage page 0, the second with vendor -1. In the third, one fitting criterion
    // is enough although the other fits nothing.
    const std::vector<std::pair<std::string, std::vector<HidMatch>>> cases {
        { "vendor and product", { { ostrelVendorId, ostrelProductId, 0, 0 } } },
        { "usage page and usage, others -1", { { -1, -1, 0xFFC0, 0x0C00 } } },
        { "one of several criteria", { { 0x9999, 1, 0, 0 }, { ostrelVendorId, ostrelProductId, 0, 0 } } },
    };

    for (const auto& [name, criteria] : cases)
    {
        SCOPED_TRACE (name);
        WatchedManager watched (platform(), criteria);
        // Construction has already opened the manager, yet nothing may arrive until the loop runs;
        // callers can so finish their setup first.
        EXPECT_TRUE (watched.matched.empty()) << "reported before the loop ran";

        ASSERT_TRUE (dispatchUntil ([&] { return ! watched.matched.empty(); }));
        // Runs on after the first match, so that a duplicate or the unrelated device would be
        // counted in the next check.
        dispatchFor (20);
        ASSERT_EQ (watched.matched.size(), 1u);
        EXPECT_EQ (watched.matched[0]->intProperty (hidVendorIdKey), ostrelVendorId);
        EXPECT_EQ (watched.matched[0]->intProperty (hidProductIdKey), ostrelProductId);
        EXPECT_EQ (watched.matched[0]->stringProperty (hidProductKey), std::string (ostrelProductName));
    }

    // No criteria at all means every device, so both the Ostrel and the added device must appear.
    WatchedManager all (platform(), {});
    ASSERT_TRUE (dispatchUntil ([&] { return all.matched.size() >= 2; }));
    EXPECT_NE (all.ostrel(), nullptr);
    EXPECT_TRUE (std::any_of (all.matched.begin(), all.matched.end(), [] (const auto& d) { return d->intProperty (hidVendorIdKey) == 0x1234; }));

    // Criteria that fit nothing must stay silent; the fixed wait is what gives a wrong match time
    // to appear.
    WatchedManager none (platform(), { { 0x9999, 0x9999, 0, 0 } });
    dispatchFor (50);
    EXPECT_TRUE (none.matched.empty());
}

TEST_P (PlatformContract, OpeningAnOpenDeviceSucceedsAgain)
{
    WatchedManager watched (platform(), { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return watched.ostrel() != nullptr; }));
    auto device = watched.ostrel();

    // The second open must report success, not an error for being open already, and a single close
    // is then accepted.
    EXPECT_EQ (device->open(), hidSuccess);
    EXPECT_EQ (device->open(), hidSuccess);
    EXPECT_EQ (device->close(), hidSuccess);
}

TEST_P (PlatformContract, StatusRequestIsAnsweredWithA32ByteReportOnTheScheduledLoop)
{
    WatchedManager watched (platform(), { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return watched.ostrel() != nullptr; }));
    auto device = watched.ostrel();
    ASSERT_EQ (device->open(), hidSuccess);

    // Larger than the 32-byte report, so the length passed to the callback has to be that of the
    // report and not of the buffer.
    std::uint8_t buffer[64] = {};
    std::vector<long> lengths;
    bool onMessageThread = false;
    HidDevice* sender = nullptr;
    device->schedule (RunLoop::main());
    // The report is written into the buffer given here, and the callback must receive that same
    // pointer, so the buffer has to live as long as reports can arrive.
    device->setInputReportCallback (buffer, sizeof (buffer), [&] (int result, HidDevice* from, HidReportType type, int, const std::uint8_t* data, long length)
                                    {
                                        EXPECT_EQ (result, hidSuccess);
                                        EXPECT_EQ (type, HidReportType::input);
                                        EXPECT_EQ (data, buffer);
                                        sender = from;
                                        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                                        lengths.push_back (length);
                                    });

    // Bytes 2 to 4 hold the settings 02 01 01. They differ from what the device would answer by
    // default only if it took them in, so the status reply below proves that the control report
    // arrived.
    const std::uint8_t control[16] = { 0x11, 0x50, 0x02, 0x01, 0x01 };
    EXPECT_EQ (device->setReport (HidReportType::output, 0, control, sizeof (control)), hidSuccess);
    // Sent after the control report, so the answer must already contain the new settings.
    EXPECT_EQ (device->setReport (HidReportType::output, 0, statusRequest, sizeof (statusRequest)), hidSuccess);

    ASSERT_TRUE (dispatchUntil ([&] { return ! lengths.empty(); }));
    EXPECT_EQ (lengths[0], 32);
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (sender, device.get());
    // The settings from bytes 2 to 4 of the control report come back in bytes 8 to 10 of the
    // status, in the same order.
    EXPECT_EQ (buffer[8], 0x02);
    EXPECT_EQ (buffer[9], 0x01);
    EXPECT_EQ (buffer[10], 0x01);

    const auto received = backend->receivedOutputReports();
    // Exactly two: neither opening the device nor waiting for its answer may send a report of its
    // own.
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0], std::vector<std::uint8_t> (control, control + 16));
    EXPECT_EQ (received[1], std::vector<std::uint8_t> (statusRequest, statusRequest + 16));
}

// Opens the device twice, once on the main loop and once on a reader thread with its own manager
// and loop. The request goes out through the first handle, and the answer must reach the second on
// the reader's thread.
TEST_P (PlatformContract, InputReportsReachAHandleOnAnotherThreadsLoop)
{
    WatchedManager panel (platform(), { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return panel.ostrel() != nullptr; }));
    ASSERT_EQ (panel.ostrel()->open(), hidSuccess);

    // Written on the reader thread and read on this one, hence atomic.
    std::atomic<long> length { 0 };
    std::atomic<bool> onReaderThread { false };
    std::atomic<bool> opened { false };
    std::atomic<bool> looked { false };

    std::thread reader ([&]
                        {
                            // Asked for on the reader thread itself, as the current loop is that
                            // of the calling thread.
                            auto& loop = RunLoop::current();
                            auto manager = platform().createHidManager();
                            HidDeviceRef device;
                            std::uint8_t buffer[64] = {};
                            const auto readerId = std::this_thread::get_id();

                            manager->setMatching ({ { ostrelVendorId, ostrelProductId, 0, 0 } });
                            manager->setDeviceMatchingCallback ([&] (int, HidDeviceRef d)
                                                                {
                                                                    device = d;
                                                                    // Opens, schedules and registers within the match
                                                                    // callback, so the handle is ready to receive by the
                                                                    // time the first drain of the loop is over.
                                                                    d->open();
                                                                    d->schedule (loop);
                                                                    d->setInputReportCallback (buffer, sizeof (buffer), [&] (int, HidDevice*, HidReportType, int, const std::uint8_t*, long n)
                                                                                               {
                                                                                                   // Set before length, because a length other than 0
                                                                                                   // ends the wait below and the thread with it.
                                                                                                   onReaderThread = std::this_thread::get_id() == readerId;
                                                                                                   length = n;
                                                                                               });
                                                                });
                            manager->schedule (loop);
                            manager->open();

                            // Runs the loop until it has nothing more to handle, which delivers
                            // the match for the device already present.
                            while (loop.runOnce()) {}
                            opened = device != nullptr;
                            // Set last, and whether or not a device was found, so that the main
                            // thread does not wait forever when the match fails.
                            looked = true;

                            const auto start = Clock::now();
                            // Bounded to two seconds, so a missing answer ends in a failed check
                            // on length and not in a hang at join().
                            while (length == 0 && Clock::now() - start < std::chrono::seconds (2))
                                if (! loop.runOnce())
                                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                        });

    // The request must wait for this: sent earlier, its answer could come before the reader's
    // callback was in place.
    while (! looked)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    EXPECT_TRUE (opened);

    EXPECT_EQ (panel.ostrel()->setReport (HidReportType::output, 0, statusRequest, sizeof (statusRequest)), hidSuccess);
    // After the join the reader has finished with the variables it captured by reference, and its
    // results are final.
    reader.join();

    EXPECT_EQ (length, 32);
    EXPECT_TRUE (onReaderThread);
}

TEST_P (PlatformContract, UnplugRaisesRemovalAndMakesOperationsFailThenPlugRaisesArrival)
{
    WatchedManager watched (platform(), { { ostrelVendorId, ostrelProductId, 0, 0 } });
    ASSERT_TRUE (dispatchUntil ([&] { return watched.ostrel() != nullptr; }));
    // Kept past the unplug on purpose, to check below how a handle behaves once its device is
    // gone.
    auto device = watched.ostrel();
    ASSERT_EQ (device->open(), hidSuccess);

    backend->unplug();
    ASSERT_TRUE (dispatchUntil ([&] { return ! watched.removed.empty(); }));
    // Compared with sameDevice() and not by pointer, which leaves a backend free to report the
    // removal with another handle for the same device.
    EXPECT_TRUE (watched.removed[0]->sameDevice (*device));
    EXPECT_EQ (watched.removed[0]->intProperty (hidVendorIdKey), ostrelVendorId) << "properties stay readable after removal";
    // A handle to a removed device must fail with a result code, for opening and for sending
    // alike.
    EXPECT_NE (device->open(), hidSuccess);
    EXPECT_NE (device->setReport (HidReportType::output, 0, statusRequest, sizeof (statusRequest)), hidSuccess);

    backend->plug();
    // Two because the match from before the unplug is still in the list; the replugged device is
    // entry 1 and must open through its new handle.
    ASSERT_TRUE (dispatchUntil ([&] { return watched.matched.size() == 2; }));
    EXPECT_EQ (watched.matched[1]->open(), hidSuccess);
}

TEST_P (PlatformContract, UsbWatchGivesThePresentInterfaceThenFollowsPlugAndUnplug)
{
    std::vector<UsbDeviceProperties> arrived, removed;
    // Starts false and is set in the removal callback alone, so the check after watch() also fails
    // if that callback was not called at all.
    bool removalsFirst = false;
    // Both callbacks are expected before watch() returns, the removal one first and with an empty
    // list. No dispatch comes between this call and the checks.
    platform().usbPresence().watch ([&] (const auto& devices) { arrived.insert (arrived.end(), devices.begin(), devices.end()); },
                                    [&] (const auto& devices)
                                    {
                                        removalsFirst = arrived.empty();
                                        removed.insert (removed.end(), devices.begin(), devices.end());
                                    });

    const auto isOstrel = [] (const UsbDeviceProperties& d)
    {
        // Compares ids and both names, so that all four properties must be present on arrival and
        // also on removal.
        return d.number (usbVendorIdKey) == ostrelVendorId && d.number (usbProductIdKey) == ostrelProductId
            && d.string (usbVendorNameKey) == std::string (ostrelManufacturer) && d.string (usbProductNameKey) == std::string (ostrelProductName);
    };

    EXPECT_TRUE (removalsFirst);
    EXPECT_TRUE (removed.empty());
    // Exactly one, so the present interface must not be reported twice.
    ASSERT_EQ (std::count_if (arrived.begin(), arrived.end(), isOstrel), 1) << "present before watch returns";

    backend->unplug();
    ASSERT_TRUE (dispatchUntil ([&] { return ! removed.empty(); }));
    EXPECT_TRUE (isOstrel (removed[0]));

    // Empties the list so that the next arrival can come from nothing but the replug.
    arrived.clear();
    backend->plug();
    ASSERT_TRUE (dispatchUntil ([&] { return ! arrived.empty(); }));
    EXPECT_TRUE (isOstrel (arrived[0]));
}

TEST_P (PlatformContract, PowerMessagesArriveOnTheMainLoopAndCanBeAcknowledged)
{
    std::vector<PowerMessage> messages;
    // Filled in step with messages, so the argument at an index belongs to the message at that
    // index.
    std::vector<std::intptr_t> arguments;
    bool allOnMessageThread = true;
    const auto connection = platform().power().registerForSystemPower ([&] (PowerMessage message, std::intptr_t argument)
                                                                       {
                                                                           // Combined with the old value, so one message on
                                                                           // another thread makes the final check fail.
                                                                           allOnMessageThread &= juce::MessageManager::existsAndIsCurrentThread();
                                                                           messages.push_back (message);
                                                                           arguments.push_back (argument);
                                                                       });
    ASSERT_NE (connection, 0);

    backend->sleep();
    // Waits for both messages before acknowledging either, so the second must not depend on an
    // answer to the first.
    ASSERT_TRUE (dispatchUntil ([&] { return messages.size() == 2; }));
    EXPECT_EQ (messages, (std::vector<PowerMessage> { PowerMessage::canSystemSleep, PowerMessage::systemWillSleep }));
    // Each acknowledgement hands back the argument that came with its own message.
    platform().power().allowPowerChange (connection, arguments[0]);
    platform().power().allowPowerChange (connection, arguments[1]);

    backend->wake();
    // Four in all: the two from sleep() remain in the list, and the two from wake() follow as
    // entries 2 and 3.
    ASSERT_TRUE (dispatchUntil ([&] { return messages.size() == 4; }));
    EXPECT_EQ (messages[2], PowerMessage::systemWillPowerOn);
    EXPECT_EQ (messages[3], PowerMessage::systemHasPoweredOn);
    EXPECT_TRUE (allOnMessageThread);
}

// Gets the byte size of the list, then the ids themselves. If the size cannot be had the list is
// empty, and no failure is recorded here.
std::vector<AudioObjectId> deviceList (AudioProperties& audio)
{
    const PropertyAddress address { audio::devices, audio::scopeGlobal, audio::elementMain };
    std::uint32_t size = 0;

    if (audio.getDataSize (systemAudioObject, address, size) != audioSuccess)
        return {};

    // The size is in bytes, so dividing by the size of one id gives the number of devices.
    std::vector<AudioObjectId> ids (size / sizeof (AudioObjectId));
    EXPECT_EQ (audio.getData (systemAudioObject, address, size, ids.data()), audioSuccess);
    return ids;
}

// Looks the device up anew at each call, so it can serve as the condition while waiting for an
// unplug or plug. It returns 0, which the tests treat as no device.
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

TEST_P (PlatformContract, AudioDevicesHaveNamesAndStreamsPerScope)
{
    auto& audio = platform().audio();
    const auto ids = deviceList (audio);
    // One more than the Ostrel at least, so the lookup by name has something to tell apart.
    ASSERT_GE (ids.size(), 2u);

    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    std::string uid;
    EXPECT_EQ (audio.getText (ostrel, { audio::deviceUid, audio::scopeInput, 0 }, uid), audioSuccess);
    EXPECT_FALSE (uid.empty());

    // Both directions must report buffers, as the device records and plays.
    for (auto scope : { audio::scopeInput, audio::scopeOutput })
    {
        std::uint32_t size = 0;
        ASSERT_EQ (audio.getDataSize (ostrel, { audio::streamConfiguration, scope, 0 }, size), audioSuccess);
        std::vector<std::uint8_t> bytes (size);
        ASSERT_EQ (audio.getData (ostrel, { audio::streamConfiguration, scope, 0 }, size, bytes.data()), audioSuccess);
        StreamConfiguration configuration;
        // Copies the fixed head out of a buffer sized by the backend. The check needs no more than
        // the buffer count.
        std::memcpy (&configuration, bytes.data(), sizeof (configuration));
        EXPECT_GT (configuration.bufferCount, 0u);
    }

    backend->unplug();
    // Waits without checking, since the line after it makes the same check and shows the offending
    // id.
    dispatchUntil ([&] { return findOstrel (audio) == 0; });
    EXPECT_EQ (findOstrel (audio), 0u);
    backend->plug();
    EXPECT_TRUE (dispatchUntil ([&] { return findOstrel (audio) != 0; }));
}

TEST_P (PlatformContract, FailedReadsLeaveTheDataUntouched)
{
    auto& audio = platform().audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    struct Case
    {
        const char* name;
        AudioObjectId object;
        PropertyAddress address;
    };

    // Covers a wrong object, the null object, a wrong selector and a wrong element in turn, so
    // each part of the lookup must refuse for itself.
    const Case cases[] {
        { "unknown object", 0xDEAD, { audio::nominalSampleRate, audio::wildcard, 0 } },
        { "object 0", 0, { audio::nominalSampleRate, audio::wildcard, 0 } },
        { "unknown selector", ostrel, { fourCharCode ("zzzz"), audio::scopeGlobal, 0 } },
        { "volume of element 7", ostrel, { audio::volumeDecibels, audio::scopeOutput, 7 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A value the device would not return, so any write to it by a failed read shows.
        double value = 1234.5;
        std::uint32_t size = sizeof (value);
        EXPECT_NE (audio.getData (c.object, c.address, size, &value), audioSuccess);
        EXPECT_EQ (value, 1234.5);

        std::string text = "untouched";
        // Reads text with an unknown selector for each object, which must fail for the Ostrel too.
        EXPECT_NE (audio.getText (c.object, { fourCharCode ("zzzz"), audio::scopeGlobal, 0 }, text), audioSuccess);
        EXPECT_EQ (text, "untouched");
    }
}

TEST_P (PlatformContract, SampleRateIsSetOrRefusedAndPhysicalFormatCarriesIt)
{
    auto& audio = platform().audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);
    const PropertyAddress rateAddress { audio::nominalSampleRate, audio::wildcard, 0 };

    const auto rate = [&]
    {
        double value = 0;
        std::uint32_t size = sizeof (value);
        EXPECT_EQ (audio.getData (ostrel, rateAddress, size, &value), audioSuccess);
        return value;
    };

    // Here the rate must read back right after the call, with no dispatch between.
    const double wanted = 96000;
    EXPECT_EQ (audio.setData (ostrel, rateAddress, sizeof (wanted), &wanted), audioSuccess);
    EXPECT_EQ (rate(), 96000);

    // A rate the device does not offer must be refused outright, not rounded to a near one: the
    // reading has to stay at 96000.
    const double refused = 12345;
    EXPECT_NE (audio.setData (ostrel, rateAddress, sizeof (refused), &refused), audioSuccess);
    EXPECT_EQ (rate(), 96000);

    // The format carries its own sample rate, so writing it must move the nominal rate from 96000
    // to 32000.
    const auto format = StreamFormat::pcm16Stereo (32000);
    EXPECT_EQ (audio.setData (ostrel, { audio::physicalFormat, audio::wildcard, 0 }, sizeof (format), &format), audioSuccess);
    EXPECT_EQ (rate(), 32000);
}

TEST_P (PlatformContract, OutputVolumeIsClampedAndMuteElementsAreSeparate)
{
    auto& audio = platform().audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    const auto volume = [&] (std::uint32_t element)
    {
        // Above the 0 dB maximum, so it cannot be mistaken for a real reading if the call fails.
        float dB = 99;
        std::uint32_t size = sizeof (dB);
        EXPECT_EQ (audio.getData (ostrel, { audio::volumeDecibels, audio::scopeOutput, element }, size, &dB), audioSuccess);
        return dB;
    };

    // Pairs of value written and value expected. The range is -45 to 0 dB: 6 becomes 0, -90
    // becomes -45, and -20.5 passes unchanged.
    const std::pair<float, float> writes[] { { -20.5f, -20.5f }, { 6.0f, 0.0f }, { -90.0f, -45.0f } };

    for (auto [written, expected] : writes)
    {
        EXPECT_EQ (audio.setData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 1 }, sizeof (written), &written), audioSuccess);
        EXPECT_EQ (volume (1), expected) << "written " << written;
    }

    const float right = -3;
    audio.setData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 2 }, sizeof (right), &right);
    EXPECT_EQ (volume (2), -3.0f);
    // Element 1 still has the -45 left by the last write of the loop, so the write to element 2
    // did not touch it.
    EXPECT_EQ (volume (1), -45.0f);

    const std::uint32_t on = 1;
    EXPECT_EQ (audio.setData (ostrel, { audio::mute, audio::scopeOutput, 0 }, sizeof (on), &on), audioSuccess);
    // Both start at 7, so the 1 and 0 expected below must come from the reads. Muting the main
    // element must not mute element 1.
    std::uint32_t main = 7, first = 7;
    std::uint32_t size = 4;
    EXPECT_EQ (audio.getData (ostrel, { audio::mute, audio::scopeOutput, 0 }, size, &main), audioSuccess);
    EXPECT_EQ (audio.getData (ostrel, { audio::mute, audio::scopeOutput, 1 }, size, &first), audioSuccess);
    EXPECT_EQ (main, 1u);
    EXPECT_EQ (first, 0u);
}

TEST_P (PlatformContract, ListenersAreCalledOffTheMessageThreadForChangesOnly)
{
    auto& audio = platform().audio();
    const auto ostrel = findOstrel (audio);
    ASSERT_NE (ostrel, 0u);

    // Shared with the listener, which may outlive this test body until the backend goes.
    struct Seen
    {
        // Guards the addresses, which the listener appends to on its own thread while the test
        // searches them.
        std::mutex lock;
        std::vector<PropertyAddress> addresses;
        std::atomic<bool> offMessageThread { true };
    };
    const auto seen = std::make_shared<Seen>();

    ASSERT_EQ (audio.addListener (ostrel, { audio::wildcard, audio::wildcard, audio::elementWildcard },
                                  [seen, ostrel] (AudioObjectId object, const std::vector<PropertyAddress>& addresses)
                                  {
                                      EXPECT_EQ (object, ostrel);
                                      // Once false it stays false, so a single call on the message
                                      // thread is enough to fail the test.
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
    // Time for a wrong notification to come in before its absence is checked.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (has (audio::nominalSampleRate));
    EXPECT_FALSE (has (audio::volumeDecibels));

    // Must differ from the current rate to count as a change: 44100 gives 48000, any other rate
    // gives 44100.
    const double other = rate == 44100 ? 48000 : 44100;
    audio.setData (ostrel, { audio::nominalSampleRate, audio::wildcard, 0 }, sizeof (other), &other);
    const float quieter = dB - 1;
    audio.setData (ostrel, { audio::volumeDecibels, audio::scopeOutput, 1 }, sizeof (quieter), &quieter);
    const std::uint32_t muted = 1;
    audio.setData (ostrel, { audio::mute, audio::scopeOutput, 0 }, sizeof (muted), &muted);

    const auto start = Clock::now();
    // Waits for all three selectors, as they may arrive in separate calls and in any order. The
    // loop is not dispatched, so delivery must not depend on it.
    while (! (has (audio::nominalSampleRate) && has (audio::volumeDecibels) && has (audio::mute)) && Clock::now() - start < std::chrono::seconds (2))
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    EXPECT_TRUE (has (audio::nominalSampleRate));
    EXPECT_TRUE (has (audio::volumeDecibels));
    EXPECT_TRUE (has (audio::mute));
    EXPECT_TRUE (seen->offMessageThread);
}

// Another backend joins by adding its factory to these values. The last lambda makes its name part
// of the test's name, so it must be unique and use just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Backends, PlatformContract,
                          testing::Values (BackendFactory { "Simulated", [] { return std::make_unique<SimulatedBackend>(); } }),
                          [] (const testing::TestParamInfo<BackendFactory>& info) { return info.param.name; });
} // namespace
