#include "runtime/PanelSettingsOptions.h"

namespace
{
/** $XDG_CONFIG_HOME when it names an absolute folder, as the desktop conventions have it, else
    ~/.config (JUCE's own lookup knows only the latter). */
juce::File configFolder()
{
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
} // namespace

juce::PropertiesFile::Options panelSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Ostrel";
    options.filenameSuffix = ".settings";
    options.folderName = configFolder().getChildFile ("Ostrel").getFullPathName();
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}
