#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Power.h"

namespace linuxhost
{
/** Sleep and wake from logind on the system bus. A delay inhibitor gives the panel its moment before
    the system sleeps: PrepareForSleep(true) becomes systemWillSleep, whose acknowledgement releases the
    inhibitor; PrepareForSleep(false) takes a new one and becomes systemWillPowerOn, then
    systemHasPoweredOn. logind never asks whether the system may sleep, so canSystemSleep never comes.
    The bus is served on a thread of its own, and messages reach the callback on the main run loop.
    Without a system bus or without logind there are no messages, quietly. */
class LogindPower : public platform::Power
{
public:
    LogindPower();
    ~LogindPower() override;

    /** A later registration replaces the earlier one. Returns 0 when there is no logind to listen to. */
    int registerForSystemPower (platform::PowerCallback) override;
    void allowPowerChange (int connection, std::intptr_t argument) override;

private:
    class Bus;

    void serve();
    void post (platform::PowerMessage, std::intptr_t argument);
    void submit (std::function<void (Bus&)>);

    static constexpr int connectionId = 1;

    std::mutex lock;
    std::condition_variable readyChanged;
    bool ready = false;
    bool available = false;
    std::deque<std::function<void (Bus&)>> commands;
    std::shared_ptr<platform::PowerCallback> callback;

    int wakeFd = -1;
    std::atomic<bool> quitting { false };
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::thread thread;
};
} // namespace linuxhost
