#pragma once

#include <memory>
#include <systemd/sd-bus.h>

/** sd-bus's objects, each released by its owner. */
namespace sdbus
{
/** Releases an object with the sd-bus function that releases it. */
template <auto release>
struct Release
{
    template <typename Object>
    void operator() (Object* object) const
    {
        release (object);
    }
};

/** A connection, flushed and closed when it goes. */
using Bus = std::unique_ptr<sd_bus, Release<sd_bus_flush_close_unref>>;
using Slot = std::unique_ptr<sd_bus_slot, Release<sd_bus_slot_unref>>;
using Message = std::unique_ptr<sd_bus_message, Release<sd_bus_message_unref>>;

/** An error a call may fill, freed when it goes. */
struct Error
{
    sd_bus_error value = SD_BUS_ERROR_NULL;

    Error() = default;
    Error (const Error&) = delete;
    Error& operator= (const Error&) = delete;
    ~Error() { sd_bus_error_free (&value); }

    sd_bus_error* get() { return &value; }
    bool is (const char* name) const { return sd_bus_error_has_name (&value, name) > 0; }
};
} // namespace sdbus
