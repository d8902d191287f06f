#include "panel/MainComponent.h"
#include "panel/PanelGeometry.h"
#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

namespace
{
class PanelNoteTest : public SimulatedPanelFixture
{
protected:
    PanelNoteTest() : SimulatedPanelFixture (true) {}
};

TEST_F (PanelNoteTest, TheSaveNoteHasAPlaceOfItsOwnInsideThePanelClearOfEveryControlAndOfTheAccessNote)
{
    auto& p = restoredPanel();
    // What the settings saver says when the file is read-only.
    runtime().controller().settingsProblem ("the file is read-only");
    auto& settingsNote = control<PanelNote> ("settingsNote");
    auto& accessNote = control<PanelNote> ("accessNote");
    ASSERT_TRUE (settingsNote.isVisible());
    accessNote.setVisible (true);

    const juce::Component* controls[] = { &control<juce::Component> ("menuBar"), &button ("line"), &button ("mic"), &button ("phantom"),
                                           &button ("hiz"), &button ("micHiz"), &button ("mute"), &control<juce::Component> ("faders"),
                                           &label ("readOutLeft"), &label ("readOutRight"), &label ("sampleRate") };

    // The default size, a small one, one between and the largest the panel takes.
    for (const auto width : { 268, 201, 300, panelGeometry::widestPanel })
    {
        p.setSize (width, juce::roundToInt (width * panelGeometry::tallestPanel / (double) panelGeometry::widestPanel) + p.menuBarHeight);
        SCOPED_TRACE (p.getBounds().toString());

        for (const auto* note : { &settingsNote, &accessNote })
        {
            EXPECT_TRUE (p.getLocalBounds().contains (note->getBounds())) << note->getBounds().toString();
            EXPECT_GE (note->getHeight(), 3 * 10 + 12) << "three lines of the smallest text";
        }

        for (const auto* control : controls)
            EXPECT_FALSE (settingsNote.getBounds().intersects (control->getBounds()))
                << control->getName() << " " << control->getBounds().toString() << " under " << settingsNote.getBounds().toString();
        EXPECT_FALSE (settingsNote.getBounds().intersects (accessNote.getBounds()));
    }
}
} // namespace
