#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

/** Ends the process when one test has run for much longer than any should, after printing its name and
    every thread's stack (through gdb), which say where it waits. A process runs a share of the suite, so
    a hung test must not keep the rest of that share waiting until ctest's timeout. */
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
    std::string running;
    bool ending = false;
    std::thread watcher;
};
