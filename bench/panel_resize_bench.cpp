// The cost of one panel layout at the largest size: both backgrounds rescaled with the high-quality
// resampler and six buttons' pictures cut. Prints the median and the spread over repeated runs.
#include "host/platform/Platform.h"
#include "host/sim/SimulatedPlatform.h"
#include "panel/MainComponent.h"

#include <algorithm>
#include <cstdio>
#include <vector>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    sim::SimulatedPlatformOptions options;
    options.pluggedAtStart = false;
    platform::Platform::install (std::make_unique<sim::SimulatedPlatform> (options));

    auto panel = std::make_unique<MainComponent>();
    panel->setSize (358, 548 + panel->menuBarHeight);

    std::vector<double> milliseconds;

    for (int run = 0; run < 60; ++run)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        panel->resized();
        milliseconds.push_back (juce::Time::getMillisecondCounterHiRes() - start);
    }

    std::sort (milliseconds.begin(), milliseconds.end());
    std::printf ("panel resized at 358 x 548: median %.2f ms, min %.2f ms, max %.2f ms over %zu runs\n",
                 milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back(), milliseconds.size());

    panel.reset();
    platform::Platform::install (nullptr);
    return 0;
}
