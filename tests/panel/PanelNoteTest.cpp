/*
 * Resizes a restored panel through four widths and checks where its two notes land: inside the
 * panel, tall enough to read and, for the settings note, clear of the listed controls and of the
 * access note. Reporting a settings problem to the controller brings up the settings note, while
 * the access note is made visible by hand. Both stay up through the loop, so each size is judged
 * with the two showing together.
 */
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

    juce::Component* controls[] = { &control<juce::Component> ("menuBar"), &button ("line"), &button ("mic"), &button ("phantom"),
                                           &button ("hiz"), &button ("micHiz"), &button ("mute"), &control<juce::Component> ("faders"),
                                           &label ("readOutLeft"), &label ("readOutRight"), &label ("sampleRate") };

    // The default size, a small one, one between and the largest the panel takes.
    for (const auto width : { 268, 201, 300, panelGeometry::widestPanel })
    {
        // The panel part keeps the ratio of tallestPanel to widestPanel, so at the widest width it
        // is exactly tallestPanel high; the menu strip comes on top, outside that ratio.
        p.setSize (width, juce::roundToInt (width * panelGeometry::tallestPanel / (double) panelGeometry::widestPanel) + p.menuStripHeight());
        SCOPED_TRACE (p.getBounds().toString());

        for (const auto* note : { &settingsNote, &accessNote })
        {
            EXPECT_TRUE (p.getLocalBounds().contains (note->getBounds())) << note->getBounds().toString();
            EXPECT_GE (note->getHeight(), 3 * 10 + 12) << "three lines of the smallest text";
        }

        for (auto* control : controls)
            EXPECT_FALSE (settingsNote.getBounds().intersects (inPanel (*control)))
                << control->getName() << " " << inPanel (*control).toString() << " under " << settingsNote.getBounds().toString();
        EXPECT_FALSE (settingsNote.getBounds().intersects (accessNote.getBounds()));
    }
}
} // namespace
