#include "app/OstrelApplication.h"

#include "widgets/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/InstanceServer.h"
#include "app/InstanceSocket.h"
#include "app/PlatformChoice.h"
#include "app/TerminationSignals.h"
#include "platform/Platform.h"
#include "panel/MainComponent.h"


OstrelApplication::OstrelApplication (InstanceLock lock, std::unique_ptr<FontListScan> fontScan)
    : fontListScan (std::move (fontScan)),
      instanceLock (std::move (lock))
{
}

OstrelApplication::~OstrelApplication() = default;

const juce::String OstrelApplication::getApplicationName()
{
    return appIdentity::name;
}

const juce::String OstrelApplication::getApplicationVersion()
{
    return appIdentity::version;
}

bool OstrelApplication::moreThanOneInstanceAllowed()
{
    // Only one instance per user runs, but that is kept by runApplication: JUCE's lock would be one
    // for the whole machine.
    return true;
}

void OstrelApplication::initialise (const juce::String& commandLine)
{
    const auto word = parseCommandWord (commandLine);

    if (word == CommandWord::shutdown)
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        return;
    }

    terminationSignals = std::make_unique<TerminationSignals> ([this] { systemRequestedQuit(); });

    const bool useDefaults = word == CommandWord::defaults || word == CommandWord::init;

    auto window = std::make_unique<MainWindow> (getApplicationName() + " v" + getApplicationVersion());

    // Here, on the message thread, right before the panel, which is the first to ask the system for
    // anything: an interface that is already plugged in arrives as the panel registers.
    system = createPlatformFromEnvironment();
    window->setContentOwned (new MainComponent (*system), true);
    window->setUpGeometry();

    auto* panel = window->getPanel();

    if (useDefaults)
        panel->savedWindowPosition ({});

    window->restorePlacement (panel->storedWindowPosition(), useDefaults);
    window->setVisible (true);
    mainWindow = std::move (window);

    if (useDefaults)
    {
        panel->setFactoryDefaults();
        panel->savedWindowPosition ({});
    }

    if (word == CommandWord::init)
    {
        setApplicationReturnValue (0);
        juce::MessageManager::getInstance()->stopDispatchLoop();
        return;
    }

    // Without the lock, for want of a safe place for it and the socket, the start has already said so.
    if (instanceLock.isHeld())
    {
        instanceServer = std::make_unique<InstanceServer> (instanceSocketPath, runtimeDirFromEnvironment().value_or (juce::File()),
                                                           std::move (instanceLock),
                                                           [this] (const juce::String& line) { anotherInstanceStarted (line); });
        // When it cannot listen, the server has said so on standard error.
        instanceServer->start();
    }
}

void OstrelApplication::shutdown()
{
    instanceServer.reset();

    if (mainWindow != nullptr)
    {
        const auto state = mainWindow->getWindowStateAsString();

        if (auto* panel = mainWindow->getPanel())
            panel->savedWindowPosition (state);
    }

    mainWindow.reset();
    // Before JUCE shuts down: the backend's threads post to the message thread while they run.
    system.reset();
}

void OstrelApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    const auto word = parseCommandWord (commandLine);

    if (auto* panel = mainWindow != nullptr ? mainWindow->getPanel() : nullptr)
    {
        if (word == CommandWord::defaults)
        {
            panel->setFactoryDefaults();
            panel->savedWindowPosition ({});
        }

        panel->setVisible (true);
        mainWindow->setVisible (true);
        mainWindow->toFront (true);
    }

    if (word == CommandWord::shutdown)
        juce::MessageManager::getInstance()->stopDispatchLoop();
}

void OstrelApplication::systemRequestedQuit()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
