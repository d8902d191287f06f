#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The gap between the two output faders as a control of its own, for the keyboard and assistive
    technology: it takes the focus between the faders, and its value is the pair's, the lower of the
    two. It draws nothing and lets the mouse through to the fader group, which owns the gap's drag. */
class FaderPairHandle : public juce::Component
{
public:
    /** setBoth: sets both faders to a value of their range and links them. */
    FaderPairHandle (juce::Slider& left, juce::Slider& right, std::function<void (double)> setBoth);

    /** The lower of the two faders' values. */
    double getValue() const;
    /** Tells assistive technology of a new value, if it is one: the faders tell of their own. */
    void valueMayHaveChanged();

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Slider& left;
    juce::Slider& right;
    const std::function<void (double)> setBoth;
    double toldValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaderPairHandle)
};
