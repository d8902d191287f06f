/*
 * Runs shortPath over a table of paths, home folders and character limits, and compares each
 * result with the text expected. The caller supplies the test of what fits, here a plain limit on
 * length.
 */
#include "panel/ShortPath.h"

#include <gtest/gtest.h>

namespace
{
struct ShortPathCase
{
    const char* path;
    const char* home;
    int fitsCharacters;
    const char* shown;
};

TEST (ShortPathTest, ShowsHomeAsTildeThenDropsLeadingFoldersUntilItFits)
{
    const auto ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");
    // At a limit of 26 the tilde form has 32 characters, so folders go until the 24 of
    // "@/Ostrel/Ostrel.settings" fit; at 20 the next step gives 17. The @ becomes the ellipsis
    // before comparing, which counts as one character.
    const ShortPathCase cases[] = {
        { "/home/ana/.config/Ostrel/Ostrel.settings", "/home/ana", 100, "~/.config/Ostrel/Ostrel.settings" },
        { "/home/ana/.config/Ostrel/Ostrel.settings", "/home/ana/", 100, "~/.config/Ostrel/Ostrel.settings" },
        { "/home/anabel/x/Ostrel.settings", "/home/ana", 100, "/home/anabel/x/Ostrel.settings" }, // not inside home
        { "/srv/conf/Ostrel/Ostrel.settings", "", 100, "/srv/conf/Ostrel/Ostrel.settings" },
        { "/home/ana/.config/Ostrel/Ostrel.settings", "/home/ana", 26, "@/Ostrel/Ostrel.settings" },
        { "/home/ana/.config/Ostrel/Ostrel.settings", "/home/ana", 20, "@/Ostrel.settings" },
        { "/home/ana/.config/Ostrel/Ostrel.settings", "/home/ana", 5, "Ostrel.settings" }, // the name alone, for the caller to squeeze
    };

    for (const auto& c : cases)
    {
        const auto limit = c.fitsCharacters;
        const auto shown = shortPath (c.path, c.home, [limit] (const juce::String& text) { return text.length() <= limit; });
        EXPECT_EQ (shown, juce::String (c.shown).replace ("@", ellipsis)) << c.path << " in " << c.fitsCharacters;
    }
}
} // namespace
