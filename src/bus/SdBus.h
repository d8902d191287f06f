#pragma once

#include <memory>
#include <systemd/sd-bus.h>

/** sd-bus's objects, each released by its owner. */
namespace sdbus
{
struct BusClose
{
    void operator() (sd_bus* bus) const { sd_bus_flush_close_unref (bus); }
};
struct SlotUnref
{
    void operator() (sd_bus_slot* slot) const { sd_bus_slot_unref (slot); }
};
struct MessageUnref
{
    void operator() (sd_bus_message* message) const { sd_bus_message_unref (message); }
};

/** A connection, flushed and closed when it goes. */
using Bus = std::unique_ptr<sd_bus, BusClose>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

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
