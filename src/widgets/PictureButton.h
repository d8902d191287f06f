#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button as the panel's controls are: pressed by a click, Space or Enter alike (each runs
    the same click), and shown to assistive technology as what it is.

    A choice is one of several, like a radio button, but it turns no sibling off: which one is checked
    is its owner's state, shown through the toggle state. */
class PictureButton : public juce::ImageButton
{
public:
    enum class Kind
    {
        push,
        toggle,
        choice
    };

    explicit PictureButton (Kind, const juce::String& name = {});

    Kind getKind() const noexcept { return kind; }

    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    const Kind kind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureButton)
};
