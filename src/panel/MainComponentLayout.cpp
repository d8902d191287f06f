#include "panel/MainComponent.h"

#include "panel/PanelGeometry.h"
namespace
{
constexpr int settingsNoteHeight = 32;
} // namespace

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

    if (width > 0 && contentHeight > 0)
    {
        const bool small = width <= panelGeometry::widestSmallArtwork;
        backgroundOff = (small ? smallArtworkOff : largeArtworkOff).rescaledTo (width, contentHeight);
        backgroundOn = (small ? smallArtworkOn : largeArtworkOn).rescaledTo (width, contentHeight);
    }

    placeControls (width, contentHeight);
    cutButtonImages();
    settingsNote->setBounds (0, height - juce::jmin (contentHeight, settingsNoteHeight), width, juce::jmin (contentHeight, settingsNoteHeight));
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

void MainComponent::cutButtonImages()
{
    for (auto* button : { muteButton.get(), lineButton.get(), micButton.get(),
                          hizButton.get(), micHizButton.get(), phantomButton.get() })
    {
        const auto area = button->getBounds() - buttonImageOrigin;
        const auto off = backgroundOff.getClippedImage (area);
        const auto on = backgroundOn.getClippedImage (area);

        button->setImages (false, true, true,
                           off, 1.0f, juce::Colour (0x00000000),
                           off, 1.0f, juce::Colour (0x00000000),
                           on, 1.0f, juce::Colour (0x00000000),
                           0.0f);
    }
}

void MainComponent::paint (juce::Graphics& g)
{
    if (backgroundOff.isValid())
        g.drawImageTransformed (backgroundOff, juce::AffineTransform::translation (0.0f, (float) menuBarHeight));
}
