#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/RescaledArtwork.h"

/** A picture with buttons on it, unlit and lit, at the size it is drawn and in the display's pixels,
    so that a display at 2x shows the large artwork sharp instead of the drawn size of it stretched. */
class LitArtwork
{
public:
    /** The small artwork serves pictures up to widestSmall of the display's pixels wide, the large one
        wider ones. */
    LitArtwork (RescaledArtwork smallOff, RescaledArtwork smallOn, RescaledArtwork largeOff, RescaledArtwork largeOn,
                double widestSmall);

    /** The small and the large unlit artwork's own sizes. */
    juce::Rectangle<int> smallSize() const { return smallOff.size(); }
    juce::Rectangle<int> largeSize() const { return largeOff.size(); }

    /** The size the pictures are drawn at, and the display's scale. */
    void setPictureSize (juce::Point<int> size) { pictureSize = size; }
    juce::Point<int> drawnSize() const { return pictureSize; }
    void setScale (double displayScale) { pictureScale = displayScale; }

    /** The unlit picture at the drawn size in the display's pixels: rescaled the first time it is asked
        for at a size, so that a layout costs no resampling of the whole picture. Invalid if the artwork
        does not decode. */
    juce::Image unlitPicture();

    /** Gives the button the lit picture's part under it as its "on" picture; its bounds are in the
        picture's coordinates. An unlit button has no picture of its own: the picture beneath it is
        exactly what it would show, and it is not resampled a second time. */
    void lightUp (juce::ImageButton&);

private:
    /** The unlit or the lit artwork that serves the current picture size in the display's pixels. */
    RescaledArtwork& forPicture (bool lit);

    RescaledArtwork smallOff, smallOn, largeOff, largeOn;
    const double widestSmall;
    /** The size the pictures are drawn at: the large artwork's own until the first layout. */
    juce::Point<int> pictureSize;
    double pictureScale = 1.0;
};
