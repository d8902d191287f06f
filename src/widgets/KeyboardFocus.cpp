#include "widgets/KeyboardFocus.h"

namespace
{
/** A ring around the control, clear of it by a small gap where its parent has room and inside the
    parent where it has none: a fader fills its group's height. The ring's edges lie on whole logical
    pixels, so it is as sharp at 2x as at 1x. */
class FocusMarkProperties : public juce::FocusOutline::OutlineWindowProperties
{
public:
    explicit FocusMarkProperties (juce::Colour markColour) : colour (markColour) {}

    juce::Rectangle<int> getOutlineBounds (juce::Component& control) override
    {
        const auto bounds = control.getScreenBounds().expanded (KeyboardFocus::markGap);

        if (auto* parent = control.getParentComponent())
            return bounds.getIntersection (parent->getScreenBounds());

        return bounds;
    }

    void drawOutline (juce::Graphics& g, int width, int height) override
    {
        constexpr float thickness = 2.0f;
        g.setColour (colour);
        g.drawRoundedRectangle (juce::Rectangle<float> ((float) width, (float) height).reduced (thickness / 2.0f), 3.0f, thickness);
    }

private:
    const juce::Colour colour;
};

bool isTab (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers().withoutFlags (juce::ModifierKeys::shiftModifier);
    return key.getKeyCode() == juce::KeyPress::tabKey && ! modifiers.isAnyModifierKeyDown();
}
} // namespace

KeyboardFocus::KeyboardFocus (juce::Component& contentToServe, juce::Colour markColour)
    : content (contentToServe), colour (markColour)
{
    content.setWantsKeyboardFocus (true);
    content.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    content.addKeyListener (this);
    content.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocus::~KeyboardFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    content.removeMouseListener (this);
    content.removeKeyListener (this);
}

juce::Component* KeyboardFocus::markedControl() const
{
    return marked.getComponent();
}

bool KeyboardFocus::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! keyboardInUse)
    {
        keyboardInUse = true;
        showMark (true);
    }

    if (key == juce::KeyPress::spaceKey)
    {
        auto* button = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());

        if (button == nullptr || ! content.isParentOf (button) || ! button->isEnabled())
            return false;

        button->triggerClick();
        return true;
    }

    // From a control, JUCE moves the focus round the content by itself; from the content, it
    // would look for a sibling of the content's, which has none.
    if (! isTab (key) || ! content.hasKeyboardFocus (false))
        return false;

    const auto controls = content.createKeyboardFocusTraverser()->getAllComponents (&content);

    if (! controls.empty())
        (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();

    return true;
}

void KeyboardFocus::mouseDown (const juce::MouseEvent&)
{
    keyboardInUse = false;
    showMark (false);
}

void KeyboardFocus::globalFocusChanged (juce::Component*)
{
    showMark (keyboardInUse);
}

void KeyboardFocus::showMark (bool shouldShow)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (! shouldShow || focused == nullptr || ! content.isParentOf (focused))
        focused = nullptr;

    if (focused == marked.getComponent() && (focused == nullptr) == (mark == nullptr))
        return;

    mark.reset();
    marked = focused;

    if (focused != nullptr)
    {
        mark = std::make_unique<juce::FocusOutline> (std::make_unique<FocusMarkProperties> (colour));
        mark->setOwner (focused);
    }
}
