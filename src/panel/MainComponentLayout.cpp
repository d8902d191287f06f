#include "panel/MainComponent.h"

#include "panel/PanelGeometry.h"
#include "widgets/DisplayScale.h"

#include <algorithm>

juce::Rectangle<int> MainComponent::defaultSize() const
{
    return { (int) defaultPanelWidth, (int) defaultPanelHeight + menuBarHeight };
}

void MainComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int strip = juce::jmin (height, menuBarHeight);

    menuBar->setBounds (0, 0, width, strip);

    if (width > panelGeometry::widestPanel)
    {
        setSize (panelGeometry::widestPanel, panelGeometry::tallestPanel + menuBarHeight);
        return;
    }

    const int contentHeight = height - strip;

    // Only the size is taken here: the whole unlit picture is resampled when it is first painted, and
    // the lit one only where a button shows it, which keeps a frame drag's layouts cheap.
    if (width > 0 && contentHeight > 0)
        pictureSize = { width, contentHeight };

    placeControls (width, contentHeight);
    preparePictures();
    for (auto* note : { &settingsNote, &accessNote })
        note->placeIn ({ 0, strip, width, contentHeight });
}

void MainComponent::placeControls (int width, int contentHeight)
{
    const int top = menuBarHeight;

    lineButton->setBounds (panelGeometry::lineButton.toPixels (width, contentHeight, top));
    micButton->setBounds (panelGeometry::micButton.toPixels (width, contentHeight, top));
    phantomButton->setBounds (panelGeometry::phantomButton.toPixels (width, contentHeight, top));
    hizButton->setBounds (panelGeometry::hizButton.toPixels (width, contentHeight, top));
    micHizButton->setBounds (panelGeometry::micHizButton.toPixels (width, contentHeight, top));
    muteButton->setBounds (panelGeometry::muteButton.toPixels (width, contentHeight, top));
    sampleRateLabel->setBounds (panelGeometry::sampleRateLabel.toPixels (width, contentHeight, top));
    levelLabelLeft->setBounds (panelGeometry::levelLabelLeft.toPixels (width, contentHeight, top));
    levelLabelRight->setBounds (panelGeometry::levelLabelRight.toPixels (width, contentHeight, top));
    sliderOutGroup->setBounds (panelGeometry::sliderOutGroup.toPixels (width, contentHeight, top));
}

RescaledArtwork& MainComponent::artworkForPicture (bool lit)
{
    if (! displayScale::wantsLargeArtwork (pictureSize.x, pictureScale, panelGeometry::widestSmallArtwork))
        return lit ? smallArtworkOn : smallArtworkOff;

    return lit ? largeArtworkOn : largeArtworkOff;
}

juce::Image MainComponent::unlitPicture()
{
    const auto pixels = displayScale::inPixels (pictureSize, pictureScale);
    return artworkForPicture (false).rescaledTo (pixels.x, pixels.y);
}

void MainComponent::preparePictures()
{
    // The pictures hold the display's pixels, so that a display at 2x shows the large artwork sharp
    // instead of the panel's size of it stretched.
    pictureScale = displayScale::of (*this);
    buttonImagesCut = false;
    cutButtonImagesWhenShown();
}

void MainComponent::cutButtonImagesWhenShown()
{
    // Every button is hidden until an interface is there: decoding the lit picture for them would
    // cost a good part of the start, for a picture most starts never show.
    const auto buttons = allButtons();
    if (! buttonImagesCut && std::any_of (buttons.begin(), buttons.end(), [] (auto* b) { return b->isVisible(); }))
        cutButtonImages();
}

void MainComponent::cutButtonImages()
{
    buttonImagesCut = true;
    const auto pixels = displayScale::inPixels (pictureSize, pictureScale);
    auto& lit = artworkForPicture (true);

    for (auto* button : allButtons())
    {
        const auto area = displayScale::inPixels (button->getBounds() - buttonImageOrigin, pictureScale);
        const auto on = lit.regionOfRescaled (pixels.x, pixels.y, area);

        // An unlit button has no picture of its own: the panel's picture beneath it is exactly what it
        // would show, and it is not resampled a second time.
        button->setImages (false, true, true,
                           {}, 1.0f, juce::Colour (0x00000000),
                           {}, 1.0f, juce::Colour (0x00000000),
                           on, 1.0f, juce::Colour (0x00000000),
                           0.0f);
    }
}

std::array<juce::ImageButton*, 6> MainComponent::allButtons() const
{
    return { muteButton.get(), lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() };
}

void MainComponent::paint (juce::Graphics& g)
{
    const auto picture = unlitPicture();

    if (picture.isValid())
        g.drawImageTransformed (picture, juce::AffineTransform::scale ((float) pictureSize.x / (float) picture.getWidth(),
                                                                       (float) pictureSize.y / (float) picture.getHeight())
                                             .translated (0.0f, (float) menuBarHeight));
}

void MainComponent::displayScaleChanged()
{
    preparePictures();
    repaint();
}
