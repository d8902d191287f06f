#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The keyboard focus inside one window's content, as desktop programs keep it.

    The content takes the focus when its window gets it (the window must not want it itself) and
    shows no mark: Tab then moves to its first control and Shift+Tab to its last, and both go round
    its controls in their visible order, top to bottom and left to right within each part. Space
    presses the focused button as Enter does (JUCE's buttons take Enter only): both are its click.

    The focused control shows a mark while the keyboard is in use: from a key press until the next
    press of a mouse button in the content, so a click focuses a control without marking it. */
class KeyboardFocus : private juce::KeyListener,
                      private juce::MouseListener,
                      private juce::FocusChangeListener
{
public:
    /** markColour: the mark's colour, chosen to stand out from the content's picture. */
    KeyboardFocus (juce::Component& content, juce::Colour markColour);
    ~KeyboardFocus() override;

    /** The control the mark is drawn around, or nullptr while none shows. */
    juce::Component* markedControl() const;

    /** The margin between a control and its mark, where its parent leaves room for one. */
    static constexpr int markGap = 2;

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void mouseDown (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component*) override;
    void showMark (bool shouldShow);

    juce::Component& content;
    const juce::Colour colour;
    bool keyboardInUse = false;
    std::unique_ptr<juce::FocusOutline> mark;
    juce::Component::SafePointer<juce::Component> marked;

    JUCE_DECLARE_NON_COPYABLE (KeyboardFocus)
};
