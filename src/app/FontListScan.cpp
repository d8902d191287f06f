/*
 * Runs the typeface search, discarding the names it returns; destruction waits for it.
 */
#include "app/FontListScan.h"

#include <juce_graphics/juce_graphics.h>

FontListScan::FontListScan()
    : thread ([] { juce::Font::findAllTypefaceNames(); })
{
}

FontListScan::~FontListScan()
{
    thread.join();
}
