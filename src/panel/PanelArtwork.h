#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/RescaledArtwork.h"

/** The panel's picture, unlit and lit, at the size it is drawn and in the display's pixels, so that a
    display at 2x shows the large artwork sharp instead of the panel's size of it stretched. */
class PanelArtwork
{
public:
    PanelArtwork();

    /** The large unlit artwork's own size. */
    juce::Rectangle<int> largeSize() const { return largeOff.size(); }

    /** The content size the pictures are drawn at, and the display's scale. */
    void setPictureSize (juce::Point<int> size) { pictureSize = size; }
    juce::Point<int> drawnSize() const { return pictureSize; }
    void setScale (double displayScale) { pictureScale = displayScale; }

    /** The unlit picture at the drawn size in the display's pixels: rescaled the first time it is asked
        for at a size, so that a layout costs no resampling of the whole picture. Invalid if the artwork
        does not decode. */
    juce::Image unlitPicture();

    /** Gives the button the lit picture's part under it as its "on" picture; its bounds are in the
        picture's coordinates. An unlit button has no picture of its own: the panel's picture beneath it
        is exactly what it would show, and it is not resampled a second time. */
    void lightUp (juce::ImageButton&);

private:
    /** The unlit or the lit artwork that serves the current picture size in the display's pixels. */
    RescaledArtwork& forPicture (bool lit);

    RescaledArtwork smallOff, smallOn, largeOff, largeOn;
    /** The content size the pictures are drawn at: the artwork's own until the first layout. */
    juce::Point<int> pictureSize;
    double pictureScale = 1.0;
};
