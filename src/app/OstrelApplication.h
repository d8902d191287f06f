#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "bus/SdBus.h"
#include "cli/Arguments.h"
#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/WindowManagerResizeGuard.h"

#include <future>

namespace platform { class Platform; }

class ApplicationObject;
class BusPump;
class ControlObject;
class TerminationSignals;
struct WindowPlacementText;
class MainComponent;
class PanelRuntime;

/** The panel's window is made, closed and made again while the panel runs in the background; the
    window goes once its close has returned (an async update). */
class OstrelApplication : public juce::JUCEApplication, private juce::AsyncUpdater
{
public:
    /** The main window; its content is the panel. Closing it quits the program, unless the panel
        was started in the background, which it then keeps running in. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        /** The panel on the runtime, resizable with the constrainer's ratio and limits, centred at its
            default size; hidden. Stores its placement in the runtime's settings when it closes, then
            tells closed. */
        MainWindow (PanelRuntime&, std::function<void()> closed);
        ~MainWindow() override;

        void closeButtonPressed() override;

        MainComponent* getPanel() const;

        /** Applies the stored placement; with useDefaults, or when it cannot be applied, the default size. */
        void restorePlacement (const juce::String& windowState, bool useDefaults);

    private:
        void setUpGeometry();
        bool fitsSizeLimits (const WindowPlacementText&) const;

        PanelRuntime& runtime;
        std::function<void()> closed;
        BorderBoundsConstrainer constrainer;
        std::unique_ptr<WindowManagerResizeGuard> resizeGuard;
    };

    /** How this start runs the panel: the word it was given, and whether it starts without its window.
        bus: the session bus with the app id's name, which this start owns; nullptr without one (the
        panel then runs on its own). fontScan: the scan of the system's fonts begun before JUCE
        started, waited for when the application goes, before JUCE deletes the list it makes. */
    OstrelApplication (StartWord word, bool background, sdbus::Bus bus, std::future<void> fontScan);
    ~OstrelApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    std::unique_ptr<MainWindow> mainWindow;

private:
    /** Serves org.freedesktop.Application and the control interface on the bus, if there is one. */
    void serveBus();
    /** Shows the window, made anew when the panel runs without one, in front of the others. */
    void raise();
    /** A desktop launcher's or a later start's action: quit, or the factory defaults. */
    void act (const std::string& action);
    void windowClosed();
    void handleAsyncUpdate() override;

    const StartWord startWord;
    /** Started without its window: closing the window leaves the panel running. */
    const bool background;
    std::future<void> fontListScan;
    std::unique_ptr<TerminationSignals> terminationSignals;
    /** The objects on it go before it, and before the runtime they listen to (shutdown sees to that). */
    sdbus::Bus bus;
    std::unique_ptr<BusPump> busPump;
    std::unique_ptr<ApplicationObject> applicationObject;
    std::unique_ptr<ControlObject> controlObject;
    /** The backend the panel uses; it outlives the runtime. */
    std::unique_ptr<platform::Platform> system;
    /** The panel without its window; it outlives the window. */
    std::unique_ptr<PanelRuntime> runtime;
};
