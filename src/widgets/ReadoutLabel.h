#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that reads a value out: assistive technology meets it as text named by its title (what it
    reads out, e.g. "Sample rate") whose value is the text it shows (e.g. "48 kHz"), where a plain
    label would be named by its text alone. */
class ReadoutLabel : public juce::Label
{
public:
    using juce::Label::Label;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    void textWasChanged() override;
};
