#pragma once

#include <functional>
#include <string>

#include "bus/ControlValues.h"
#include "bus/SdBus.h"
#include "cli/Arguments.h"

/** The running panel as the command line reaches it over the session bus: its control interface read,
    written and watched, and its application interface for a second start. */
class PanelClient
{
public:
    struct Outcome
    {
        enum class Kind
        {
            done,
            refused, ///< the panel, or the bus, said no: message says why
            noPanel  ///< no session bus, or no panel on it
        };
        Kind kind = Kind::done;
        std::string message;

        bool isDone() const { return kind == Kind::done; }
    };

    /** Connects to the session bus; without one, every call ends as noPanel. */
    PanelClient();

    Outcome read (ControlValues&);
    Outcome apply (const ControlRequest&);

    /** Calls "Activate" on the running panel, or ActivateAction with the action. */
    Outcome activate();
    Outcome act (const char* action);

    /** Tells the panel's values now and after every change until the panel goes (noPanel) or the bus
        fails. */
    Outcome watch (const std::function<void (const ControlValues&)>& tell);

private:
    /** Calls the method on the running panel's object; the reply, if asked for, is the caller's. */
    template <typename... Arguments>
    Outcome call (const char* interface, const char* method, sd_bus_message** reply, const char* types, Arguments...);
    /** Sets a property of the control interface to a value of the given type. */
    template <typename... Value>
    Outcome set (const char* property, const char* type, Value...);
    Outcome outcomeOf (int result, const sdbus::Error&) const;
    bool panelRuns() const;

    /** Before the connection, which fills it when there is none. */
    std::string busProblem;
    sdbus::Bus bus;
};
