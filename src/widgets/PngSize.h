#pragma once

#include <juce_graphics/juce_graphics.h>

/** The width and height a PNG's header gives, read without decoding the picture; empty when the data
    does not start as a PNG does. Layouts that only need a picture's size use it, so that pictures not
    on screen yet are not decoded at start. */
juce::Rectangle<int> pngSize (const void* data, size_t size);
