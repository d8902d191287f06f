/*
  ==============================================================================

   This file is part of the JUCE library.

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================
*/

namespace juce
{

/*  The numbers AT-SPI 2 gives its roles, states and coordinate types (at-spi2-core's
    atspi-constants.h, which is part of the D-Bus protocol): spelled out here so that JUCE needs
    only sd-bus, not libatspi.
*/
namespace Atspi
{
    constexpr auto busName        = "org.a11y.Bus";
    constexpr auto registryName   = "org.a11y.atspi.Registry";
    constexpr auto rootPath       = "/org/a11y/atspi/accessible/root";
    constexpr auto objectPrefix   = "/org/a11y/atspi/accessible";
    constexpr auto nullPath       = "/org/a11y/atspi/null";
    constexpr auto cachePath      = "/org/a11y/atspi/cache";

    constexpr auto accessibleInterface  = "org.a11y.atspi.Accessible";
    constexpr auto componentInterface   = "org.a11y.atspi.Component";
    constexpr auto actionInterface      = "org.a11y.atspi.Action";
    constexpr auto valueInterface       = "org.a11y.atspi.Value";
    constexpr auto textInterface        = "org.a11y.atspi.Text";
    constexpr auto applicationInterface = "org.a11y.atspi.Application";
    constexpr auto cacheInterface       = "org.a11y.atspi.Cache";
    constexpr auto socketInterface      = "org.a11y.atspi.Socket";

    constexpr auto objectEvents = "org.a11y.atspi.Event.Object";
    constexpr auto windowEvents = "org.a11y.atspi.Event.Window";
    constexpr auto focusEvents  = "org.a11y.atspi.Event.Focus";

    enum class Role : uint32
    {
        checkMenuItem = 8,
        comboBox      = 11,
        dialog        = 16,
        frame         = 23,
        image         = 27,
        label         = 29,
        list          = 31,
        listItem      = 32,
        menu          = 33,
        menuBar       = 34,
        menuItem      = 35,
        panel         = 39,
        popupMenu     = 41,
        progressBar   = 42,
        pushButton    = 43,
        radioButton   = 44,
        scrollBar     = 48,
        slider        = 51,
        table         = 55,
        tableCell     = 56,
        columnHeader  = 57,
        toggleButton  = 62,
        toolTip       = 64,
        tree          = 65,
        unknown       = 67,
        window        = 69,
        application   = 75,
        entry         = 79,
        link          = 88,
        tableRow      = 90,
        treeItem      = 91,
        staticText    = 116
    };

    enum class State : uint32
    {
        active          = 1,
        checked         = 4,
        collapsed       = 5,
        editable        = 7,
        enabled         = 8,
        expandable      = 9,
        expanded        = 10,
        focusable       = 11,
        focused         = 12,
        modal           = 16,
        multiSelectable = 18,
        pressed         = 20,
        resizable       = 21,
        selectable      = 22,
        selected        = 23,
        sensitive       = 24,
        showing         = 25,
        visible         = 30,
        checkable       = 41,
        readOnly        = 43
    };

    enum class CoordType : uint32
    {
        screen = 0,
        window = 1,
        parent = 2
    };

    enum class Layer : uint32
    {
        widget = 3,
        popup  = 5,
        window = 7
    };

    // The text unit (granularity, or boundary type) of a single character: the only unit finer than
    // the whole text that JUCE's text interfaces let a backend find without guessing at words.
    constexpr uint32 characterGranularity = 0;

    /*  A state set as AT-SPI sends it: two 32-bit words of flags. */
    struct StateSet
    {
        void add (State state, bool condition = true) noexcept
        {
            if (condition)
                words[(size_t) state / 32] |= (uint32) 1 << ((uint32) state % 32);
        }

        std::array<uint32, 2> words {};
    };
} // namespace Atspi

} // namespace juce
