// The least a JUCE program on this build does to show a window: a titled window with a line of text in
// the default font, shown once the application starts. bench/startup_breakdown.py starts it as it starts
// the panel, which makes it the floor under the panel's start (dynamic linking, JUCE's start, the X
// connection, the font scan, window creation and the first paint).
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class Text : public juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::lightgrey);
        g.drawText ("Ostrel", getLocalBounds(), juce::Justification::centred);
    }
};

class BareApplication : public juce::JUCEApplication
{
    const juce::String getApplicationName() override { return "bare JUCE window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> ("bare JUCE window", juce::Colours::lightgrey, 0, false);
        window->setUsingNativeTitleBar (true);
        window->setContentOwned (new Text(), false);
        window->centreWithSize (268, 435);
        window->addToDesktop();
        window->setVisible (true);
    }

    void shutdown() override { window.reset(); }

    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (BareApplication)
