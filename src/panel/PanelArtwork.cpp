/*
 * Picks the small or large artwork for the drawn size and display scale, and hands out the unlit
 * picture whole and the lit one in pieces cut to a button. Both use the same pixel size, so a lit
 * piece lines up with the picture beneath it.
 */
#include "panel/PanelArtwork.h"

#include "panel/PanelGeometry.h"
#include "widgets/DisplayScale.h"
#include "TelvBinaryData.h"

// pictureSize is read from largeOff, so it must stay declared after it: members are initialised in
// declaration order.
PanelArtwork::PanelArtwork()
    : smallOff (TELVBIN::panel_off_1x_png, TELVBIN::panel_off_1x_pngSize),
      smallOn (TELVBIN::panel_on_1x_png, TELVBIN::panel_on_1x_pngSize),
      largeOff (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize),
      largeOn (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize),
      pictureSize (largeOff.size().getWidth(), largeOff.size().getHeight())
{
}

RescaledArtwork& PanelArtwork::forPicture (bool lit)
{
    if (! displayScale::wantsLargeArtwork (pictureSize.x, pictureScale, panelGeometry::widestSmallArtwork))
        return lit ? smallOn : smallOff;

    return lit ? largeOn : largeOff;
}

juce::Image PanelArtwork::unlitPicture()
{
    const auto pixels = displayScale::inPixels (pictureSize, pictureScale);
    return forPicture (false).rescaledTo (pixels.x, pixels.y);
}

void PanelArtwork::lightUp (juce::ImageButton& button)
{
    const auto pixels = displayScale::inPixels (pictureSize, pictureScale);
    const auto area = displayScale::inPixels (button.getBounds(), pictureScale);
    const auto on = forPicture (true).regionOfRescaled (pixels.x, pixels.y, area);

    // The third picture serves a button that is pressed or toggled on. The first argument keeps
    // the button's bounds as laid out, and the final 0.0f makes its whole area clickable, even
    // where a picture is empty.
    button.setImages (false, true, true,
                      {}, 1.0f, juce::Colour (0x00000000),
                      {}, 1.0f, juce::Colour (0x00000000),
                      on, 1.0f, juce::Colour (0x00000000),
                      0.0f);
}
