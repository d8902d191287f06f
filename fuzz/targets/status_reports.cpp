// A status report as the device sends it, of any length and any bytes, into the decoder: it takes
// exactly the 32-byte reports whose settings bytes are each one of their setting's values.
#include "device/StatusReport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto status = StatusReport::decode (data, (int) size);
    const bool valid = size == (std::size_t) StatusReport::length && data[8] <= 3 && data[9] <= 1 && data[10] <= 1;

    if (status.has_value() != valid)
        __builtin_trap();

    if (status && (codeOf (status->input) != data[8] || status->phantomPower != (data[9] == 1) || codeOf (status->loopback) != data[10]))
        __builtin_trap();

    return 0;
}
