#include "support/SimulatedPanelFixture.h"

#include <cstdlib>

SimulatedPanelFixture::SimulatedPanelFixture (bool plugged) : pluggedAtStart (plugged)
{
    configFolder.getFile().createDirectory();
    ::setenv ("XDG_CONFIG_HOME", configFolder.getFile().getFullPathName().toRawUTF8(), 1);

    sim::SimulatedPlatformOptions options;
    options.pluggedAtStart = pluggedAtStart;
    auto platform = std::make_unique<sim::SimulatedPlatform> (options);
    simulated = platform.get();
    previous = platform::Platform::install (std::move (platform));
}

SimulatedPanelFixture::~SimulatedPanelFixture()
{
    thePanel.reset();
    platform::Platform::install (std::move (previous));
    configFolder.getFile().deleteRecursively();
}

MainComponent& SimulatedPanelFixture::panel()
{
    if (thePanel == nullptr)
        thePanel = std::make_unique<MainComponent>();

    return *thePanel;
}

void SimulatedPanelFixture::runFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::File SimulatedPanelFixture::settingsFile() const
{
    return configFolder.getFile().getChildFile ("Ostrel").getChildFile ("Ostrel.settings");
}
