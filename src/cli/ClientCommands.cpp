/*
 * Runs an invocation through one PanelClient and turns the outcome into an exit code. Status reads
 * once, watch goes on until it fails or the panel quits, and other kinds work through the
 * requests, where a refusal leaves the earlier changes in place.
 */
#include "cli/ClientCommands.h"

#include "cli/PanelClient.h"
#include "cli/StatusText.h"

#include <iostream>

namespace
{
int exitCodeOf (const PanelClient::Outcome& outcome)
{
    if (outcome.isDone())
        return exitCode::done;

    std::cerr << "ostrel: " << outcome.message << std::endl;
    return outcome.kind == PanelClient::Outcome::Kind::noPanel ? exitCode::noPanel : exitCode::refused;
}
} // namespace

int runClient (const Invocation& invocation)
{
    PanelClient client;

    if (invocation.kind == Invocation::Kind::status)
    {
        ControlValues values;
        const auto outcome = client.read (values);
        if (outcome.isDone())
            std::cout << (invocation.json ? statusText::json (values) + "\n" : statusText::plain (values)) << std::flush;
        return exitCodeOf (outcome);
    }

    // endl flushes each line, so a reader on a pipe gets it at once. watch has no done outcome: it
    // ends with 3 or 1.
    if (invocation.kind == Invocation::Kind::watch)
        return exitCodeOf (client.watch ([] (const ControlValues& values) { std::cout << statusText::json (values) << std::endl; }));

    // In the order given, each once the panel has taken the one before; the first refusal ends the run.
    for (const auto& request : invocation.requests)
        if (const auto outcome = client.apply (request); ! outcome.isDone())
            return exitCodeOf (outcome);
    return exitCode::done;
}
