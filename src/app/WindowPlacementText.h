#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The main window's placement as "WindowPosition" holds it: "x y width height", four whole numbers
    separated by single spaces, as the window writes it. */
struct WindowPlacementText
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    /** The placement the text holds; nothing for anything else, so that a damaged value gives the
        default placement instead of the pieces a loose reading finds in it ("1e9 1e9" is not (1, 1)).
        A leading "fs " is passed over: the panel never goes full screen, and the bounds after it are
        still its last placement. */
    static std::optional<WindowPlacementText> parse (const juce::String& text);

    juce::String toString() const;
};
