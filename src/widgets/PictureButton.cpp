/*
 * Gives an image button an accessibility role, state and actions that follow from its kind. The
 * handler keeps no state of its own: it reads the button's toggle state when asked, and its
 * actions go through triggerClick, so assistive technology takes the same path as a click.
 */
#include "widgets/PictureButton.h"

namespace
{
juce::AccessibilityRole roleOf (PictureButton::Kind kind)
{
    switch (kind)
    {
        case PictureButton::Kind::toggle: return juce::AccessibilityRole::toggleButton;
        case PictureButton::Kind::choice: return juce::AccessibilityRole::radioButton;
        case PictureButton::Kind::push: break;
    }

    // Reached by push, whose case breaks out of the switch.
    return juce::AccessibilityRole::button;
}

class PictureButtonAccessibility : public juce::AccessibilityHandler
{
public:
    explicit PictureButtonAccessibility (PictureButton& buttonToShow)
        : juce::AccessibilityHandler (buttonToShow, roleOf (buttonToShow.getKind()), actionsFor (buttonToShow)),
          button (buttonToShow)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState();

        if (button.getKind() == PictureButton::Kind::push)
            return state;

        // Checkable is set even when the button is off, so that "not checked" can be told apart
        // from a button that has no such state.
        state = state.withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

private:
    // Static because it runs while the base class is being constructed, before the button member
    // is set.
    static juce::AccessibilityActions actionsFor (PictureButton& button)
    {
        // Every action is the click itself: a toggle set behind the click's back would skip the
        // rules the click runs (+48V only with a microphone input, one input at a time).
        const auto click = [&button] { button.triggerClick(); };
        auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, click);

        // A choice gets the press action only, though it reports a checked state like a toggle.
        if (button.getKind() == PictureButton::Kind::toggle)
            actions.addAction (juce::AccessibilityActionType::toggle, click);

        return actions;
    }

    PictureButton& button;
};
} // namespace

PictureButton::PictureButton (Kind kindOfButton, const juce::String& name) : juce::ImageButton (name), kind (kindOfButton)
{
}

std::unique_ptr<juce::AccessibilityHandler> PictureButton::createAccessibilityHandler()
{
    return std::make_unique<PictureButtonAccessibility> (*this);
}
