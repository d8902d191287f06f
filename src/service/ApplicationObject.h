#pragma once

#include <functional>
#include <string>

#include "bus/SdBus.h"

/** org.freedesktop.Application on the app id's object path: what a desktop launcher and a second start
    of the program call. Activate raises the panel; ActivateAction takes "quit" and "factory-defaults";
    Open is refused, the panel opens no files. Message thread only (the bus is served there). */
class ApplicationObject
{
public:
    struct Callbacks
    {
        std::function<void()> activate;
        /** One of the actions named in busName::action. */
        std::function<void (const std::string& action)> act;
    };

    /** Serves on the bus, which outlives this; false from isServed when sd-bus would not take it. */
    ApplicationObject (sd_bus*, Callbacks);

    bool isServed() const { return slot != nullptr; }

private:
    static const sd_bus_vtable* vtable();
    static int activate (sd_bus_message*, void* self, sd_bus_error*);
    static int activateAction (sd_bus_message*, void* self, sd_bus_error*);
    static int open (sd_bus_message*, void* self, sd_bus_error*);

    Callbacks callbacks;
    sdbus::Slot slot;
};
