#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/FontListScan.h"
#include "app/InstanceLock.h"
#include "widgets/BorderBoundsConstrainer.h"
#include "widgets/WindowManagerResizeGuard.h"

namespace platform { class Platform; }

class InstanceServer;
class TerminationSignals;
struct WindowPlacementText;
class MainComponent;
class PanelRuntime;

class OstrelApplication : public juce::JUCEApplication
{
public:
    /** The main window; its content is the panel, and closing it quits the program. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        /** Stores its placement in the runtime's settings when it closes. */
        MainWindow (const juce::String& title, PanelRuntime&);
        ~MainWindow() override;

        void closeButtonPressed() override;

        MainComponent* getPanel() const;

        /** Resizable, centred at the default size, with the constrainer's ratio and limits. */
        void setUpGeometry();
        /** Applies the stored placement; with useDefaults, or when it cannot be applied, the default size. */
        void restorePlacement (const juce::String& windowState, bool useDefaults);

        std::unique_ptr<BorderBoundsConstrainer> windowConstrainer;

    private:
        /** The panel's default size; empty without a panel. */
        juce::Rectangle<int> defaultSize() const;
        bool fitsSizeLimits (const WindowPlacementText&) const;

        PanelRuntime& runtime;
        std::unique_ptr<WindowManagerResizeGuard> resizeGuard;
    };

    /** lock: the user's single-instance lock when this start took it, else one not held; fontScan: the
        scan of the system's fonts begun before JUCE started, finished before the application goes. */
    OstrelApplication (InstanceLock lock, std::unique_ptr<FontListScan> fontScan);
    ~OstrelApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    std::unique_ptr<MainWindow> mainWindow;

private:
    std::unique_ptr<FontListScan> fontListScan;
    InstanceLock instanceLock;
    std::unique_ptr<TerminationSignals> terminationSignals;
    std::unique_ptr<InstanceServer> instanceServer;
    /** The backend the panel uses; it outlives the runtime. */
    std::unique_ptr<platform::Platform> system;
    /** The panel without its window; it outlives the window. */
    std::unique_ptr<PanelRuntime> runtime;
};
