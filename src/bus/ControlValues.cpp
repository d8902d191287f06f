/*
 * Tells whether two sets of control values agree in every field.
 */
#include "bus/ControlValues.h"

bool ControlValues::operator== (const ControlValues& other) const
{
    // Volumes compare exactly, without tolerance; a field added to the struct counts only once
    // listed here.
    return connected == other.connected && input == other.input && phantom == other.phantom && loopback == other.loopback
        && volume == other.volume && mute == other.mute && sampleRate == other.sampleRate
        && accessProblem == other.accessProblem && settingsProblem == other.settingsProblem;
}
