/*
 * Lays live controls over a printed picture and redraws that picture to suit the display. The 1x
 * artwork fixes the logical sizes, and pictureAt() supplies the pixels for both the background and
 * the CLOSE button. Paint asks for its image each time, whereas the button holds its images, so
 * scaleWatcher's callback has to set them again.
 */
#include "widgets/AboutWindow.h"

#include "TelvBinaryData.h"
#include "widgets/AppIdentity.h"
#include "widgets/DisplayScale.h"

AboutWindow::AboutWindow()
    : versionText (juce::String (appIdentity::name) + " v" + appIdentity::version),
      picture { RescaledArtwork (TELVBIN::about_png, TELVBIN::about_pngSize),
                RescaledArtwork (TELVBIN::about_2x_png, TELVBIN::about_2x_pngSize) },
      closeNormal { RescaledArtwork (TELVBIN::close_button_png, TELVBIN::close_button_pngSize),
                    RescaledArtwork (TELVBIN::close_button_2x_png, TELVBIN::close_button_2x_pngSize) },
      closeHighlighted { RescaledArtwork (TELVBIN::close_button_highlighted_png, TELVBIN::close_button_highlighted_pngSize),
                         RescaledArtwork (TELVBIN::close_button_highlighted_2x_png, TELVBIN::close_button_highlighted_2x_pngSize) },
      // The dark of the CLOSE button, which stands out from the light picture.
      keyboardFocus (*this, juce::Colour (0xFF2B2D31))
{
    setSize (picture[0].size().getWidth(), picture[0].size().getHeight());
    setDescription (versionText);

    // Over the CLOSE button printed in the picture.
    closeButton.setBounds (116, 171, closeNormal[0].size().getWidth(), closeNormal[0].size().getHeight());
    // Needs the bounds set above, since it takes the image size from the button.
    setCloseButtonImages();
    closeButton.setTitle ("Close");
    closeButton.setDescription ("Closes the About window");
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    // Without text the link draws nothing: the picture shows the address underneath.
    webLink.setBounds (67, 143, 140, 16);
    // Named as the picture prints it: the address without its scheme.
    webLink.setTitle (webLink.getURL().toString (false).fromFirstOccurrenceOf ("://", false, false));
    webLink.setDescription ("Opens the product's web page");
    addAndMakeVisible (webLink);
}

juce::Image AboutWindow::pictureAt (std::array<RescaledArtwork, 2>& artwork, juce::Point<int> logicalSize)
{
    // Drawn at the display's pixels: a display at 2x gets the 2x picture, never the 1x one stretched.
    const auto scale = displayScale::of (*this);
    // The choice compares against the 1x width, so index 0 must stay the 1x picture and index 1
    // the 2x.
    auto& chosen = artwork[displayScale::wantsLargeArtwork (logicalSize.x, scale, artwork[0].size().getWidth()) ? 1 : 0];
    const auto pixels = displayScale::inPixels (logicalSize, scale);
    return chosen.rescaledTo (pixels.x, pixels.y);
}

void AboutWindow::setCloseButtonImages()
{
    // Corner minus position gives width and height as a point: a 60 by 20 button at (116, 171)
    // yields (176, 191) - (116, 171) = (60, 20).
    const auto size = closeButton.getBounds().getBottomRight() - closeButton.getPosition();
    const auto normal = pictureAt (closeNormal, size);
    const auto highlighted = pictureAt (closeHighlighted, size);
    // The first false keeps the button at its logical bounds, as the images may hold more pixels
    // than that. The overlay colours are fully transparent and tint nothing, and the pressed state
    // reuses the highlighted picture.
    closeButton.setImages (false, true, true,
                           normal, 1.0f, juce::Colours::transparentWhite,
                           highlighted, 1.0f, juce::Colours::transparentWhite,
                           highlighted, 1.0f, juce::Colours::transparentBlack,
                           0.0f);
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds().toFloat(), 1.0f);

    const auto image = pictureAt (picture, { getWidth(), getHeight() });

    // The image is in display pixels, so it is scaled back to logical size: 800 pixels across a
    // width of 400 gives 0.5. The check also keeps an empty image's zero width out of the
    // division.
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) getWidth() / (float) image.getWidth(),
                                                                     (float) getHeight() / (float) image.getHeight()));

    g.drawFittedText (versionText, getVersionTextBox(), juce::Justification::left, 1, 0.0f);

    if (interfaceText.isNotEmpty())
    {
        g.setColour (juce::Colours::grey);
        g.setFont (11.0f);
        // Moved down 18 from y = 181, this line's box starts at 199. The 0.9 lets the text be
        // squeezed only slightly before it is cut short.
        g.drawFittedText (interfaceText, getVersionTextBox().translated (0, 18), juce::Justification::left, 1, 0.9f);
    }
}

void AboutWindow::setInterfaceText (const juce::String& text)
{
    interfaceText = text;
    repaint();
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;

    // Ends the loop that runAboutDialog() is waiting in, and the window is hidden there. Outside a
    // dialog window the click does nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (0);
}
