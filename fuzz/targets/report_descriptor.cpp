// HID report descriptors of any bytes, as a device's sysfs entry may hold them: the parser reads only
// the given bytes (the sanitizer sees the input's exact end), a primary usage it finds fits the
// 16-bit fields HID matching compares it with, and a further collection after a whole descriptor
// never changes which collection is the first.
#include "host/linux/ReportDescriptor.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto primary = linuxhost::primaryUsage (data, size);

    if (! primary)
        return 0;

    if (primary->usagePage < 0 || primary->usagePage > 0xFFFF || primary->usage < 0 || primary->usage > 0xFFFF)
        __builtin_trap();

    std::vector<std::uint8_t> longer (data, data + size);
    longer.insert (longer.end(), { 0xA1, 0x01, 0xC0 });
    const auto again = linuxhost::primaryUsage (longer.data(), longer.size());

    if (! again || ! (*again == *primary))
        __builtin_trap();

    return 0;
}
