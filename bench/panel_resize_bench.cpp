// The cost of one panel layout and of the paint that follows it. At each size it prints: a layout at a
// size the panel has not had (as in a frame drag: the sizes one pixel apart that lead up to it, each
// laid out once by setSize), a layout again at the size it already has, the first paint of the whole
// panel at a new size, a paint again at that size, and a whole drag frame (a layout at a new size and
// its paint).
#include "platform/Platform.h"
#include "host/sim/SimulatedPlatform.h"
#include "panel/MainComponent.h"

#include <algorithm>
#include <cstdio>
#include <vector>

static juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}

namespace
{
struct Spread
{
    double median, min, max;
    size_t runs;
};

Spread spreadOf (std::vector<double> milliseconds)
{
    std::sort (milliseconds.begin(), milliseconds.end());
    return { milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back(), milliseconds.size() };
}

double timed (MainComponent& panel, int width, int height)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    panel.setSize (width, height + panel.menuStripHeight());
    return juce::Time::getMillisecondCounterHiRes() - start;
}

double timedPaint (MainComponent& panel)
{
    juce::Image frame (juce::Image::RGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (frame);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    panel.paintEntireComponent (g, true);
    return juce::Time::getMillisecondCounterHiRes() - start;
}

void print (const char* what, int width, int height, const Spread& s)
{
    std::printf ("panel at %d x %d, %s: median %.2f ms, min %.2f ms, max %.2f ms over %zu runs\n",
                 width, height, what, s.median, s.min, s.max, s.runs);
}
} // namespace

int main()
{
    // With a creator set JUCE installs its X error handler.
    juce::JUCEApplicationBase::createInstance = &noApplication;
    juce::ScopedJuceInitialiser_GUI juce;

    sim::SimulatedPlatformOptions options;
    options.pluggedAtStart = false;
    sim::SimulatedPlatform system (options);

    PanelRuntime runtime (system);
    auto panel = std::make_unique<MainComponent> (runtime);
    runtime.start();

    // 358 x 548 is the artwork's own size; the others need a real resample.
    for (auto [width, height] : { std::pair { 358, 548 }, std::pair { 357, 547 }, std::pair { 268, 411 } })
    {
        std::vector<double> newSize, sameSize, firstPaint, paintAgain, dragFrame;

        // Sizes one pixel apart along the picture's diagonal, each new to the panel, as a drag gives them.
        for (int step = 60; step > 30; --step)
        {
            const auto layout = timed (*panel, width - step, height - step);
            dragFrame.push_back (layout + timedPaint (*panel));
        }

        for (int step = 30; step > 0; --step)
        {
            newSize.push_back (timed (*panel, width - step, height - step));
            firstPaint.push_back (timedPaint (*panel));
            paintAgain.push_back (timedPaint (*panel));
        }

        newSize.push_back (timed (*panel, width, height));

        for (int run = 0; run < 60; ++run)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            panel->resized();
            sameSize.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        }

        print ("a new size", width, height, spreadOf (newSize));
        print ("the same size again", width, height, spreadOf (sameSize));
        print ("first paint at a new size", width, height, spreadOf (firstPaint));
        print ("paint again at that size", width, height, spreadOf (paintAgain));
        print ("drag frame (new size laid out and painted)", width, height, spreadOf (dragFrame));
    }

    panel.reset();
    return 0;
}
