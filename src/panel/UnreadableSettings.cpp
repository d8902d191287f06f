#include "panel/UnreadableSettings.h"

#include <iostream>

bool setAsideUnreadableSettings (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return false;

    if (juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()))
        return false;

    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    const bool moved = file.moveFileTo (aside);
    std::cerr << "Ostrel: the settings file " << file.getFullPathName() << " is not UTF-8 text; "
              << (moved ? "it was moved to " + aside.getFullPathName() + " and" : juce::String ("it"))
              << " the panel starts from its defaults" << std::endl;
    return moved;
}
