/*
 * Refills on demand from the time elapsed between calls to take(), so no timer is needed.
 */
#include "service/WriteBudget.h"

#include <algorithm>

WriteBudget::WriteBudget (double burstSize, double rate, Clock now)
    : burst (burstSize), perSecond (rate), clock (std::move (now)), tokens (burstSize), lastMs (clock())
{
}

bool WriteBudget::take()
{
    const double now = clock();
    // At 50 per second, 100 ms adds 5 tokens, never beyond the burst.
    tokens = std::min (burst, tokens + (now - lastMs) * perSecond / 1000.0);
    lastMs = now;

    if (tokens < 1.0)
        return false;

    tokens -= 1.0;
    return true;
}
