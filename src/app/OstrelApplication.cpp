#include "app/OstrelApplication.h"

#include "widgets/AppIdentity.h"
#include "app/PlatformChoice.h"
#include "app/TerminationSignals.h"
#include "service/ApplicationObject.h"
#include "bus/BusNames.h"
#include "service/BusPump.h"
#include "service/ControlObject.h"
#include "platform/Platform.h"
#include "panel/MainComponent.h"
#include "runtime/PanelRuntime.h"

#include <iostream>

OstrelApplication::OstrelApplication (StartWord word, bool startInBackground, sdbus::Bus sessionBus, std::future<void> fontScan)
    : startWord (word),
      background (startInBackground),
      fontListScan (std::move (fontScan)),
      bus (std::move (sessionBus))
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
    // One panel per user is kept by the app id's name on the session bus: JUCE's lock would be one for
    // the whole machine.
    return true;
}

void OstrelApplication::initialise (const juce::String&)
{
    // Only a start without a session bus gets here with /shutdown: with one, it went to the running panel.
    if (startWord == StartWord::shutdown)
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        return;
    }

    terminationSignals = std::make_unique<TerminationSignals> ([this] { systemRequestedQuit(); });

    const bool useDefaults = startWord == StartWord::defaults || startWord == StartWord::init;

    // Here, on the message thread, right before the runtime, which is the first to ask the system for
    // anything.
    system = createPlatformFromEnvironment();
    runtime = std::make_unique<PanelRuntime> (*system);

    if (background)
    {
        serveBus();
        runtime->start();
        return;
    }

    auto window = std::make_unique<MainWindow> (*runtime, [this] { windowClosed(); });
    auto* panel = window->getPanel();
    // With the panel and the bus listening: an interface that is already plugged in arrives as the
    // runtime starts.
    serveBus();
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

    if (startWord == StartWord::init)
    {
        setApplicationReturnValue (0);
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
}

void OstrelApplication::serveBus()
{
    if (bus == nullptr)
        return;

    applicationObject = std::make_unique<ApplicationObject> (bus.get(), ApplicationObject::Callbacks { [this] { raise(); },
                                                                                                     [this] (const std::string& action) { act (action); } });
    busPump = std::make_unique<BusPump> (bus.get(), []
                                         { std::cerr << "Ostrel: the session bus went away; the panel runs on, but a later start "
                                                        "and the command line no longer reach it" << std::endl; });
    controlObject = std::make_unique<ControlObject> (bus.get(), *runtime, [this] { busPump->sent(); });

    if (! applicationObject->isServed() || ! controlObject->isServed())
        std::cerr << "Ostrel: the panel's objects could not be put on the session bus" << std::endl;
}

void OstrelApplication::shutdown()
{
    cancelPendingUpdate();

    if (mainWindow != nullptr)
        runtime->saveWindowPosition (mainWindow->getWindowStateAsString());

    mainWindow.reset();
    // The bus's objects listen to the runtime; the name goes with the connection, once the answers
    // still queued (a quit's) are written.
    controlObject.reset();
    applicationObject.reset();
    busPump.reset();
    bus.reset();
    runtime.reset();
    // Before JUCE shuts down: the backend's threads post to the message thread while they run.
    system.reset();
}

void OstrelApplication::raise()
{
    // A window closed a moment ago goes now, not after its successor is made.
    handleAsyncUpdate();

    if (mainWindow == nullptr)
    {
        // Closed, or never opened: the panel ran on in the background. The window comes back as the
        // panel's state is now, where it was last.
        mainWindow = std::make_unique<MainWindow> (*runtime, [this] { windowClosed(); });
        mainWindow->restorePlacement (runtime->storedWindowPosition(), false);
    }

    mainWindow->setVisible (true);
    mainWindow->toFront (true);
}

void OstrelApplication::act (const std::string& action)
{
    if (action == busName::action::quit)
    {
        systemRequestedQuit();
        return;
    }

    raise();
    mainWindow->getPanel()->setFactoryDefaults();
    runtime->saveWindowPosition ({});
}

void OstrelApplication::windowClosed()
{
    if (! background)
    {
        systemRequestedQuit();
        return;
    }

    // The window is in its own close handler here: it goes once that has returned.
    mainWindow->setVisible (false);
    triggerAsyncUpdate();
}

void OstrelApplication::handleAsyncUpdate()
{
    cancelPendingUpdate();
    if (mainWindow != nullptr && ! mainWindow->isVisible())
        mainWindow.reset();
}

void OstrelApplication::systemRequestedQuit()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
