#include "app/ApplicationEntry.h"

#include "app/CommandLine.h"
#include "app/InstanceClient.h"
#include "app/InstanceSocket.h"
#include "app/OstrelApplication.h"

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OstrelApplication();
}

namespace ostrel
{
int runApplication (int argc, char* argv[])
{
    // JUCE keeps a second start from opening a window but on Linux never delivers its command line,
    // so a running instance is asked over its own socket first.
    if (sendToRunningInstance (instanceSocketPath(), commandLineFromArguments (argc, argv)))
        return 0;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
} // namespace ostrel
