#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A short note over the panel's picture, for what a user who started the panel from the desktop menu
    never reads on standard error: that the interface may not be opened, that the settings cannot be
    saved. Two places, so that both notes can show at once: along the top, over the product's name and
    clear of every control; along the bottom, over the maker's name and the output's read-outs. It lets
    clicks through unless it offers something to click; hidden, it leaves the panel's look as it is.
    Assistive technology meets it as text, announced when it shows; while it offers something it is a
    button instead, and a keyboard stop that Space and Enter press. */
class PanelNote : public juce::Component
{
public:
    enum class Place
    {
        top,
        bottom
    };

    explicit PanelNote (Place);

    /** The message, and a file's path on a line of its own, shortened to fit the note's width. */
    void setText (const juce::String& message, const juce::String& path = {});
    /** A note that offers something takes clicks, Space and Enter and assistive technology's press:
        each calls this. nullptr: the note only tells. */
    void setOnClick (std::function<void()>);
    /** Takes the note's place inside the panel's picture (the panel below its menu strip). */
    void placeIn (juce::Rectangle<int> picture);

    /** The message and the path in full, as a screen reader says them. */
    juce::String getSpokenText() const;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void announce() const;
    void click();

    std::function<void()> onClick;
    const Place place;
    juce::String message;
    juce::String path;
};
