#include "app/OstrelApplication.h"

#include "app/WindowPlacementText.h"
#include "widgets/NativeSizeHints.h"
#include "widgets/PngSize.h"

#include "panel/MainComponent.h"
#include "TelvBinaryData.h"

namespace
{
constexpr int artworkHeightMargin = 45;
} // namespace

OstrelApplication::MainWindow::MainWindow (const juce::String& title, PanelRuntime& runtimeToSave, std::function<void()> onClosed)
    : juce::DocumentWindow (title, juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false),
      runtime (runtimeToSave),
      closed (std::move (onClosed))
{
    // On Linux a native-title-bar window that is already on the desktop is recreated, and mapped,
    // whenever its title bar, resizability or constrainer changes: it joins the desktop once these
    // are set (setUpGeometry), so that nothing flashes up before it is shown.
    setUsingNativeTitleBar (true);
    // The panel takes the focus when the window gets it, so that Tab moves on from it to its controls.
    setWantsKeyboardFocus (false);
}

OstrelApplication::MainWindow::~MainWindow()
{
    if (auto* panel = getPanel())
        removeKeyListener (panel->commandManager().getKeyMappings());

    resizeGuard.reset();
    setConstrainer (nullptr);
    windowConstrainer.reset();
}

MainComponent* OstrelApplication::MainWindow::getPanel() const
{
    return dynamic_cast<MainComponent*> (getContentComponent());
}

void OstrelApplication::MainWindow::closeButtonPressed()
{
    runtime.saveWindowPosition (getWindowStateAsString());
    closed();
}

void OstrelApplication::MainWindow::setUpGeometry()
{
    setResizable (true, true);

    const auto large = pngSize (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize);
    const auto small = pngSize (TELVBIN::panel_off_1x_png, TELVBIN::panel_off_1x_pngSize);
    const auto size = defaultSize();
    const int strip = getPanel() != nullptr ? getPanel()->menuStripHeight() : 0;

    centreWithSize (size.getWidth(), size.getHeight());

    const double ratio = (double) size.getWidth() / (double) (size.getHeight() - strip);

    windowConstrainer = std::make_unique<BorderBoundsConstrainer>();
    windowConstrainer->topInset = strip;
    windowConstrainer->installOn (*this);
    addToDesktop();
    windowConstrainer->updateFrameBorder (*this);
    windowConstrainer->topInset = strip;
    windowConstrainer->setFixedAspectRatio (ratio);

    const int smallHeight = small.getHeight();
    const int largeHeight = large.getHeight();
    windowConstrainer->setSizeLimits ((int) ((smallHeight + artworkHeightMargin) * ratio),
                                      smallHeight + artworkHeightMargin,
                                      (int) ((largeHeight + artworkHeightMargin) * ratio),
                                      (int) (largeHeight + 0.9));

    NativeSizeHints::allowedBy (*windowConstrainer).applyTo (*this);
    resizeGuard = std::make_unique<WindowManagerResizeGuard> (*this, *windowConstrainer);
}

void OstrelApplication::MainWindow::restorePlacement (const juce::String& windowState, bool useDefaults)
{
    const auto placement = WindowPlacementText::parse (windowState);
    const bool restored = placement && fitsSizeLimits (*placement) && restoreWindowStateFromString (placement->toString());

    if (! restored || useDefaults)
        setSize (defaultSize().getWidth(), defaultSize().getHeight());
}

juce::Rectangle<int> OstrelApplication::MainWindow::defaultSize() const
{
    if (auto* panel = getPanel())
        return panel->defaultSize();

    return {};
}

bool OstrelApplication::MainWindow::fitsSizeLimits (const WindowPlacementText& placement) const
{
    // A size the window could never have had is damage, not a placement to squeeze into the limits.
    if (windowConstrainer == nullptr)
        return false;

    const auto& limits = *windowConstrainer;
    const int contentHeight = placement.height - limits.topInset;

    return placement.width >= limits.getMinimumWidth() && placement.width <= limits.getMaximumWidth()
        && contentHeight >= limits.getMinimumHeight() && contentHeight <= limits.getMaximumHeight();
}
