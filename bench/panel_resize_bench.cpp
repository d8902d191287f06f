// The cost of one panel layout: both backgrounds rescaled with the high-quality resampler and six
// buttons' pictures cut. At each size it prints two figures: a layout at a size the panel has not had
// (as in a frame drag: the sizes one pixel apart that lead up to it, each laid out once by setSize) and
// a layout again at the size it already has.
#include "host/platform/Platform.h"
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
    panel.setSize (width, height + panel.menuBarHeight);
    return juce::Time::getMillisecondCounterHiRes() - start;
}

void print (const char* what, int width, int height, const Spread& s)
{
    std::printf ("panel layout at %d x %d, %s: median %.2f ms, min %.2f ms, max %.2f ms over %zu runs\n",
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
    platform::Platform::install (std::make_unique<sim::SimulatedPlatform> (options));

    auto panel = std::make_unique<MainComponent>();

    // 358 x 548 is the artwork's own size; the others need a real resample.
    for (auto [width, height] : { std::pair { 358, 548 }, std::pair { 357, 547 }, std::pair { 268, 411 } })
    {
        std::vector<double> newSize, sameSize;

        // Sizes one pixel apart along the picture's diagonal, each new to the panel, as a drag gives them.
        for (int step = 30; step > 0; --step)
            newSize.push_back (timed (*panel, width - step, height - step));

        newSize.push_back (timed (*panel, width, height));

        for (int run = 0; run < 60; ++run)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            panel->resized();
            sameSize.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        }

        print ("a new size", width, height, spreadOf (newSize));
        print ("the same size again", width, height, spreadOf (sameSize));
    }

    panel.reset();
    platform::Platform::install (nullptr);
    return 0;
}
