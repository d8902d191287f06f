#pragma once

#include <thread>

/** Makes JUCE's list of the system's typefaces on a thread of its own. JUCE makes that list when the
    first text is measured, by opening every font file with FreeType: the longest single step of the
    panel's start on a machine with a few dozen fonts, and longer the more fonts a desktop has. Begun
    before JUCE starts, it runs while the message thread connects to the display, starts the backend
    and builds the panel; the panel's first text waits for it if it has not finished (JUCE makes the
    list under a lock). Joined when this object goes, which must be before JUCE shuts down: JUCE deletes
    the list then. */
class FontListScan
{
public:
    FontListScan();
    ~FontListScan();

    FontListScan (const FontListScan&) = delete;
    FontListScan& operator= (const FontListScan&) = delete;

private:
    std::thread thread;
};
