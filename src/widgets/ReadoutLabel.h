#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Text that assistive technology reads, and may not change. */
class ReadOnlyText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyText (std::function<juce::String()> textToRead) : text (std::move (textToRead)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    void setValueAsString (const juce::String&) override {}

private:
    const std::function<juce::String()> text;
};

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
