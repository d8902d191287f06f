#include <gtest/gtest.h>

#include <algorithm>

#include "device/HidLink.h"
#include "support/SimulatedPanelFixture.h"

namespace
{
class PluggedPanelTest : public SimulatedPanelFixture
{
protected:
    PluggedPanelTest() : SimulatedPanelFixture (true) {}

    /** The panel once the interface's HID device arrived and its link is open. */
    MainComponent& connectedPanel()
    {
        auto& p = panel();
        EXPECT_TRUE (runUntil ([&] { return p.hidLink() != nullptr && p.hidLink()->isOpen(); }, 3000));
        return p;
    }

    static std::vector<std::uint8_t> report (std::initializer_list<std::uint8_t> start)
    {
        std::vector<std::uint8_t> bytes (start);
        bytes.resize (16, 0);
        return bytes;
    }
};

TEST_F (PluggedPanelTest, AResumeAsksTheInterfaceForItsSettingsOnce)
{
    connectedPanel();
    ASSERT_TRUE (waitForRestore());
    settle();
    forgetReports();

    // While the computer slept the interface may have been set otherwise (another computer, a power cut).
    simulator().sleep();
    simulator().wake();
    runNoting (300);
    EXPECT_EQ (statusRequests().size(), 1u);
    EXPECT_TRUE (controlReports().empty()) << "a resume changes nothing on the interface";
}

TEST_F (PluggedPanelTest, TheArrivalAsksForTheStatusAndShowsTheHostsRate)
{
    auto& p = connectedPanel();
    EXPECT_EQ (p.sampleRateLabel->getText(), "48 kHz");
    EXPECT_FALSE (p.micButton->isVisible());

    EXPECT_TRUE (runUntil ([&]
                           {
                               for (const auto& sent : simulator().receivedOutputReports())
                                   if (sent == report ({ 0x00, 0x51 }))
                                       return true;
                               return false;
                           },
                           1000));
}

TEST_F (PluggedPanelTest, AControlReportCarriesThePanelsSelection)
{
    auto& p = connectedPanel();
    p.state.change ([] (PanelValues& v)
                    {
                        v.input = inputMic;
                        v.phantomPower = true;
                        v.loopback = 1;
                    });

    p.controller->timerFired (sendControlTimer);

    ASSERT_FALSE (simulator().receivedOutputReports().empty());
    EXPECT_EQ (simulator().receivedOutputReports().back(), report ({ 0x11, 0x50, 0x01, 0x01, 0x01 }));
}

TEST_F (PluggedPanelTest, RemovalLeavesTheDisconnectedPanel)
{
    auto& p = connectedPanel();
    auto& dialog = p.builtLoopbackDialog();

    simulator().unplug();
    ASSERT_TRUE (runUntil ([&] { return p.hidLink() == nullptr; }, 2000));
    runFor (200); // the USB device's removal after the HID node's

    EXPECT_EQ (p.session, nullptr);
    EXPECT_FALSE (p.muteButton->isVisible());
    EXPECT_FALSE (p.sliderOutGroup->isEnabled());
    EXPECT_EQ (p.sampleRateLabel->getText(), "");
    EXPECT_FALSE (dialog.hardwareButton.isVisible());
    EXPECT_FALSE (dialog.virtualButton.isEnabled());
}

TEST_F (PluggedPanelTest, AHostVolumeChangeReachesTheFader)
{
    auto& p = connectedPanel();
    const auto ostrel = simulator().audioService().ostrelDevice();

    simulator().audioService().hostSetVolume (ostrel, 1, -30.0f);

    EXPECT_TRUE (runUntil ([&] { return p.sliderOutLeft->getValue() == -30.0; }, 1000));
}

class UnpluggedPanelTest : public SimulatedPanelFixture
{
};

TEST_F (UnpluggedPanelTest, WithoutAConnectionNothingIsSent)
{
    auto& p = panel();
    runFor (50);

    p.sendSettingsReport (inputMic, 1, 1);
    p.sendStatusRequest();

    EXPECT_EQ (p.hidLink(), nullptr);
    EXPECT_TRUE (simulator().receivedOutputReports().empty());
}

TEST_F (UnpluggedPanelTest, TheLoopbackSourcesShowOnlyFromTheRestoreOn)
{
    auto& p = panel();
    runFor (50);
    auto& dialog = p.builtLoopbackDialog();
    EXPECT_FALSE (dialog.hardwareButton.isVisible());
    EXPECT_FALSE (dialog.virtualButton.isEnabled());

    simulator().plug();
    ASSERT_TRUE (waitForRestore());
    EXPECT_TRUE (dialog.hardwareButton.isVisible());
    EXPECT_TRUE (dialog.virtualButton.isEnabled());
}

TEST_F (UnpluggedPanelTest, AfterThePanelIsGoneNothingReachesIt)
{
    auto gone = std::make_unique<MainComponent> (simulator());
    runFor (50);
    gone.reset();

    simulator().plug();
    simulator().sleep();
    simulator().wake();
    runFor (300);
    simulator().unplug();
    runFor (100);

    EXPECT_TRUE (simulator().receivedOutputReports().empty());
}
} // namespace
