#pragma once

#include <functional>

#include "bus/ControlValues.h"
#include "service/PanelControls.h"
#include "bus/SdBus.h"
#include "service/WriteBudget.h"
#include "runtime/PanelState.h"

class PanelRuntime;

/** The panel's control interface (busName::controlInterface) on the app id's object path: a property for
    everything the panel shows, the controls writable, and PropertiesChanged whenever what it shows
    changes. Writes go through PanelControls, within a WriteBudget. Message thread only. */
class ControlObject : private PanelState::Listener
{
public:
    /** sent is told after each signal, for the pump (BusPump::sent). The bus and the runtime outlive this. */
    ControlObject (sd_bus*, PanelRuntime&, std::function<void()> sent);
    ~ControlObject() override;

    bool isServed() const { return slot != nullptr; }

private:
    static const sd_bus_vtable* vtable();
    void panelStateChanged (const PanelValues&) override;

    static int get (sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self, sd_bus_error*);
    static int set (sd_bus*, const char*, const char*, const char* property, sd_bus_message* value, void* self, sd_bus_error*);
    int write (const char* property, sd_bus_message* value, sd_bus_error*);

    sd_bus* bus;
    PanelRuntime& runtime;
    PanelControls controls;
    std::function<void()> sent;
    WriteBudget budget;
    ControlValues shown;
    sdbus::Slot slot;
};
