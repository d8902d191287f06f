/*
 * Presents two faders to assistive technology as one slider. The pair's value is worked out from
 * the faders at each read, and a write goes out through the setBoth callback, so the handle holds
 * no value that could drift from theirs. It remembers only the value last announced, to keep quiet
 * while that stays the same.
 */
#include "widgets/FaderPairHandle.h"

namespace
{
class PairValue : public juce::AccessibilityValueInterface
{
public:
    PairValue (FaderPairHandle& handleToShow, juce::Slider& faderToFormat, std::function<void (double)> setBothFaders)
        : handle (handleToShow), fader (faderToFormat), setBoth (std::move (setBothFaders))
    {
    }

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return handle.getValue(); }
    void setValue (double newValue) override { setBoth (newValue); }
    // Text goes through the fader's own conversion both ways, so the pair reads and parses values
    // just as that fader does.
    juce::String getCurrentValueAsString() const override { return fader.getTextFromValue (getCurrentValue()); }
    void setValueAsString (const juce::String& text) override { setValue (fader.getValueFromText (text)); }

    AccessibleValueRange getRange() const override
    {
        return { { fader.getMinimum(), fader.getMaximum() }, fader.getInterval() };
    }

private:
    FaderPairHandle& handle;
    juce::Slider& fader;
    const std::function<void (double)> setBoth;
};
} // namespace

// toldValue starts from getValue(), which reads left and right: both must stay declared before it.
FaderPairHandle::FaderPairHandle (juce::Slider& leftFader, juce::Slider& rightFader, std::function<void (double)> setBothFaders)
    : left (leftFader), right (rightFader), setBoth (std::move (setBothFaders)), toldValue (getValue())
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (true);
}

double FaderPairHandle::getValue() const
{
    return juce::jmin (left.getValue(), right.getValue());
}

void FaderPairHandle::valueMayHaveChanged()
{
    // With the faders at -10 and -5, moving the upper one to -3 leaves the pair at -10, and
    // nothing is announced.
    if (getValue() == toldValue)
        return;

    toldValue = getValue();

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> FaderPairHandle::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<PairValue> (*this, left, setBoth) });
}
