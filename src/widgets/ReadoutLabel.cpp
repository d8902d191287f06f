/*
 * Exposes the label as static text whose value is read on demand, and announces its changes.
 */
#include "widgets/ReadoutLabel.h"

std::unique_ptr<juce::AccessibilityHandler> ReadoutLabel::createAccessibilityHandler()
{
    auto text = std::make_unique<ReadOnlyText> ([this] { return getText(); });
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::move (text) });
}

void ReadoutLabel::textWasChanged()
{
    // There is no handler without a native window, and then nobody to tell.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}
