#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

#include "host/linux/LinuxTestSystem.h"
#include "runtime/PanelRuntime.h"
#include "support/Dispatch.h"

namespace
{
/** The panel's runtime on the Linux backend, its settings in a folder of the test's own. */
struct LinuxPanel : testing::Test
{
    LinuxPanel()
    {
        configFolder.getFile().createDirectory();
        ::setenv ("XDG_CONFIG_HOME", configFolder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~LinuxPanel() override { configFolder.getFile().deleteRecursively(); }

    void writeSettings (const char* xml)
    {
        const auto file = configFolder.getFile().getChildFile ("Ostrel").getChildFile ("Ostrel.settings");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (xml);
    }

    /** The control reports (11 50 …) the interface's first node received. */
    std::vector<std::vector<std::uint8_t>> controlReports() const
    {
        std::vector<std::vector<std::uint8_t>> found;
        for (const auto& report : system.devices.receivedOutputReports())
            if (report[0] == 0x11 && report[1] == 0x50)
                found.push_back (report);
        return found;
    }

    juce::TemporaryFile configFolder;
    LinuxTestSystem system;
};

TEST_F (LinuxPanel, AnInterfaceWhoseNodeComesLateGetsTheSavedSettingsOnItsNode)
{
    writeSettings (R"(<PROPERTIES><VALUE name="input_select" val="1"/><VALUE name="phantom_power" val="1"/></PROPERTIES>)");
    PanelRuntime panel (*system.platform);
    panel.start();

    // The USB device now, its hidraw node 4 s later (a driver that binds late): longer than the restore's
    // wait after an arrival.
    system.devices.plugOstrel ({ UmockdevSystem::Access::granted, 1, 1, true });
    dispatchFor (4000);
    system.devices.addLateNodes();

    ASSERT_TRUE (dispatchUntil ([&] { return ! controlReports().empty(); }, (int) withSlack (2800 + 500)))
        << "no control report reached the node";
    const auto restore = controlReports()[0];
    EXPECT_EQ (std::vector<std::uint8_t> (restore.begin(), restore.begin() + 4), (std::vector<std::uint8_t> { 0x11, 0x50, 0x01, 0x01 }))
        << "MIC with +48V, as saved";
}

TEST_F (LinuxPanel, ANodeTheUserMayNotOpenIsTakenUpWhenItsPermissionsChangeAndNotBefore)
{
    PanelRuntime panel (*system.platform);
    panel.start();
    const auto refused = [&] { return panel.state().values().accessRefused; };

    system.devices.plugOstrel ({ UmockdevSystem::Access::denied });
    ASSERT_TRUE (dispatchUntil (refused, (int) withSlack (1000))) << "the access note";

    // The restore and a click find the node closed: nothing opens it on their way.
    dispatchFor (2800 + 200);
    panel.chooseInput (InputSource::mic);
    dispatchFor (300);
    EXPECT_TRUE (refused());
    EXPECT_TRUE (system.devices.receivedOutputReports().empty());

    // As udev applying the rule after `udevadm trigger`, or a chmod: the node is opened, the note goes and
    // the interface is asked for its settings, without a click.
    system.devices.grantAccess();
    ASSERT_TRUE (dispatchUntil ([&] { return ! refused(); }, (int) withSlack (1000)));
    ASSERT_TRUE (dispatchUntil ([&] { return ! system.devices.receivedOutputReports().empty(); }, (int) withSlack (1000)));
    EXPECT_EQ (system.devices.receivedOutputReports()[0][1], 0x51) << "the status request";

    // Clicked once the interface's answer is shown, which would otherwise stand in for the click.
    dispatchFor (300);
    panel.chooseInput (InputSource::hiZ);
    EXPECT_TRUE (dispatchUntil ([&] { const auto sent = controlReports(); return ! sent.empty() && sent.back()[2] == 2; }, (int) withSlack (1000)))
        << "HI-Z reached the node";
}
} // namespace
