#pragma once

#include <chrono>
#include <functional>

/** Runs the message loop until the condition holds or the time is up; whether it holds. */
bool dispatchUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

/** Runs the message loop for the given time. */
void dispatchFor (int milliseconds);

/** An upper bound on a delay, widened by OSTREL_TEST_TIME_SLACK in builds that run slower
    (ThreadSanitizer's); lower bounds are what the program promises and stay as they are. */
double withSlack (double milliseconds);

/** The time since start, in milliseconds. */
double millisecondsSince (std::chrono::steady_clock::time_point start);
