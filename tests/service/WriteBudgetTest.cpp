/*
 * Checks that a WriteBudget allows a burst of three and then ten writes a second, on a millisecond
 * clock moved by hand.
 */
#include "service/WriteBudget.h"

#include <gtest/gtest.h>

TEST (WriteBudget, ABurstThenTheRateAndNeverMoreThanTheBurstSaved)
{
    double now = 1000.0;
    WriteBudget budget (3.0, 10.0, [&now] { return now; });

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (budget.take()) << i;
    EXPECT_FALSE (budget.take()) << "the burst is spent";

    // Ten a second means one write per 100 ms: 99 is too early, and 1 more gives exactly one.
    now += 99.0;
    EXPECT_FALSE (budget.take()) << "a write comes back only after a tenth of a second";
    now += 1.0;
    EXPECT_TRUE (budget.take());
    EXPECT_FALSE (budget.take());

    // A long quiet spell saves up no more than one burst.
    now += 60'000.0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (budget.take()) << i;
    EXPECT_FALSE (budget.take());
}
