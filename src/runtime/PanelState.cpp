/*
 * Edits the values first, then hands each listener the finished result.
 */
#include "runtime/PanelState.h"

void PanelState::change (const std::function<void (PanelValues&)>& edit)
{
    edit (current);
    listeners.call ([this] (Listener& l) { l.panelStateChanged (current); });
}
