#include "app/ApplicationEntry.h"

#include "app/CommandLine.h"
#include "app/InstanceClient.h"
#include "app/InstanceLock.h"
#include "app/InstanceSocket.h"
#include "app/OstrelApplication.h"

#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OstrelApplication();
}

namespace ostrel
{
int runApplication (int argc, char* argv[])
{
    // JUCE's single-instance lock is machine-wide and never delivers the command line on Linux, so
    // one instance per user is kept here: the holder of the user's lock runs, a later start hands
    // its command line over the user's socket and ends.
    const auto socket = instanceSocketPath();
    const auto commandLine = commandLineFromArguments (argc, argv);
    static InstanceLock lock;

    const auto lockPath = socket.getSiblingFile (socket.getFileNameWithoutExtension() + ".lock");

    // The running instance may still be starting up, or be on its way out: ask, and take over the
    // lock once it is free.
    for (int attempt = 0; ! lock.acquire (lockPath); ++attempt)
    {
        if (sendToRunningInstance (socket, commandLine))
            return 0;

        if (attempt == 100)
        {
            std::cerr << "Ostrel: another instance holds " << lockPath.getFullPathName() << " but does not answer" << std::endl;
            return 1;
        }

        juce::Thread::sleep (50);
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
} // namespace ostrel
