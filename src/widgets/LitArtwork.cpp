/*
 * Chooses between small and large artwork by the width drawn in display pixels, then hands out the
 * unlit picture whole and the lit one in button-sized pieces. Both come from the same picture size
 * and scale, so set these before asking for either.
 */
#include "widgets/LitArtwork.h"

#include "widgets/DisplayScale.h"

LitArtwork::LitArtwork (RescaledArtwork smallUnlit, RescaledArtwork smallLit, RescaledArtwork largeUnlit,
                        RescaledArtwork largeLit, double widestSmallPicture)
    : smallOff (std::move (smallUnlit)),
      smallOn (std::move (smallLit)),
      largeOff (std::move (largeUnlit)),
      largeOn (std::move (largeLit)),
      widestSmall (widestSmallPicture),
      pictureSize (largeOff.size().getWidth(), largeOff.size().getHeight())
{
}

RescaledArtwork& LitArtwork::forPicture (bool lit)
{
    if (! displayScale::wantsLargeArtwork (pictureSize.x, pictureScale, widestSmall))
        return lit ? smallOn : smallOff;

    return lit ? largeOn : largeOff;
}

juce::Image LitArtwork::unlitPicture()
{
    const auto pixels = displayScale::inPixels (pictureSize, pictureScale);
    return forPicture (false).rescaledTo (pixels.x, pixels.y);
}

void LitArtwork::lightUp (juce::ImageButton& button)
{
    const auto pixels = displayScale::inPixels (pictureSize, pictureScale);
    const auto area = displayScale::inPixels (button.getBounds(), pictureScale);
    // The region is cut from the whole picture's rescaled size, which keeps it aligned with the
    // unlit picture beneath. The button keeps this image, so call again after its bounds, the size
    // or the scale change.
    const auto on = forPicture (true).regionOfRescaled (pixels.x, pixels.y, area);

    // ImageButton shows its "down" image while toggled on as well as while pressed. The zero alpha
    // threshold keeps the whole button clickable though its normal image is empty.
    button.setImages (false, true, true,
                      {}, 1.0f, juce::Colours::transparentBlack,
                      {}, 1.0f, juce::Colours::transparentBlack,
                      on, 1.0f, juce::Colours::transparentBlack,
                      0.0f);
}
