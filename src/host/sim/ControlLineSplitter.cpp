/*
 * Gathers bytes in a buffer that outlives each call, so a line split over several reads is handed
 * on only once its newline arrives. While an overlong line is being dropped, nothing is stored
 * until that newline ends it.
 */
#include "host/sim/ControlLineSplitter.h"

#include <algorithm>
#include <cstring>

namespace sim
{
ControlLineSplitter::ControlLineSplitter (LineCallback callback) : onLine (std::move (callback))
{
}

void ControlLineSplitter::feed (const char* data, std::size_t size)
{
    const char* const end = data + size;

    while (data < end)
    {
        const auto* newline = static_cast<const char*> (std::memchr (data, '\n', (std::size_t) (end - data)));
        const auto* stop = newline != nullptr ? newline : end;

        if (! dropping)
        {
            const auto room = maxLineLength - pending.size();
            const auto take = std::min (room, (std::size_t) (stop - data));
            pending.append (data, take);

            // Exactly 4096 bytes still fit. With 4090 pending and 10 more before the newline, room
            // is 6: the full buffer is handed on and the last 4 are dropped.
            if (take < (std::size_t) (stop - data))
            {
                onLine (pending, true);
                pending.clear();
                dropping = true;
            }
        }

        if (newline == nullptr)
            return;

        if (! dropping)
        {
            if (! pending.empty() && pending.back() == '\r')
                pending.pop_back();

            onLine (pending, false);
        }

        pending.clear();
        dropping = false;
        data = newline + 1;
    }
}
} // namespace sim
