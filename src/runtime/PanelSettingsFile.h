#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

/** The panel's settings file, as XML: $XDG_CONFIG_HOME/Ostrel/Ostrel.settings, by default
    ~/.config/Ostrel/Ostrel.settings. It is read once a file JUCE cannot be trusted with is set aside
    (setAsideUnreadableSettings), and written a while after the last change and once more when this
    goes (the values' own last save could not be checked).

    A save that fails is said once on standard error, with the file and why, and handed to the
    callback; the values stay in memory and are tried again at the next change and every few seconds
    until a save succeeds, which the callback hears as an empty problem. A file its owner made
    read-only is left as it is, and a file that is replaced keeps its permissions. */
class PanelSettingsFile : private juce::ChangeListener, private juce::Timer
{
public:
    using ProblemCallback = std::function<void (const juce::String& problem)>;

    static constexpr int saveDelayMilliseconds = 3000;
    static constexpr int retryMilliseconds = 10000;

    /** Where the panel keeps its settings. */
    static juce::File defaultLocation();

    PanelSettingsFile (const juce::File&, ProblemCallback onProblemChanged);
    ~PanelSettingsFile() override;

    juce::PropertiesFile& values() { return *settings; }

    /** Writes pending changes now; true when nothing is left unsaved. */
    bool saveNow();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    juce::String write();

    std::unique_ptr<juce::PropertiesFile> settings;
    ProblemCallback onProblemChanged;
    juce::String currentProblem;
};
