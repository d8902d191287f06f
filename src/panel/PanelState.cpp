/*
 * Applies edits to the panel's values and gives one notice after each, once the whole edit is in
 * place.
 */
#include "panel/PanelState.h"

#include "device/InputSource.h"

bool PanelValues::phantomAllowed() const
{
    return input == inputMic || input == inputMicHiZ;
}

int PanelValues::inputCode() const
{
    // With no input chosen, line stands in.
    return input == noInput ? inputLine : input;
}

PanelState::PanelState (std::function<void()> changed) : onChange (std::move (changed))
{
}

void PanelState::change (const std::function<void (PanelValues&)>& edit)
{
    edit (current);

    if (onChange != nullptr)
        onChange();
}
