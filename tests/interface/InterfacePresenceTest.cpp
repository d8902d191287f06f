/*
 * Drives the interface's presence with plug and unplug notices given by hand, and checks the words
 * that a record keeps of what was told. The presence object has to exist before the first notice,
 * because a notice without a watch is dropped. An arrival is told once the interface's audio
 * devices are found: at once if they are listed already, otherwise only after messages have been
 * dispatched.
 */
#include "interface/InterfacePresence.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "host/sim/SimulatedAudioService.h"
#include "host/sim/SimulatorLog.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"
#include "support/PresenceRecord.h"

namespace
{
using Words = std::vector<std::string>;

/** A system whose HID notices the test gives, with the simulator's host audio (the interface's audio
    devices are there). */
class NoticeSystem : public platform::Platform,
                     private platform::HidDevices,
                     private platform::Power
{
public:
    // The audio device is listed from the start, so a test can expect an arrival to be told
    // without dispatching messages.
    NoticeSystem() { ostrel = audioService.addDevice (ostrelProductName, ostrelManufacturer, 2, 2); }

    // The HID and power bases are private, so they are reached through these two accessors, while
    // the tests use the public notices.
    platform::HidDevices& hid() override { return *this; }
    platform::Power& power() override { return *this; }
    platform::AudioService& audio() override { return audioService; }

    // Calls the watcher directly, before returning. Without a watch the callback is empty and the
    // notice is dropped.
    void hidArrives (const platform::HidNode& node) { if (hidArrived) hidArrived (node); }
    void hidLeaves (const platform::HidNode& node) { if (hidLeft) hidLeft (node); }

    // Vendor and product ids are the interface's own in every node, so only the node's id and its
    // product name can tell two nodes apart.
    static platform::HidNode ostrelNode (std::string id, std::string product = ostrelProductName)
    {
        return { std::move (id), ostrelVendorId, ostrelProductId, std::move (product), {}, {}, {}, {} };
    }

    sim::SimulatorLog log { {}, false };
    sim::SimulatedAudioService audioService { log };
    platform::AudioDeviceId ostrel = 0;

private:
    // Its end stops the notices by clearing both callbacks. It refers to the system, which
    // therefore has to outlive it: the tests declare the system before the presence object.
    struct Watch : platform::HidWatch
    {
        explicit Watch (NoticeSystem& s) : system (s) {}
        ~Watch() override { system.hidArrived = system.hidLeft = nullptr; }
        NoticeSystem& system;
    };

    // Keeps one pair of callbacks, so a second watch would replace the first. The two numbers are
    // ignored: every node the test gives is passed on.
    std::unique_ptr<platform::HidWatch> watch (int, int, platform::HidNodeCallback arrived, platform::HidNodeCallback left) override
    {
        hidArrived = std::move (arrived);
        hidLeft = std::move (left);
        return std::make_unique<Watch> (*this);
    }

    // This watch never calls back, so a change of access is not simulated.
    std::unique_ptr<platform::HidWatch> watchAccess (const platform::HidNode&, std::function<void()>) override
    {
        return std::make_unique<platform::HidWatch>();
    }

    // Every open fails with no device, so the tests rest on the notices and the audio list alone.
    std::unique_ptr<platform::HidConnection> open (const platform::HidNode&, platform::HidReportCallback, platform::HidOpenResult& result) override
    {
        result = platform::HidOpenResult::noDevice;
        return nullptr;
    }

    void setWakeCallback (std::function<void()>) override {}

    platform::HidNodeCallback hidArrived, hidLeft;
};

TEST (InterfacePresence, OneInterfaceIsUsedAtATimeAndASecondIsTakenWhenTheFirstLeaves)
{
    NoticeSystem system;
    PresenceRecord record;
    InterfacePresence presence (system, record.callbacks());
    const auto first = NoticeSystem::ostrelNode ("hidraw1"), second = NoticeSystem::ostrelNode ("hidraw2");

    system.hidArrives (first);
    system.hidArrives (second);
    EXPECT_EQ (presence.nodeInUse()->id, "hidraw1") << "the one in use stays in use";

    // The other one leaving is nothing to the panel.
    system.hidLeaves (second);
    // One entry only: neither the arrival nor the leaving of the second was told.
    EXPECT_EQ (record.told, Words { "arrived hidraw1" });

    // The one in use leaving while another is there: the other arrives as on a plug.
    system.hidArrives (second);
    system.hidLeaves (first);
    // The leaving is told before the next arrival, so the panel never holds two interfaces at
    // once.
    EXPECT_EQ (record.told, (Words { "arrived hidraw1", "left", "arrived hidraw2" }));
    EXPECT_EQ (record.devices.output, system.ostrel);

    system.hidLeaves (second);
    EXPECT_EQ (record.told.back(), "left");
    EXPECT_FALSE (presence.nodeInUse());
}

TEST (InterfacePresence, TheHidNodeMatchesTheProductNameInAnyCase)
{
    NoticeSystem system;
    PresenceRecord record;
    InterfacePresence presence (system, record.callbacks());

    // The ids match and the name begins with the right one, but the whole product name counts, so
    // this node is ignored.
    const auto otherProduct = NoticeSystem::ostrelNode ("hidraw5", "Ostrel Mk2");
    system.hidArrives (otherProduct);
    system.hidLeaves (otherProduct);
    EXPECT_TRUE (record.told.empty());

    const auto upperCase = NoticeSystem::ostrelNode ("hidraw6", "OSTREL");
    system.hidArrives (upperCase);
    system.hidLeaves (upperCase);
    EXPECT_EQ (record.told, (Words { "arrived hidraw6", "left" }));
    EXPECT_EQ (record.devices.output, 0u) << "the audio devices are forgotten with the interface";
}

TEST (InterfacePresence, AudioDevicesThatComeAfterTheSearchGaveUpAreFoundOnTheHostsDeviceListChange)
{
    NoticeSystem system;
    // Has to go before the node arrives, or the first try would find it.
    system.audioService.removeDevice (system.ostrel);
    PresenceRecord record;
    InterfacePresence presence (system, record.callbacks());
    system.hidArrives (NoticeSystem::ostrelNode ("hidraw0"));
    // Outlasts the search's five tries, which take four one-second pauses, 4000 ms. From here on
    // only a change of the device list can lead to the devices.
    dispatchFor (4500);
    ASSERT_TRUE (record.told.empty()) << "the interface has no audio devices yet";

    // Another device in the list while the interface's are still missing: nothing to find.
    system.audioService.addDevice ("Speakers", "Other Audio", 0, 2);
    dispatchFor (200);
    EXPECT_TRUE (record.told.empty());

    const auto ostrel = system.audioService.addDevice (ostrelProductName, ostrelManufacturer, 2, 2);
    // The arrival held back since the plug is told now, with the node's id from then, though no
    // new HID notice came.
    ASSERT_TRUE (dispatchUntil ([&] { return ! record.told.empty(); }, 2000));
    EXPECT_EQ (record.told, Words { "arrived hidraw0" });
    EXPECT_EQ (record.devices.output, ostrel);

    // Once found, list changes search no more.
    system.audioService.addDevice ("Headset", "Other Audio", 2, 2);
    dispatchFor (200);
    EXPECT_EQ (record.told.size(), 1u);
}
} // namespace
