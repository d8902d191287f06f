#include "panel/MainComponent.h"
#include "support/SimulatedPanelFixture.h"
#include "TelvBinaryData.h"

#include <gtest/gtest.h>

namespace
{
using PanelLayoutTest = SimulatedPanelFixture;

juce::Image rescaledSource (const char* data, int size, int width, int height)
{
    return juce::ImageCache::getFromMemory (data, size).createCopy().rescaled (width, height, juce::Graphics::highResamplingQuality);
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                return false;

    return true;
}
} // namespace

TEST_F (PanelLayoutTest, RightAfterConstructionEveryControlSitsAtItsPlace)
{
    auto& p = panel();
    const int strip = p.menuBarHeight;

    EXPECT_GT (strip, 0);
    EXPECT_EQ (p.getWidth(), 268);
    EXPECT_EQ (p.getHeight(), 411 + strip);
    EXPECT_EQ (p.menuBar->getBounds(), juce::Rectangle<int> (0, 0, 268, strip));

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { p.lineButton.get(), { 24, 96, 64, 29 } },
        { p.micButton.get(), { 24, 134, 34, 29 } },
        { p.phantomButton.get(), { 59, 134, 29, 29 } },
        { p.hizButton.get(), { 24, 171, 64, 29 } },
        { p.micHizButton.get(), { 24, 209, 64, 29 } },
        { p.muteButton.get(), { 150, 363, 55, 29 } },
        { p.sampleRateLabel.get(), { 29, 306, 55, 25 } },
        { p.levelLabelLeft.get(), { 118, 333, 59, 26 } },
        { p.levelLabelRight.get(), { 179, 333, 59, 26 } },
        { p.sliderOutGroup.get(), { 156, 84, 41, 245 } },
    };

    for (const auto& [control, bounds] : expected)
        EXPECT_EQ (control->getBounds(), bounds.translated (0, strip)) << control->getName();
}

TEST_F (PanelLayoutTest, RightAfterConstructionOnlyTheBackgroundShows)
{
    auto& p = panel();

    EXPECT_TRUE (p.lineButton->getToggleState());
    EXPECT_FALSE (p.lineButton->isVisible());

    for (auto* control : std::initializer_list<juce::Component*> { p.micButton.get(), p.phantomButton.get(), p.hizButton.get(),
                                                                   p.micHizButton.get(), p.muteButton.get(), p.sliderOutGroup.get() })
        EXPECT_FALSE (control->isVisible()) << control->getName();

    EXPECT_TRUE (p.sampleRateLabel->getText().isEmpty());
    EXPECT_TRUE (p.levelLabelLeft->getText().isEmpty());
    EXPECT_EQ (p.sliderOutLeft->getValue(), 0.0);
    EXPECT_EQ (p.sliderOutLeft->getInterval(), 3.0);
}

TEST_F (PanelLayoutTest, TheSmallArtworkServesUpTo209PixelsAndTheLargeOneAbove)
{
    auto& p = panel();
    const int strip = p.menuBarHeight;

    for (const auto& [width, height, small] : { std::tuple { 209, 320, true }, std::tuple { 210, 322, false } })
    {
        p.setSize (width, height + strip);

        const auto expectedOff = small ? rescaledSource (TELVBIN::temp_binary_data_1, TELVBIN::temp_binary_data_1Size, width, height)
                                       : rescaledSource (TELVBIN::temp_binary_data_5, TELVBIN::temp_binary_data_5Size, width, height);
        const auto expectedOn = small ? rescaledSource (TELVBIN::temp_binary_data_2, TELVBIN::temp_binary_data_2Size, width, height)
                                      : rescaledSource (TELVBIN::temp_binary_data_6, TELVBIN::temp_binary_data_6Size, width, height);
        const auto otherOff = small ? rescaledSource (TELVBIN::temp_binary_data_5, TELVBIN::temp_binary_data_5Size, width, height)
                                    : rescaledSource (TELVBIN::temp_binary_data_1, TELVBIN::temp_binary_data_1Size, width, height);

        EXPECT_TRUE (samePixels (p.backgroundOff, expectedOff)) << width;
        EXPECT_TRUE (samePixels (p.backgroundOn, expectedOn)) << width;
        EXPECT_FALSE (samePixels (p.backgroundOff, otherOff)) << width;
    }
}

TEST_F (PanelLayoutTest, AskingForMoreThanTheLargestPictureGivesTheLargestPicture)
{
    auto& p = panel();
    p.setSize (400, 600);

    EXPECT_EQ (p.getWidth(), 358);
    EXPECT_EQ (p.getHeight(), 548 + p.menuBarHeight);
    EXPECT_EQ (p.backgroundOff.getWidth(), 358);
    EXPECT_EQ (p.backgroundOff.getHeight(), 548);
}

TEST_F (PanelLayoutTest, AButtonShowsTheLitPictureOfItsOwnRectangleWhenOn)
{
    auto& p = panel();
    auto& mic = *p.micButton;
    const auto area = mic.getBounds() - p.buttonImageOrigin;

    EXPECT_TRUE (samePixels (mic.getNormalImage(), p.backgroundOff.getClippedImage (area)));
    EXPECT_TRUE (samePixels (mic.getOverImage(), p.backgroundOff.getClippedImage (area)));
    EXPECT_TRUE (samePixels (mic.getDownImage(), p.backgroundOn.getClippedImage (area)));
}

TEST_F (PanelLayoutTest, ALayoutAtASizeSeenAMomentAgoReusesItsRescaledPictures)
{
    auto& p = panel();
    p.setSize (300, 460 + p.menuBarHeight);
    const auto* off = p.backgroundOff.getPixelData();
    const auto* on = p.backgroundOn.getPixelData();

    p.setSize (301, 462 + p.menuBarHeight);
    EXPECT_NE (p.backgroundOff.getPixelData(), off);

    p.setSize (300, 460 + p.menuBarHeight);
    EXPECT_EQ (p.backgroundOff.getPixelData(), off);
    EXPECT_EQ (p.backgroundOn.getPixelData(), on);
    EXPECT_TRUE (samePixels (p.backgroundOff, rescaledSource (TELVBIN::temp_binary_data_5, TELVBIN::temp_binary_data_5Size, 300, 460)));
}

TEST_F (PanelLayoutTest, TheMenuStripIsDarkLikeThePanelWithLightNames)
{
    auto& p = panel();
    const auto strip = p.createComponentSnapshot ({ 0, 0, p.getWidth(), p.menuBarHeight });

    float darkest = 1.0f, brightest = 0.0f, total = 0.0f;

    for (int y = 0; y < strip.getHeight(); ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto brightness = strip.getPixelAt (x, y).getPerceivedBrightness();
            darkest = juce::jmin (darkest, brightness);
            brightest = juce::jmax (brightest, brightness);
            total += brightness;
        }

    EXPECT_LT (total / (float) (strip.getWidth() * strip.getHeight()), 0.3f) << "the strip is not dark";
    EXPECT_GT (brightest - darkest, 0.5f) << "the menu names do not stand out";

    auto& look = p.menuBarLook;
    EXPECT_GT (look.findColour (juce::PopupMenu::textColourId).getPerceivedBrightness()
                   - look.findColour (juce::PopupMenu::backgroundColourId).getPerceivedBrightness(),
               0.5f) << "the menus' entries do not stand out";
}
