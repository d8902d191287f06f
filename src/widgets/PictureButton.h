#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button shown to assistive technology as what it is; each of its actions is its click.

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

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    const Kind kind;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureButton)
};
