// "WindowPosition" texts of any bytes: what is read back is a placement the window can take, and
// written again it reads the same.
#include "app/WindowPlacementText.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto placement = WindowPlacementText::parse (text);

    if (! placement)
        return 0;

    if (placement->width <= 0 || placement->height <= 0
        || (long long) placement->x + placement->width > std::numeric_limits<int>::max()
        || (long long) placement->y + placement->height > std::numeric_limits<int>::max())
        __builtin_trap();

    const auto again = WindowPlacementText::parse (placement->toString());

    if (! again || again->toString() != placement->toString())
        __builtin_trap();

    return 0;
}
