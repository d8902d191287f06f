#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

/** Prints every thread's stack (through gdb) when one test has run for much longer than any should.
    A test that hangs is killed by ctest after its timeout with nothing but its own output; the stacks,
    printed before then, say where it waits. */
class HangReport : public testing::EmptyTestEventListener
{
public:
    explicit HangReport (std::chrono::seconds after);
    ~HangReport() override;

    void OnTestStart (const testing::TestInfo&) override;
    void OnTestEnd (const testing::TestInfo&) override;

private:
    void watch();

    const std::chrono::seconds after;
    std::mutex lock;
    std::condition_variable changed;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool ending = false;
    std::thread watcher;
};
