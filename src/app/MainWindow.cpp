#include "app/OstrelApplication.h"

#include "app/WindowPlacementText.h"
#include "widgets/AppIdentity.h"
#include "widgets/NativeSizeHints.h"
#include "widgets/PngSize.h"

#include "panel/MainComponent.h"
#include "TelvBinaryData.h"

namespace
{
constexpr int artworkHeightMargin = 45;
} // namespace

OstrelApplication::MainWindow::MainWindow (PanelRuntime& runtimeToShow, std::function<void()> onClosed)
    : juce::DocumentWindow (appIdentity::name + juce::String (" v") + appIdentity::version, juce::Colours::lightgrey,
                            juce::DocumentWindow::allButtons, false),
      runtime (runtimeToShow),
      closed (std::move (onClosed))
{
    // On Linux a native-title-bar window that is already on the desktop is recreated, and mapped,
    // whenever its title bar, resizability or constrainer changes: it joins the desktop once these
    // are set (setUpGeometry), so that nothing flashes up before it is shown.
    setUsingNativeTitleBar (true);
    // The panel takes the focus when the window gets it, so that Tab moves on from it to its controls.
    setWantsKeyboardFocus (false);
    setContentOwned (new MainComponent (runtime), true);
    setUpGeometry();
    // Keys come to the window when no control has the focus, and to it from a control that has.
    addKeyListener (getPanel()->commandManager().getKeyMappings());
}

OstrelApplication::MainWindow::~MainWindow()
{
    removeKeyListener (getPanel()->commandManager().getKeyMappings());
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
    const auto size = getPanel()->defaultSize();
    const int strip = getPanel()->menuStripHeight();

    centreWithSize (size.getWidth(), size.getHeight());

    const double ratio = (double) size.getWidth() / (double) (size.getHeight() - strip);

    constrainer.topInset = strip;
    setConstrainer (&constrainer);
    addToDesktop();
    constrainer.updateFrameBorder (*this);
    constrainer.setFixedAspectRatio (ratio);

    const int smallHeight = small.getHeight();
    const int largeHeight = large.getHeight();
    constrainer.setSizeLimits ((int) ((smallHeight + artworkHeightMargin) * ratio),
                               smallHeight + artworkHeightMargin,
                               (int) ((largeHeight + artworkHeightMargin) * ratio),
                               (int) (largeHeight + 0.9));

    NativeSizeHints::allowedBy (constrainer).applyTo (*this);
    resizeGuard = std::make_unique<WindowManagerResizeGuard> (*this, constrainer);
}

void OstrelApplication::MainWindow::restorePlacement (const juce::String& windowState, bool useDefaults)
{
    const auto placement = WindowPlacementText::parse (windowState);
    const bool restored = placement && fitsSizeLimits (*placement) && restoreWindowStateFromString (placement->toString());

    if (! restored || useDefaults)
        setSize (getPanel()->defaultSize().getWidth(), getPanel()->defaultSize().getHeight());
}

bool OstrelApplication::MainWindow::fitsSizeLimits (const WindowPlacementText& placement) const
{
    // A size the window could never have had is damage, not a placement to squeeze into the limits.
    const int contentHeight = placement.height - constrainer.topInset;

    return placement.width >= constrainer.getMinimumWidth() && placement.width <= constrainer.getMaximumWidth()
        && contentHeight >= constrainer.getMinimumHeight() && contentHeight <= constrainer.getMaximumHeight();
}
