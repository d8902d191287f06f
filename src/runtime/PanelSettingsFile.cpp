#include "runtime/PanelSettingsFile.h"

#include "runtime/UnreadableSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

juce::File PanelSettingsFile::defaultLocation()
{
    // $XDG_CONFIG_HOME when it names an absolute folder, as the desktop conventions have it, else
    // ~/.config (JUCE's own lookup knows only the latter).
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto folder = juce::File::isAbsolutePath (configHome) ? juce::File (configHome)
                                                                : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return folder.getChildFile ("Ostrel").getChildFile ("Ostrel.settings");
}

PanelSettingsFile::PanelSettingsFile (const juce::File& file, ProblemCallback callback) : onProblemChanged (std::move (callback))
{
    setAsideUnreadableSettings (file);

    // Never saved by itself: saved here, where a save is checked.
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    settings = std::make_unique<juce::PropertiesFile> (file, options);
    settings->addChangeListener (this);
}

PanelSettingsFile::~PanelSettingsFile()
{
    settings->removeChangeListener (this);
    saveNow();
    // What could not be written stays unwritten: the settings object would otherwise try once more
    // when it is destroyed, past every check made here.
    settings->setNeedsToBeSaved (false);
}

void PanelSettingsFile::changeListenerCallback (juce::ChangeBroadcaster*)
{
    startTimer (saveDelayMilliseconds);
}

void PanelSettingsFile::timerCallback()
{
    stopTimer();

    if (! saveNow())
        startTimer (retryMilliseconds);
}

bool PanelSettingsFile::saveNow()
{
    if (! settings->needsToBeSaved())
        return true;

    const auto problem = write();

    if (problem != currentProblem)
    {
        const auto path = settings->getFile().getFullPathName();

        if (problem.isNotEmpty())
            std::cerr << "Ostrel: cannot save the settings to " << path << ": " << problem
                      << "; they are kept while the panel runs and saved as soon as that works" << std::endl;
        else
            std::cerr << "Ostrel: the settings are saved to " << path << " again" << std::endl;

        currentProblem = problem;

        if (onProblemChanged != nullptr)
            onProblemChanged (problem);
    }

    return problem.isEmpty();
}

juce::String PanelSettingsFile::write()
{
    const auto file = settings->getFile();
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat before {};
    const bool existed = ::stat (path, &before) == 0;

    // The file is replaced by a new one rather than written in place, which would make a read-only
    // file writable again and give any file the default permissions.
    if (existed && ((before.st_mode & S_IWUSR) == 0 || ::access (path, W_OK) != 0))
        return "the file is read-only";

    if (! file.getParentDirectory().createDirectory())
        return "its folder cannot be created";

    if (! settings->save())
        return "writing it failed (is the folder writable, is the disk full?)";

    if (existed)
        ::chmod (path, before.st_mode & 07777);

    return {};
}
