/*
 * Dresses a centred label once, then rewrites its text from whatever panel values it is handed.
 */
#include "panel/SampleRateReadout.h"

#include "panel/OutputSection.h"
#include "panel/PanelGeometry.h"

SampleRateReadout::SampleRateReadout()
{
    setComponentID ("sampleRate");
    setTitle ("Sample rate");
    setDescription ("The rate the interface runs at");
    setColour (juce::Label::textColourId, juce::Colour (panelGeometry::readOutColour));
    setJustificationType (juce::Justification::centred);
}

void SampleRateReadout::show (const PanelValues& v)
{
    // Hertz become kilohertz, so 44100 is formatted from 44.1; a missing rate clears the previous
    // text.
    setText (v.sampleRate ? OutputSection::formatNumber (*v.sampleRate / 1000.0) + " kHz" : juce::String(), juce::dontSendNotification);
}
