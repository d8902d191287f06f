#include "runtime/PanelSettingsSaver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

PanelSettingsSaver::PanelSettingsSaver (juce::PropertiesFile& file, int delay, ProblemCallback callback)
    : settings (file), delayMilliseconds (delay), onProblemChanged (std::move (callback))
{
    settings.addChangeListener (this);
}

PanelSettingsSaver::~PanelSettingsSaver()
{
    settings.removeChangeListener (this);
    saveNow();
    // What could not be written stays unwritten: the settings object would otherwise try once more
    // when it is destroyed, past every check made here.
    settings.setNeedsToBeSaved (false);
}

void PanelSettingsSaver::changeListenerCallback (juce::ChangeBroadcaster*)
{
    startTimer (delayMilliseconds);
}

void PanelSettingsSaver::timerCallback()
{
    stopTimer();

    if (! saveNow())
        startTimer (retryMilliseconds);
}

bool PanelSettingsSaver::saveNow()
{
    if (! settings.needsToBeSaved())
        return true;

    const auto problem = write();

    if (problem != currentProblem)
    {
        const auto path = settings.getFile().getFullPathName();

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

juce::String PanelSettingsSaver::write()
{
    const auto file = settings.getFile();
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat before {};
    const bool existed = ::stat (path, &before) == 0;

    // The file is replaced by a new one rather than written in place, which would make a read-only
    // file writable again and give any file the default permissions.
    if (existed && ((before.st_mode & S_IWUSR) == 0 || ::access (path, W_OK) != 0))
        return "the file is read-only";

    if (! file.getParentDirectory().createDirectory())
        return "its folder cannot be created";

    if (! settings.save())
        return "writing it failed (is the folder writable, is the disk full?)";

    if (existed)
        ::chmod (path, before.st_mode & 07777);

    return {};
}
