#include "app/OstrelApplication.h"

#include "widgets/AppIdentity.h"
#include "app/CommandLine.h"
#include "app/InstanceServer.h"
#include "app/InstanceSocket.h"
#include "app/PlatformChoice.h"
#include "app/TerminationSignals.h"
#include "platform/Platform.h"
#include "panel/MainComponent.h"
#include "runtime/PanelRuntime.h"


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

    // Here, on the message thread, right before the runtime, which is the first to ask the system for
    // anything.
    system = createPlatformFromEnvironment();
    runtime = std::make_unique<PanelRuntime> (*system);

    auto window = std::make_unique<MainWindow> (getApplicationName() + " v" + getApplicationVersion(), *runtime);
    window->setContentOwned (new MainComponent (*runtime), true);
    window->setUpGeometry();

    auto* panel = window->getPanel();
    // Keys come to the window when no control has the focus, and to it from a control that has.
    window->addKeyListener (panel->commandManager().getKeyMappings());
    // With the panel listening: an interface that is already plugged in arrives as the runtime starts.
    runtime->start();

    if (useDefaults)
        runtime->saveWindowPosition ({});

    window->restorePlacement (runtime->storedWindowPosition(), useDefaults);
    window->setVisible (true);
    mainWindow = std::move (window);

    if (useDefaults)
    {
        panel->setFactoryDefaults();
        runtime->saveWindowPosition ({});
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
        runtime->saveWindowPosition (mainWindow->getWindowStateAsString());

    mainWindow.reset();
    runtime.reset();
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
            runtime->saveWindowPosition ({});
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
