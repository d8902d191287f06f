#pragma once

#include "host/platform/Platform.h"
#include "host/sim/SimulatedPlatform.h"
#include "panel/MainComponent.h"

#include <gtest/gtest.h>

/** A panel on a fresh simulated interface, with settings in a folder of the test's own. */
class SimulatedPanelFixture : public testing::Test
{
protected:
    explicit SimulatedPanelFixture (bool plugged = false);
    ~SimulatedPanelFixture() override;

    MainComponent& panel();
    sim::SimulatedPlatform& simulator() { return *simulated; }

    /** Runs the message loop for the given time. */
    static void runFor (int milliseconds);

    juce::File settingsFile() const;

private:
    bool pluggedAtStart;
    juce::TemporaryFile configFolder;
    sim::SimulatedPlatform* simulated = nullptr;
    std::unique_ptr<platform::Platform> previous;
    std::unique_ptr<MainComponent> thePanel;
};
