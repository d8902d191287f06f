#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the level read-outs the largest font, up to 20, at which the widest level text still fits
    the label's width. */
class LevelLabelLook : public juce::LookAndFeel_V4
{
public:
    juce::Font getLabelFont (juce::Label&) override;

private:
    juce::Font measureFont { 8.0f };
    const juce::String referenceText { "-63.5 dB" };
};
