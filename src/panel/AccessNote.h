#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A short note along the bottom of the panel, shown while the interface is present but this user may
    not open it: the panel then does nothing, and a user who started it from the desktop menu never
    sees standard error. Hidden otherwise, leaving the panel's look as it is. */
class AccessNote : public juce::Component
{
public:
    AccessNote();

    void paint (juce::Graphics&) override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;

private:
    void fitToParent();
};
