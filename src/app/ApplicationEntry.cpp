#include "app/ApplicationEntry.h"

#include "app/OstrelApplication.h"
#include "bus/BusNames.h"
#include "bus/SessionBus.h"
#include "cli/Arguments.h"
#include "cli/ClientCommands.h"
#include "cli/PanelClient.h"
#include "widgets/AppIdentity.h"

#include <future>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
/** What this start runs, once it is the running panel; the application takes them over. */
Invocation startAsked;
sdbus::Bus ownedBus;
/** Begun once this start is the instance; the application waits for it. */
std::future<void> fontListScan;
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OstrelApplication (startAsked.word, startAsked.kind == Invocation::Kind::background, std::move (ownedBus),
                                  std::move (fontListScan));
}

namespace ostrel
{
namespace
{
/** What a later start asks of the running panel. */
PanelClient::Outcome passOn (PanelClient& client, StartWord word)
{
    switch (word)
    {
        case StartWord::shutdown:
            return client.act (busName::action::quit);
        case StartWord::defaults:
            return client.act (busName::action::factoryDefaults);
        case StartWord::init:
        case StartWord::none:
            break;
    }
    return client.activate();
}

/** Takes the app id's name on the bus, or hands the start to the panel that owns it: the exit code of
    this start once it has ended here, nothing when this start is to run the panel (on the bus, or on
    its own when the bus would not give it the name). */
std::optional<int> claimOrHandOver (const Invocation& invocation)
{
    std::optional<PanelClient> client;

    // The running panel may be on its way out: once it has gone, its name is free to take.
    for (int attempt = 0;; ++attempt)
    {
        std::string problem;

        if (invocation.word != StartWord::shutdown)
        {
            switch (sessionBus::claimAppId (ownedBus.get(), problem))
            {
                case sessionBus::NameClaim::owned:
                    return std::nullopt;
                case sessionBus::NameClaim::failed:
                    std::cerr << "Ostrel: " << problem << "; running on its own, so a later start opens another panel" << std::endl;
                    ownedBus.reset();
                    return std::nullopt;
                case sessionBus::NameClaim::taken:
                    break;
            }

            // One runs already, with its window or without, and stays as it is.
            if (invocation.kind == Invocation::Kind::background)
                return 0;
        }

        if (! client)
            client.emplace();
        const auto outcome = passOn (*client, invocation.word);

        if (outcome.isDone())
            return 0;

        if (outcome.kind == PanelClient::Outcome::Kind::refused)
        {
            std::cerr << "Ostrel: the running panel did not take this start: " << outcome.message << std::endl;
            return exitCode::refused;
        }

        // /shutdown with no panel running: nothing to stop, and nothing is started.
        if (invocation.word == StartWord::shutdown)
            return 0;

        if (attempt == 100)
        {
            std::cerr << "Ostrel: " << busName::appId << " on the session bus keeps changing hands; nothing was handed over" << std::endl;
            return exitCode::refused;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
}
} // namespace

int runApplication (int argc, char* argv[])
{
    startAsked = parseArguments ({ argv + 1, argv + argc });

    switch (startAsked.kind)
    {
        case Invocation::Kind::help:
            std::cout << usageText();
            return exitCode::done;
        case Invocation::Kind::version:
            std::cout << appIdentity::name << ' ' << appIdentity::version << std::endl;
            return exitCode::done;
        case Invocation::Kind::badUsage:
            std::cerr << "ostrel: " << startAsked.problem << "\n\n" << usageText();
            return exitCode::badUsage;
        case Invocation::Kind::status:
        case Invocation::Kind::watch:
        case Invocation::Kind::control:
            return runClient (startAsked);
        case Invocation::Kind::start:
        case Invocation::Kind::background:
            break;
    }

    std::string problem;
    ownedBus = sessionBus::connect (problem);

    if (ownedBus == nullptr)
    {
        // /shutdown reaches no panel without a bus; a first start's /shutdown ends at once all the same.
        if (startAsked.word != StartWord::shutdown)
            std::cerr << "Ostrel: " << problem << "; running on its own, so a later start opens another panel" << std::endl;
    }
    else if (const auto exitCode = claimOrHandOver (startAsked))
    {
        return *exitCode;
    }

    // JUCE makes its list of the system's typefaces when the first text is measured, by opening every
    // font file with FreeType: the longest single step of the panel's start on a machine with a few
    // dozen fonts, and longer the more fonts a desktop has. Made on a thread of its own from here, it
    // runs while the message thread connects to the display, starts the backend and builds the panel;
    // the panel's first text waits for it if it has not finished (JUCE makes the list under a lock).
    // Only a start that runs the panel shows text, so only it scans the fonts.
    fontListScan = std::async (std::launch::async, [] { juce::Font::findAllTypefaceNames(); });
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
} // namespace ostrel
