#include "app/OstrelApplication.h"

#include "widgets/NativeSizeHints.h"

#include "panel/MainComponent.h"
#include "TelvBinaryData.h"

namespace
{
constexpr int artworkHeightMargin = 45;

juce::Rectangle<int> artworkSize (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size).getBounds();
}
} // namespace

OstrelApplication::MainWindow::MainWindow (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false)
{
    // On Linux a native-title-bar window that is already on the desktop is recreated, and mapped,
    // whenever its title bar, resizability or constrainer changes: it joins the desktop once these
    // are set (setUpGeometry), so that nothing flashes up before it is shown.
    setUsingNativeTitleBar (true);
}

OstrelApplication::MainWindow::~MainWindow()
{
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
    if (auto* panel = getPanel())
        panel->savedWindowPosition (getWindowStateAsString());

    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void OstrelApplication::MainWindow::setUpGeometry()
{
    setResizable (true, true);

    const auto large = artworkSize (TELVBIN::temp_binary_data_5, TELVBIN::temp_binary_data_5Size);
    const auto small = artworkSize (TELVBIN::temp_binary_data_1, TELVBIN::temp_binary_data_1Size);
    const auto size = defaultSize();
    const int strip = getPanel() != nullptr ? getPanel()->menuBarHeight : 0;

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
    const bool restored = restoreWindowStateFromString (windowState);

    if (! restored || useDefaults)
        setSize (defaultSize().getWidth(), defaultSize().getHeight());
}

juce::Rectangle<int> OstrelApplication::MainWindow::defaultSize() const
{
    if (auto* panel = getPanel())
        return panel->defaultSize();

    return {};
}
