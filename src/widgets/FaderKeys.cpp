/*
 * Maps a key press to a fader's next value and sets nothing itself: an empty result means the key
 * is not a fader key, so the caller changes nothing.
 */
#include "widgets/FaderKeys.h"

namespace faderKeys
{
std::optional<double> valueAfter (const juce::KeyPress& key, double value, juce::Range<double> range, double step)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return std::nullopt;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::homeKey)
        return range.getStart();

    if (code == juce::KeyPress::endKey)
        return range.getEnd();

    const auto steps = [code]
    {
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
            return 1;
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
            return -1;
        if (code == juce::KeyPress::pageUpKey)
            return stepsPerPage;
        if (code == juce::KeyPress::pageDownKey)
            return -stepsPerPage;
        // Zero can stand for "not a fader key", since every key handled above moves by at least
        // one step.
        return 0;
    }();

    if (steps == 0)
        return std::nullopt;

    // With a range of -36 to 0, a step of 1 and a value of -34, Page Down gives -38, clipped to
    // -36.
    return range.clipValue (value + steps * step);
}
} // namespace faderKeys
