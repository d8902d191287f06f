/*
 * Compares the panel's geometry and painting with expected rectangles and with the artwork
 * embedded in the binary. Expected pictures are made by rescaling that artwork to the size under
 * test; unlit pictures must then match exactly, lit button pictures within
 * regionResampleTolerance. The picture starts below the menu strip, so sizes and areas are worked
 * out in picture coordinates and the strip's height is added when addressing the panel. Button
 * states are either set by hand or brought about by plugging in the simulated interface.
 */
#include "panel/MainComponent.h"
#include "support/PixelDifference.h"
#include "support/SimulatedPanelFixture.h"
#include "TelvBinaryData.h"

#include <gtest/gtest.h>

namespace
{
using PanelLayoutTest = SimulatedPanelFixture;

// The copy matters when the wanted size equals the source size: rescaled() then hands back the
// same image, and without createCopy() the result would share its pixels with the image cache.
juce::Image rescaledSource (const char* data, int size, int width, int height)
{
    return juce::ImageCache::getFromMemory (data, size).createCopy().rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace

TEST_F (PanelLayoutTest, RightAfterConstructionEveryControlSitsAtItsPlace)
{
    auto& p = panel();
    const int strip = p.menuStripHeight();

    EXPECT_GT (strip, 0);
    EXPECT_EQ (p.getWidth(), 268);
    EXPECT_EQ (p.getHeight(), 411 + strip);
    EXPECT_EQ (control<juce::Component> ("menuBar").getBounds(), juce::Rectangle<int> (0, 0, 268, strip));

    // These rectangles are in picture coordinates at the default size of 268 by 411. The loop
    // below moves them down by the strip, so "line" with its y of 96 is expected at 96 + strip in
    // the panel.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &button ("line"), { 24, 96, 64, 29 } },
        { &button ("mic"), { 24, 134, 34, 29 } },
        { &button ("phantom"), { 59, 134, 29, 29 } },
        { &button ("hiz"), { 24, 171, 64, 29 } },
        { &button ("micHiz"), { 24, 209, 64, 29 } },
        { &button ("mute"), { 150, 363, 55, 29 } },
        { &label ("sampleRate"), { 29, 306, 55, 25 } },
        { &label ("readOutLeft"), { 118, 333, 59, 26 } },
        { &label ("readOutRight"), { 179, 333, 59, 26 } },
        { &control<juce::Component> ("faders"), { 156, 84, 41, 245 } },
    };

    for (const auto& [control, bounds] : expected)
        EXPECT_EQ (inPanel (*control), bounds.translated (0, strip)) << control->getName();
}

TEST_F (PanelLayoutTest, RightAfterConstructionOnlyTheBackgroundShows)
{
    panel();

    // The line input is already selected while its button is still hidden, so a toggled button
    // says nothing about whether the interface has been restored.
    EXPECT_TRUE (button ("line").getToggleState());
    EXPECT_FALSE (button ("line").isVisible());

    for (auto* control : std::initializer_list<juce::Component*> { &button ("mic"), &button ("phantom"), &button ("hiz"),
                                                                   &button ("micHiz"), &button ("mute"), &control<juce::Component> ("faders") })
        EXPECT_FALSE (control->isVisible()) << control->getName();

    EXPECT_TRUE (label ("sampleRate").getText().isEmpty());
    EXPECT_TRUE (label ("readOutLeft").getText().isEmpty());
    EXPECT_EQ (fader (0).getValue(), 0.0);
    EXPECT_EQ (fader (0).getInterval(), 3.0);

    // Nothing is made for what does not show: no lit picture on the hidden buttons, no dialog.
    EXPECT_FALSE (button ("mic").getDownImage().isValid());
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F (PanelLayoutTest, TheButtonsTakeTheirLitPictureOnceTheInterfaceShowsThem)
{
    auto& p = panel();
    const int strip = p.menuStripHeight();
    // The size is set before the interface is plugged in, so the lit pictures taken when the
    // buttons appear must fit 300 by 460 and not the default 268 by 411.
    p.setSize (300, 460 + strip);

    simulator().plug();
    ASSERT_TRUE (waitForRestore());

    // A width of 300 lies above the 209 pixel limit of the small artwork, so the 2x picture is the
    // source to compare with.
    const auto on = rescaledSource (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize, 300, 460);

    for (auto* button : { &button ("mic"), &button ("mute") })
        EXPECT_LE (largestPixelDifference (button->getDownImage(), on.getClippedImage (inPicture (*button))),
                   regionResampleTolerance) << button->getName();
}

TEST_F (PanelLayoutTest, TheSmallArtworkServesUpTo209PixelsAndTheLargeOneAbove)
{
    auto& p = panel();
    const int strip = p.menuStripHeight();
    button ("mic").setVisible (true); // a hidden button gets no lit picture

    // The two sizes sit on either side of the switch: a width of 209 must still use the 1x artwork
    // and 210 must already use the 2x artwork. Both run on the same panel, so the second pass also
    // shows that a resize replaces the source.
    for (const auto& [width, height, small] : { std::tuple { 209, 320, true }, std::tuple { 210, 322, false } })
    {
        p.setSize (width, height + strip);

        const auto expectedOff = small ? rescaledSource (TELVBIN::panel_off_1x_png, TELVBIN::panel_off_1x_pngSize, width, height)
                                       : rescaledSource (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize, width, height);
        const auto expectedOn = small ? rescaledSource (TELVBIN::panel_on_1x_png, TELVBIN::panel_on_1x_pngSize, width, height)
                                      : rescaledSource (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize, width, height);
        // The same size made from the other artwork. It must differ from what the panel holds,
        // otherwise the equality check above could pass whichever source the panel had picked.
        const auto otherOff = small ? rescaledSource (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize, width, height)
                                    : rescaledSource (TELVBIN::panel_off_1x_png, TELVBIN::panel_off_1x_pngSize, width, height);
        const auto micArea = inPicture (button ("mic"));

        EXPECT_TRUE (samePixels (p.unlitPicture(), expectedOff)) << width;
        EXPECT_LE (largestPixelDifference (button ("mic").getDownImage(), expectedOn.getClippedImage (micArea)), regionResampleTolerance) << width;
        EXPECT_FALSE (samePixels (p.unlitPicture(), otherOff)) << width;
    }
}

TEST_F (PanelLayoutTest, AskingForMoreThanTheLargestPictureGivesTheLargestPicture)
{
    auto& p = panel();
    // The limit applies to the picture, not to the whole panel: the width of 400 comes back as
    // 358, and the height as 548 for the picture plus the strip on top of it.
    p.setSize (400, 600);

    EXPECT_EQ (p.getWidth(), 358);
    EXPECT_EQ (p.getHeight(), 548 + p.menuStripHeight());
    EXPECT_EQ (p.unlitPicture().getWidth(), 358);
    EXPECT_EQ (p.unlitPicture().getHeight(), 548);
}

// What the window shows: the unlit artwork stretched to the panel, and the lit artwork of its own
// rectangle on a button that is on, at the artwork's own size, the largest window and the default.
TEST_F (PanelLayoutTest, ThePanelShowsTheArtworkRescaledToItsSizeWithLitButtonsWhereOn)
{
    auto& p = panel();
    const int strip = p.menuStripHeight();

    // The states are set without notification, so no click handling runs and just the drawing is
    // tested. Mic is the one lit button of the three; line has to be switched off because it
    // starts selected.
    button ("mic").setToggleState (true, juce::dontSendNotification);
    button ("line").setToggleState (false, juce::dontSendNotification);

    for (auto* button : { &button ("line"), &button ("mic"), &button ("mute") })
        button->setVisible (true);

    for (const auto& [width, height] : { std::pair { 358, 548 }, std::pair { 357, 547 }, std::pair { 268, 411 } })
    {
        p.setSize (width, height + strip);

        const auto off = rescaledSource (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize, width, height);
        const auto on = rescaledSource (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize, width, height);
        // Takes an area in picture coordinates and moves it down by the strip before the snapshot.
        // Both sides of each comparison are converted to ARGB, so that they have the same pixel
        // format.
        const auto shown = [&p, strip] (juce::Rectangle<int> area)
        { return p.createComponentSnapshot (area.translated (0, strip)).convertedToFormat (juce::Image::ARGB); };
        const auto place = [this] (juce::Component& c) { return inPicture (c); };

        // Left of the input buttons, where nothing but the picture is drawn.
        const juce::Rectangle<int> bare { 0, 0, place (button ("line")).getX(), height };
        EXPECT_EQ (largestPixelDifference (shown (bare), off.getClippedImage (bare).convertedToFormat (juce::Image::ARGB)), 0) << width;

        // A visible button that is off must leave the background untouched, so no tolerance is
        // given here. Any frame or fill it painted would show up as a difference above 0.
        for (auto* unlit : { &button ("line"), &button ("mute") })
            EXPECT_EQ (largestPixelDifference (shown (place (*unlit)), off.getClippedImage (place (*unlit)).convertedToFormat (juce::Image::ARGB)), 0)
                << width << " " << unlit->getName();

        EXPECT_LE (largestPixelDifference (shown (place (button ("mic"))), on.getClippedImage (place (button ("mic"))).convertedToFormat (juce::Image::ARGB)),
                   regionResampleTolerance) << width;
        // Being close to the lit artwork proves little if the lit and unlit artwork look alike in
        // this area. A difference of more than 64 from the unlit picture shows that the button
        // really changes what is seen.
        EXPECT_GT (largestPixelDifference (shown (place (button ("mic"))), off.getClippedImage (place (button ("mic"))).convertedToFormat (juce::Image::ARGB)),
                   64) << width << ": the MIC button that is on does not show lit";
    }
}

TEST_F (PanelLayoutTest, ALayoutAtASizeSeenAMomentAgoReusesItsRescaledPicture)
{
    auto& p = panel();
    p.setSize (300, 460 + p.menuStripHeight());
    // The address of the pixel data serves as the picture's identity: a picture that was rescaled
    // again would have pixels of its own, even if they looked the same.
    const auto* off = p.unlitPicture().getPixelData();

    p.setSize (301, 462 + p.menuStripHeight());
    EXPECT_NE (p.unlitPicture().getPixelData(), off);

    // Going back to the first size must bring back the same pixel data. The pixel comparison that
    // follows makes sure that the reused picture is also the right one for 300 by 460.
    p.setSize (300, 460 + p.menuStripHeight());
    EXPECT_EQ (p.unlitPicture().getPixelData(), off);
    EXPECT_TRUE (samePixels (p.unlitPicture(), rescaledSource (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize, 300, 460)));
}

TEST_F (PanelLayoutTest, TheMenuStripIsDarkLikeThePanelWithLightNames)
{
    auto& p = panel();
    const auto strip = p.createComponentSnapshot ({ 0, 0, p.getWidth(), p.menuStripHeight() });

    // The start values are reversed on purpose, so that the first pixel sets both extremes;
    // brightness runs from 0 to 1.
    float darkest = 1.0f, brightest = 0.0f, total = 0.0f;

    for (int y = 0; y < strip.getHeight(); ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto brightness = strip.getPixelAt (x, y).getPerceivedBrightness();
            darkest = juce::jmin (darkest, brightness);
            brightest = juce::jmax (brightest, brightness);
            total += brightness;
        }

    // The mean tolerates some light letters on a dark ground. With a tenth of the pixels at 0.9
    // and the rest at 0.1 it is 0.18, below the limit, while the spread of 0.8 passes the contrast
    // check.
    EXPECT_LT (total / (float) (strip.getWidth() * strip.getHeight()), 0.3f) << "the strip is not dark";
    EXPECT_GT (brightest - darkest, 0.5f) << "the menu names do not stand out";

    // Open menus are not part of the strip's snapshot, so their contrast is read from the colours
    // of the look and feel that the menu bar uses.
    auto& look = control<juce::Component> ("menuBar").getLookAndFeel();
    EXPECT_GT (look.findColour (juce::PopupMenu::textColourId).getPerceivedBrightness()
                   - look.findColour (juce::PopupMenu::backgroundColourId).getPerceivedBrightness(),
               0.5f) << "the menus' entries do not stand out";
}
