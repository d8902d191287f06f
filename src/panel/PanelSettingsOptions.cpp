/*
 * Builds the options that place and format the panel's settings file.
 */
#include "panel/PanelSettingsOptions.h"

juce::PropertiesFile::Options panelSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Ostrel";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    // Being absolute, this path replaces the home folder JUCE would otherwise start from on Linux.
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Ostrel")
                             .getFullPathName();
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Each change restarts this wait, so a burst of changes ends in one write.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}
