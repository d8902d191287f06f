#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

/** Writes the panel's settings file: a while after the last change, and once more when it is
    destroyed (before the settings object, whose own last save could not be checked).

    A save that fails is said once on standard error, with the file and why, and handed to the
    callback; the values stay in memory and are tried again at the next change and every few seconds
    until a save succeeds, which the callback hears as an empty problem. A file its owner made
    read-only is left as it is, and a file that is replaced keeps its permissions. */
class PanelSettingsSaver : private juce::ChangeListener, private juce::Timer
{
public:
    using ProblemCallback = std::function<void (const juce::String& problem)>;

    static constexpr int retryMilliseconds = 10000;

    PanelSettingsSaver (juce::PropertiesFile& settings, int delayMilliseconds, ProblemCallback onProblemChanged);
    ~PanelSettingsSaver() override;

    /** Writes pending changes now; true when nothing is left unsaved. */
    bool saveNow();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    juce::String write();

    juce::PropertiesFile& settings;
    const int delayMilliseconds;
    ProblemCallback onProblemChanged;
    juce::String currentProblem;
};
