/*
 * Adds the panel's window content to the simulated runtime, making it in beforeStart and dropping
 * it before the runtime.
 */
#include "support/SimulatedPanelFixture.h"

void SimulatedPanelFixture::SetUp()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";
}

MainComponent& SimulatedPanelFixture::panel()
{
    // The first call makes the runtime and, through beforeStart, fills thePanel.
    runtime();
    return *thePanel;
}

void SimulatedPanelFixture::beforeStart (PanelRuntime& r)
{
    thePanel = std::make_unique<MainComponent> (r);
}

MainComponent& SimulatedPanelFixture::restoredPanel()
{
    auto& p = panel();
    restoredRuntime();
    return p;
}

void SimulatedPanelFixture::destroyRuntime()
{
    thePanel.reset();
    SimulatedRuntimeFixture::destroyRuntime();
}

// Searches depth first, so the first match in child order wins; the parent's own ID is not
// compared.
juce::Component* SimulatedPanelFixture::findControl (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* found = findControl (*child, id))
            return found;
    }

    return nullptr;
}
