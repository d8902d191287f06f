#include "panel/UnreadableSettings.h"

#include <cstring>
#include <iostream>
#include <string_view>

bool setAsideUnreadableSettings (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return false;

    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    const std::string_view start (text, size);

    // The panel writes XML text, which holds no NUL byte. JUCE's UTF-8 check stops at the first one,
    // so without this what follows it would reach JUCE's loaders unchecked (its binary loader takes
    // a file's first bytes as a signed entry count and overflows on the lowest one).
    const bool isText = std::memchr (text, 0, size) == nullptr && juce::CharPointer_UTF8::isValidString (text, (int) size);

    // A processing instruction anywhere but at the start (the panel writes only the declaration
    // there) sends JUCE's XML reader into a loop that does not end.
    if (isText && start.find ("<?", 1) == std::string_view::npos)
        return false;

    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    const bool moved = file.moveFileTo (aside);
    std::cerr << "Ostrel: the settings file " << file.getFullPathName() << " is not one the panel can read; "
              << (moved ? "it was moved to " + aside.getFullPathName() + " and" : juce::String ("it"))
              << " the panel starts from its defaults" << std::endl;
    return moved;
}
