#include "runtime/UnreadableSettings.h"

#include <cstring>
#include <iostream>
#include <regex>
#include <string>
#include <string_view>

namespace
{
/** True when every '&' starts a reference of the kinds JUCE's writer produces: the five named ones,
    or a decimal or hexadecimal character reference of a Unicode code point. JUCE's reader parses the
    name of an entity it does not know as XML, and after a hexadecimal reference with a wrong digit it
    steps over the character that stopped it, which at the end of the text is the terminator: it then
    reads past its buffer. */
bool hasOnlyWellFormedReferences (std::string_view xml)
{
    static const std::regex reference ("&(amp|quot|apos|lt|gt|#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6});");

    for (auto at = xml.find ('&'); at != std::string_view::npos; at = xml.find ('&', at + 1))
    {
        std::cmatch match;
        const auto rest = xml.substr (at, 16);

        if (! std::regex_search (rest.data(), rest.data() + rest.size(), match, reference,
                                 std::regex_constants::match_continuous))
            return false;

        const auto name = match[1].str();

        if (name[0] != '#')
            continue;

        const bool hex = name[1] == 'x' || name[1] == 'X';
        const auto codePoint = std::stoul (name.substr (hex ? 2 : 1), nullptr, hex ? 16 : 10);

        if (codePoint == 0 || codePoint > 0x10ffff)
            return false;
    }

    return true;
}

/** False when a value is stored as content rather than in its "val" attribute, which the panel never
    writes: JUCE's loader turns such content back into text with a writer that, for an element after
    text, writes a null line break (and the panel crashed at every start). Parsing here is safe only
    once the checks above have passed. */
bool valuesAreAttributes (std::string_view xml)
{
    const auto document = juce::XmlDocument::parse (juce::String::fromUTF8 (xml.data(), (int) xml.size()));

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return true;

    for (const auto* value : document->getChildWithTagNameIterator ("VALUE"))
        if (value->getNumChildElements() > 0)
            return false;

    return true;
}
} // namespace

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
    if (isText && start.find ("<?", 1) == std::string_view::npos && hasOnlyWellFormedReferences (start)
        && valuesAreAttributes (start))
        return false;

    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    const bool moved = file.moveFileTo (aside);
    std::cerr << "Ostrel: the settings file " << file.getFullPathName() << " is not one the panel can read; "
              << (moved ? "it was moved to " + aside.getFullPathName() + " and" : juce::String ("it"))
              << " the panel starts from its defaults" << std::endl;
    return moved;
}
