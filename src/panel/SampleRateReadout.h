#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "runtime/PanelState.h"
#include "widgets/ReadoutLabel.h"

/** The SAMPLE RATE box: the host's rate in kHz, empty without one. */
class SampleRateReadout : public ReadoutLabel
{
public:
    SampleRateReadout();

    void show (const PanelValues&);
};
