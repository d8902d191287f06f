#pragma once

#include <functional>

/** How many writes the bus may make: a burst of `burst`, then `perSecond` (a token bucket). A fader
    dragged by hand makes some sixty moves a second; a script that floods the panel with writes is
    turned away before it floods the interface and the host with them. */
class WriteBudget
{
public:
    using Clock = std::function<double()>; ///< now, in milliseconds

    WriteBudget (double burst, double perSecond, Clock);

    /** Takes one write from the budget; false, taking nothing, when it is spent. */
    bool take();

private:
    const double burst, perSecond;
    Clock clock;
    double tokens;
    double lastMs;
};
