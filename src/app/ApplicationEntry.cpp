#include "app/ApplicationEntry.h"

#include "app/CommandLine.h"
#include "app/FontListScan.h"
#include "app/InstanceClient.h"
#include "app/InstanceLock.h"
#include "app/InstanceSocket.h"
#include "app/OstrelApplication.h"

#include <iostream>
#include <optional>

namespace
{
/** The user's lock, once this start has taken it; the application keeps it for as long as it runs. */
InstanceLock takenLock;
/** Begun once this start is the instance; the application finishes it. */
std::unique_ptr<FontListScan> fontListScan;
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OstrelApplication (std::move (takenLock), std::move (fontListScan));
}

namespace ostrel
{
namespace
{
/** Takes the user's lock, or hands the command line to the instance that holds it: the exit code
    of this start once it has ended here, nothing when this start is the instance. */
std::optional<int> handOverToRunningInstance (const juce::File& socket, const juce::String& commandLine)
{
    const auto lockPath = instanceLockPath (socket);

    // The running instance may still be starting up, or be on its way out: ask, and take over the
    // lock once it is free.
    for (int attempt = 0; ! takenLock.acquire (lockPath); ++attempt)
    {
        switch (sendToRunningInstance (socket, commandLine))
        {
            case HandOver::delivered:
                return 0;
            case HandOver::otherUser:
                std::cerr << "Ostrel: the panel listening at " << socket.getFullPathName()
                          << " runs as another user; nothing was handed over" << std::endl;
                return 1;
            case HandOver::refused:
                std::cerr << "Ostrel: the running panel at " << socket.getFullPathName()
                          << " did not take the command line" << std::endl;
                return 1;
            case HandOver::noInstance:
                break;
        }

        if (attempt == 100)
        {
            std::cerr << "Ostrel: another instance holds " << lockPath.getFullPathName() << " but does not answer" << std::endl;
            return 1;
        }

        juce::Thread::sleep (50);
    }

    return std::nullopt;
}
} // namespace

int runApplication (int argc, char* argv[])
{
    // JUCE's single-instance lock is machine-wide and never delivers the command line on Linux, so
    // one instance per user is kept here: the holder of the user's lock runs, a later start hands
    // its command line over the user's socket and ends.
    juce::String problem;

    if (const auto socket = instanceSocketPath (problem))
    {
        if (const auto exitCode = handOverToRunningInstance (*socket, commandLineFromArguments (argc, argv)))
            return *exitCode;
    }
    else
    {
        // Refusing to start would let anyone who can write to /tmp keep the user from their panel.
        std::cerr << "Ostrel: " << problem << "; running without the single-instance socket, so a later start "
                  << "opens another panel" << std::endl;
    }

    // Only a start that runs the panel shows text, so only it scans the fonts.
    fontListScan = std::make_unique<FontListScan>();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
} // namespace ostrel
