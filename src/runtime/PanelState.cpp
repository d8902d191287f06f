/*
 * Applies an edit to the values, then hands the listeners the result once, however many fields the
 * edit touched.
 */
#include "runtime/PanelState.h"

#include "device/InputSource.h"

bool PanelValues::phantomAllowed() const
{
    return input == inputMic || input == inputMicHiZ;
}

int PanelValues::inputCode() const
{
    return input == noInput ? inputLine : input;
}

void PanelState::change (const std::function<void (PanelValues&)>& edit)
{
    edit (current);
    listeners.call ([this] (Listener& l) { l.panelStateChanged (current); });
}
