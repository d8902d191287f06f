// Loading a settings file of any bytes, as the panel does at start: the check that sets aside what
// is not UTF-8, JUCE's loader (binary, compressed or XML), then the strict reading of the selection
// and the window placement: always an input and a pair, and +48V only for exactly "1".
#include <juce_data_structures/juce_data_structures.h>

#include "app/WindowPlacementText.h"
#include "runtime/StoredPanelSettings.h"
#include "runtime/UnreadableSettings.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // A random name of its own, so that fuzzers run side by side (-jobs) never share the file.
    static const juce::TemporaryFile temporary (".settings");
    const auto& file = temporary.getFile();

    if (! file.replaceWithData (data, size) || setAsideUnreadableSettings (file))
        return 0;

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile settings (file, options);

    const auto stored = StoredPanelSettings::read (settings);

    if (! inputSourceOfCode (codeOf (stored.input)) || stored.loopback == Loopback::none)
        __builtin_trap();

    if (stored.phantomPower && settings.getValue (settingsKey::phantomPower) != "1")
        __builtin_trap();

    WindowPlacementText::parse (settings.getValue (settingsKey::windowPosition));
    return 0;
}
