#include "widgets/ReadoutLabel.h"

namespace
{
class ShownText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ShownText (juce::Label& labelToRead) : label (labelToRead) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return label.getText(); }
    void setValueAsString (const juce::String&) override {}

private:
    juce::Label& label;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> ReadoutLabel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ShownText> (*this) });
}

void ReadoutLabel::textWasChanged()
{
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}
