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

/** A system whose HID and USB notices the test gives, in any order, with the simulator's host audio
    (the interface's audio devices are there). */
class NoticeSystem : public platform::Platform,
                     private platform::HidDevices,
                     private platform::UsbPresence,
                     private platform::Power
{
public:
    NoticeSystem() { ostrel = audioService.addDevice (ostrelProductName, ostrelManufacturer, 2, 2); }

    platform::HidDevices& hid() override { return *this; }
    platform::UsbPresence& usbPresence() override { return *this; }
    platform::Power& power() override { return *this; }
    platform::AudioService& audio() override { return audioService; }

    void hidArrives (const platform::HidNode& node) { if (hidArrived) hidArrived (node); }
    void hidLeaves (const platform::HidNode& node) { if (hidLeft) hidLeft (node); }
    void usbArrives (const platform::UsbDeviceProperties& device) { usbArrived ({ device }); }
    void usbLeaves (const platform::UsbDeviceProperties& device) { usbLeft ({ device }); }

    static platform::UsbDeviceProperties ostrelUsb()
    {
        platform::UsbDeviceProperties properties;
        properties.strings[platform::usbVendorNameKey] = ostrelManufacturer;
        properties.strings[platform::usbProductNameKey] = ostrelProductName;
        properties.numbers[platform::usbVendorIdKey] = ostrelVendorId;
        properties.numbers[platform::usbProductIdKey] = ostrelProductId;
        return properties;
    }

    static platform::HidNode ostrelNode (std::string id, std::string product = ostrelProductName)
    {
        return { std::move (id), ostrelVendorId, ostrelProductId, std::move (product) };
    }

    sim::SimulatorLog log { {}, false };
    sim::SimulatedAudioService audioService { log };
    platform::AudioDeviceId ostrel = 0;
    std::vector<platform::UsbDeviceProperties> usbAtStart;

private:
    struct Watch : platform::HidWatch
    {
        explicit Watch (NoticeSystem& s) : system (s) {}
        ~Watch() override { system.hidArrived = system.hidLeft = nullptr; }
        NoticeSystem& system;
    };

    std::unique_ptr<platform::HidWatch> watch (int, int, platform::HidNodeCallback arrived, platform::HidNodeCallback left) override
    {
        hidArrived = std::move (arrived);
        hidLeft = std::move (left);
        return std::make_unique<Watch> (*this);
    }

    std::unique_ptr<platform::HidConnection> open (const platform::HidNode&, platform::HidReportCallback, platform::HidOpenResult& result) override
    {
        result = platform::HidOpenResult::noDevice;
        return nullptr;
    }

    void watch (platform::UsbDevicesCallback onArrived, platform::UsbDevicesCallback onRemoved) override
    {
        usbArrived = std::move (onArrived);
        usbLeft = std::move (onRemoved);
        if (! usbAtStart.empty())
            usbArrived (usbAtStart);
    }

    void setWakeCallback (std::function<void()>) override {}

    platform::HidNodeCallback hidArrived, hidLeft;
    platform::UsbDevicesCallback usbArrived, usbLeft;
};

TEST (InterfacePresence, EitherNoticeFirstIsOneArrivalAndTheOtherOnlyAddsTheHidNode)
{
    const auto node = NoticeSystem::ostrelNode ("hidraw3");
    struct Case
    {
        const char* what;
        std::function<void (NoticeSystem&)> plug, unplug;
        Words told;
    };
    const std::vector<Case> cases {
        { "USB first, as udev tells it",
          [&] (NoticeSystem& s) { s.usbArrives (NoticeSystem::ostrelUsb()); s.hidArrives (node); },
          [&] (NoticeSystem& s) { s.hidLeaves (node); s.usbLeaves (NoticeSystem::ostrelUsb()); },
          { "arrived -", "hid hidraw3", "left" } },
        { "HID first",
          [&] (NoticeSystem& s) { s.hidArrives (node); s.usbArrives (NoticeSystem::ostrelUsb()); },
          [&] (NoticeSystem& s) { s.usbLeaves (NoticeSystem::ostrelUsb()); s.hidLeaves (node); },
          { "arrived hidraw3", "left" } },
        { "USB only",
          [&] (NoticeSystem& s) { s.usbArrives (NoticeSystem::ostrelUsb()); },
          [&] (NoticeSystem& s) { s.usbLeaves (NoticeSystem::ostrelUsb()); },
          { "arrived -", "left" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NoticeSystem system;
        PresenceRecord record;
        InterfacePresence presence (system, record.callbacks());

        c.plug (system);
        EXPECT_EQ (record.devices.output, system.ostrel);
        EXPECT_EQ (record.devices.input, system.ostrel);
        c.unplug (system);
        EXPECT_EQ (record.told, c.told);
        EXPECT_FALSE (presence.nodeInUse());
    }
}

TEST (InterfacePresence, AnInterfacePresentAtTheStartArrivesByUsbAndItsHidNodeIsAddedLater)
{
    NoticeSystem system;
    system.usbAtStart = { NoticeSystem::ostrelUsb() };
    PresenceRecord record;
    InterfacePresence presence (system, record.callbacks());
    EXPECT_EQ (record.told, Words { "arrived -" }) << "from the USB devices already present";

    system.hidArrives (NoticeSystem::ostrelNode ("hidraw0"));
    EXPECT_EQ (record.told, (Words { "arrived -", "hid hidraw0" }));
}

TEST (InterfacePresence, OneInterfaceIsUsedAtATimeAndASecondIsTakenWhenTheFirstLeaves)
{
    NoticeSystem system;
    PresenceRecord record;
    InterfacePresence presence (system, record.callbacks());
    const auto first = NoticeSystem::ostrelNode ("hidraw1"), second = NoticeSystem::ostrelNode ("hidraw2");

    system.hidArrives (first);
    system.hidArrives (second);
    system.usbArrives (NoticeSystem::ostrelUsb());
    EXPECT_EQ (presence.nodeInUse()->id, "hidraw1") << "the one in use stays in use";

    // The other one leaving, by HID or USB, is nothing to the panel.
    system.hidLeaves (second);
    system.usbLeaves (NoticeSystem::ostrelUsb());
    EXPECT_EQ (record.told, Words { "arrived hidraw1" });

    // The one in use leaving while another is there: the other arrives as on a plug.
    system.hidArrives (second);
    system.hidLeaves (first);
    EXPECT_EQ (record.told, (Words { "arrived hidraw1", "left", "arrived hidraw2" }));
    EXPECT_EQ (record.devices.output, system.ostrel);

    system.hidLeaves (second);
    EXPECT_EQ (record.told.back(), "left");
    EXPECT_FALSE (presence.nodeInUse());
}

TEST (InterfacePresence, TheHidNodeMatchesTheProductNameInAnyCaseAndUsbNamesAndIdsExactly)
{
    NoticeSystem system;
    PresenceRecord record;
    InterfacePresence presence (system, record.callbacks());

    const auto otherProduct = NoticeSystem::ostrelNode ("hidraw5", "Ostrel Mk2");
    system.hidArrives (otherProduct);
    system.hidLeaves (otherProduct);
    EXPECT_TRUE (record.told.empty());

    struct Case
    {
        const char* what;
        std::function<void (platform::UsbDeviceProperties&)> change;
    };
    const std::vector<Case> cases {
        { "maker name in other case", [] (auto& p) { p.strings[platform::usbVendorNameKey] = "TELV AUDIO GMBH"; } },
        { "product name in other case", [] (auto& p) { p.strings[platform::usbProductNameKey] = "ostrel"; } },
        { "other product id", [] (auto& p) { p.numbers[platform::usbProductIdKey] = ostrelProductId + 1; } },
        { "no vendor id", [] (auto& p) { p.numbers.erase (platform::usbVendorIdKey); } },
    };
    for (const auto& c : cases)
    {
        auto properties = NoticeSystem::ostrelUsb();
        c.change (properties);
        system.usbArrives (properties);
        EXPECT_TRUE (record.told.empty()) << c.what;
    }

    const auto upperCase = NoticeSystem::ostrelNode ("hidraw6", "OSTREL");
    system.hidArrives (upperCase);
    system.hidLeaves (upperCase);
    EXPECT_EQ (record.told, (Words { "arrived hidraw6", "left" }));
    EXPECT_EQ (record.devices.output, 0u) << "the audio devices are forgotten with the interface";
}

TEST (InterfacePresence, AudioDevicesThatComeAfterTheSearchGaveUpAreFoundOnTheHostsDeviceListChange)
{
    NoticeSystem system;
    system.audioService.removeDevice (system.ostrel);
    PresenceRecord record;
    InterfacePresence presence (system, record.callbacks());
    system.hidArrives (NoticeSystem::ostrelNode ("hidraw0"));
    dispatchFor (4500);
    ASSERT_TRUE (record.told.empty()) << "the interface has no audio devices yet";

    // Another device in the list while the interface's are still missing: nothing to find.
    system.audioService.addDevice ("Speakers", "Other Audio", 0, 2);
    dispatchFor (200);
    EXPECT_TRUE (record.told.empty());

    const auto ostrel = system.audioService.addDevice (ostrelProductName, ostrelManufacturer, 2, 2);
    ASSERT_TRUE (dispatchUntil ([&] { return ! record.told.empty(); }, 2000));
    EXPECT_EQ (record.told, Words { "arrived hidraw0" });
    EXPECT_EQ (record.devices.output, ostrel);

    // Once found, list changes search no more.
    system.audioService.addDevice ("Headset", "Other Audio", 2, 2);
    dispatchFor (200);
    EXPECT_EQ (record.told.size(), 1u);
}
} // namespace
