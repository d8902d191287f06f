#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace faderKeys
{
/** A page is four steps: the distance between two of the printed scale's marks (0, -12, -24, -36 dB). */
constexpr int stepsPerPage = 4;

/** Where a fader at `value` goes for a key: Up and Right one step up, Down and Left one step down,
    Page Up and Page Down a page, Home to the bottom of its range and End to the top; clamped to the
    range. Nothing for any other key, or with a modifier held. */
std::optional<double> valueAfter (const juce::KeyPress&, double value, juce::Range<double> range, double step);
} // namespace faderKeys
