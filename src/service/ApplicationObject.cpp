/*
 * Puts a small D-Bus interface on the bus and passes its calls to two callbacks. sd-bus finds the
 * handler in a static table and hands back the object pointer given at registration, which the
 * static handlers cast to reach the callbacks. Calls are answered from inside the handler, either
 * with an empty reply or with an error.
 */
#include "service/ApplicationObject.h"

#include "bus/BusNames.h"

#include <cstring>

// C++17 has no designated initialisers, which sd-bus's vtable macros are made of; GCC and Clang take them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wmissing-braces"
const sd_bus_vtable* ApplicationObject::vtable()
{
    // Static because sd-bus keeps a pointer to the table rather than a copy.
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_METHOD_WITH_ARGS ("Activate", SD_BUS_ARGS ("a{sv}", platform_data), SD_BUS_NO_RESULT, &ApplicationObject::activate, 0),
        SD_BUS_METHOD_WITH_ARGS ("Open", SD_BUS_ARGS ("as", uris, "a{sv}", platform_data), SD_BUS_NO_RESULT, &ApplicationObject::open, 0),
        SD_BUS_METHOD_WITH_ARGS ("ActivateAction", SD_BUS_ARGS ("s", action_name, "av", parameter, "a{sv}", platform_data),
                                 SD_BUS_NO_RESULT, &ApplicationObject::activateAction, 0),
        SD_BUS_VTABLE_END,
    };
    return table;
}
#pragma GCC diagnostic pop

ApplicationObject::ApplicationObject (sd_bus* bus, Callbacks toCall)
    : callbacks (std::move (toCall))
{
    // On failure the slot stays empty, which is what isServed reports. sd-bus holds this as a
    // plain pointer, so the object must stay at its address while the slot is held.
    sd_bus_slot* added = nullptr;
    if (sd_bus_add_object_vtable (bus, &added, busName::objectPath, busName::applicationInterface,
                                  vtable(), this)
        >= 0)
        slot.reset (added);
}

int ApplicationObject::activate (sd_bus_message* call, void* self, sd_bus_error*)
{
    // The platform data (a startup notification id) changes nothing here: the window raises itself.
    static_cast<ApplicationObject*> (self)->callbacks.activate();
    return sd_bus_reply_method_return (call, "");
}

int ApplicationObject::activateAction (sd_bus_message* call, void* self, sd_bus_error* error)
{
    const char* name = nullptr;
    if (const int read = sd_bus_message_read (call, "s", &name); read < 0)
        return read;

    // Checked before the reply, so an unknown name gets an error and never reaches the callback.
    // The parameter and platform data are left unread.
    if (std::strcmp (name, busName::action::quit) != 0 && std::strcmp (name, busName::action::factoryDefaults) != 0)
        return sd_bus_error_setf (error, SD_BUS_ERROR_INVALID_ARGS, "The panel has no action '%s'; it has '%s' and '%s'.", name,
                                  busName::action::quit, busName::action::factoryDefaults);

    // Replied before the action: a quit ends the loop that would send the answer.
    const int replied = sd_bus_reply_method_return (call, "");
    // Runs even when the reply could not be sent; that failure is returned afterwards.
    static_cast<ApplicationObject*> (self)->callbacks.act (name);
    return replied;
}

int ApplicationObject::open (sd_bus_message*, void*, sd_bus_error* error)
{
    // Setting the error also yields a negative errno, and sd-bus answers the caller with the
    // error.
    return sd_bus_error_set (error, SD_BUS_ERROR_NOT_SUPPORTED, "The panel opens no files.");
}
