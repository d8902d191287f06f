#include "panel/MainComponent.h"
#include "panel/PanelGeometry.h"
#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    ASSERT_TRUE (settingsFile().existsAsFile() || settingsFile().create().wasOk());
    ASSERT_EQ (::chmod (settingsFile().getFullPathName().toRawUTF8(), 0444), 0);

    testing::internal::CaptureStderr();
    p.controller->saveSelection();
    p.settingsSaver->saveNow();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE (p.settingsNote.isVisible());
    p.accessNote.setVisible (true);

    const juce::Component* controls[] = { p.menuBar.get(), p.lineButton.get(), p.micButton.get(), p.phantomButton.get(),
                                           p.hizButton.get(), p.micHizButton.get(), p.muteButton.get(), p.sliderOutGroup.get(),
                                           p.levelLabelLeft.get(), p.levelLabelRight.get(), p.sampleRateLabel.get() };

    // The default size, a small one, one between and the largest the panel takes.
    for (const auto width : { 268, 201, 300, panelGeometry::widestPanel })
    {
        p.setSize (width, juce::roundToInt (width * panelGeometry::tallestPanel / (double) panelGeometry::widestPanel) + p.menuBarHeight);
        SCOPED_TRACE (p.getBounds().toString());

        for (const auto* note : { &p.settingsNote, &p.accessNote })
        {
            EXPECT_TRUE (p.getLocalBounds().contains (note->getBounds())) << note->getBounds().toString();
            EXPECT_GE (note->getHeight(), 3 * 10 + 12) << "three lines of the smallest text";
        }

        for (const auto* control : controls)
            EXPECT_FALSE (p.settingsNote.getBounds().intersects (control->getBounds()))
                << control->getName() << " " << control->getBounds().toString() << " under " << p.settingsNote.getBounds().toString();
        EXPECT_FALSE (p.settingsNote.getBounds().intersects (p.accessNote.getBounds()));
    }

    ::chmod (settingsFile().getFullPathName().toRawUTF8(), 0644);
}
} // namespace
