// The cost of one panel layout: both backgrounds rescaled with the high-quality resampler and six
// buttons' pictures cut. Prints the median and the spread over repeated runs at a few sizes.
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
        panel->setSize (width, height + panel->menuBarHeight);
        std::vector<double> milliseconds;

        for (int run = 0; run < 60; ++run)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            panel->resized();
            milliseconds.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        }

        std::sort (milliseconds.begin(), milliseconds.end());
        std::printf ("panel resized at %d x %d: median %.2f ms, min %.2f ms, max %.2f ms over %zu runs\n",
                     width, height, milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back(),
                     milliseconds.size());
    }

    panel.reset();
    platform::Platform::install (nullptr);
    return 0;
}
