/*
 * Shortens a path step by step until the caller's test accepts it.
 */
#include "panel/ShortPath.h"

juce::String shortPath (const juce::String& path, const juce::String& homeFolder,
                        const std::function<bool (const juce::String&)>& fits)
{
    auto shown = path;
    const auto home = homeFolder.trimCharactersAtEnd ("/");

    // The added slash keeps /home/me from matching /home/meg.
    if (home.isNotEmpty() && (path == home || path.startsWith (home + "/")))
        shown = "~" + path.substring (home.length());

    if (fits (shown))
        return shown;

    const auto ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");
    auto folders = juce::StringArray::fromTokens (shown, "/", {});
    folders.removeEmptyStrings();

    // Drops folders from the front until the rest fits; the file's name always stays.
    while (folders.size() > 1)
    {
        // "~/a/b.txt" is tried as "…/a/b.txt", then "…/b.txt".
        folders.remove (0);
        const auto candidate = ellipsis + "/" + folders.joinIntoString ("/");
        if (fits (candidate))
            return candidate;
    }

    // The bare name is returned without asking fits.
    return folders.isEmpty() ? shown : folders[0];
}
