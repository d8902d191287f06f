#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "runtime/PanelState.h"

/** The SAMPLE RATE box: the host's rate in kHz, empty without one. */
class SampleRateReadout : public juce::Label
{
public:
    SampleRateReadout();

    void show (const PanelValues&);
};
