/*
 * Checks how the panel follows the interface's arrival, its removal and volume changes made on the
 * host. The tests act on the simulator and then run the message loop until the panel has caught
 * up, since the news arrives asynchronously. The loopback dialog is built before the plugging or
 * unplugging, so the same dialog has to change its source buttons while it exists.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "device/HidLink.h"
#include "support/SimulatedPanelFixture.h"

namespace
{
/** One of the dialog's two source buttons, by its component ID. */
juce::ImageButton& source (juce::Component& dialog, const char* id)
{
    // The button has to be a direct child of the dialog, since findChildWithID does not search
    // deeper, and it has to be an ImageButton, since the cast is dereferenced at once.
    return *dynamic_cast<juce::ImageButton*> (dialog.findChildWithID (id));
}
class PluggedPanelTest : public SimulatedPanelFixture
{
protected:
    PluggedPanelTest() : SimulatedPanelFixture (true) {}

    /** The panel once the interface's HID device arrived and its link is open. */
    MainComponent& connectedPanel()
    {
        auto& p = panel();
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function that
        // returns void.
        EXPECT_TRUE (runUntil ([this] { return runtime().hidLink() != nullptr && runtime().hidLink()->isOpen(); }, 3000));
        return p;
    }

};

TEST_F (PluggedPanelTest, TheArrivalShowsTheHostsRateAndNoInputYet)
{
    connectedPanel();
    EXPECT_EQ (label ("sampleRate").getText(), "48 kHz");
    EXPECT_FALSE (button ("mic").isVisible());
}

TEST_F (PluggedPanelTest, RemovalLeavesTheDisconnectedPanel)
{
    auto& p = connectedPanel();
    auto& dialog = p.builtLoopbackDialog();

    simulator().unplug();
    ASSERT_TRUE (runUntil ([&] { return runtime().hidLink() == nullptr; }, 2000));
    runFor (200); // the USB device's removal after the HID node's

    EXPECT_FALSE (runtime().hasInterface());
    EXPECT_FALSE (button ("mute").isVisible());
    EXPECT_FALSE (control<juce::Component> ("faders").isEnabled());
    EXPECT_EQ (label ("sampleRate").getText(), "");
    EXPECT_FALSE (source (dialog, "hardwarePair").isVisible());
    EXPECT_FALSE (source (dialog, "virtualPair").isEnabled());
}

TEST_F (PluggedPanelTest, AHostVolumeChangeReachesTheFader)
{
    connectedPanel();
    const auto ostrel = simulator().audio().ostrelDevice();

    // The host counts channels from 1 and the faders count from 0, so channel 1 moves fader 0.
    simulator().audio().hostSetVolume (ostrel, 1, -30.0f);

    EXPECT_TRUE (runUntil ([&] { return fader (0).getValue() == -30.0; }, 1000));
}

class UnpluggedPanelTest : public SimulatedPanelFixture
{
};

TEST_F (UnpluggedPanelTest, TheLoopbackSourcesShowOnlyFromTheRestoreOn)
{
    auto& p = panel();
    runFor (50);
    auto& dialog = p.builtLoopbackDialog();
    EXPECT_FALSE (source (dialog, "hardwarePair").isVisible());
    EXPECT_FALSE (source (dialog, "virtualPair").isEnabled());

    simulator().plug();
    ASSERT_TRUE (waitForRestore());
    EXPECT_TRUE (source (dialog, "hardwarePair").isVisible());
    EXPECT_TRUE (source (dialog, "virtualPair").isEnabled());
}

} // namespace
