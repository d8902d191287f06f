#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Sends mouse and key input to a component on the desktop through its window peer, the way the
    windowing system's events arrive: hit testing, mouse listeners, drag tracking and modal blocking
    all run as in the program. Positions are in the coordinates of the peer's top-level component.

    Needs a display; hasDisplay() tells whether there is one. */
class DesktopMouse
{
public:
    static bool hasDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

    explicit DesktopMouse (juce::Component& topLevel) : component (topLevel) {}

    void move (juce::Point<int> p) { send (p, {}); }
    void press (juce::Point<int> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void drag (juce::Point<int> p) { send (p, juce::ModifierKeys::leftButtonModifier); }
    void release (juce::Point<int> p) { send (p, {}); }

    void click (juce::Point<int> p)
    {
        move (p);
        press (p);
        release (p);
    }

    /** One wheel step as a Linux mouse wheel reports it. */
    void wheelUp (juce::Point<int> p)
    {
        move (p);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 50.0f / 256.0f;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), nextTime(), wheel);
    }

    bool pressKey (const juce::KeyPress& key) { return peer().handleKeyPress (key); }

private:
    juce::ComponentPeer& peer()
    {
        auto* p = component.getPeer();
        jassert (p != nullptr);
        return *p;
    }

    void send (juce::Point<int> p, juce::ModifierKeys buttons)
    {
        // The framework asks the windowing system where the pointer is (hover tests), so put it there too.
        juce::Desktop::setMousePosition (component.localPointToGlobal (p));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons()
                                                   .withFlags (buttons.getRawFlags());
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), buttons,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, nextTime());
    }

    juce::int64 nextTime() { return time += 1000; }

    juce::Component& component;
    juce::int64 time = juce::Time::currentTimeMillis();
};
