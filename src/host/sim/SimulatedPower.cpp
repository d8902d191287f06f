#include "host/sim/SimulatedPower.h"

#include "platform/RunLoop.h"

namespace sim
{
SimulatedPower::~SimulatedPower()
{
    const std::lock_guard<std::mutex> guard (lock);
    alive.reset(); // messages already queued on the main loop find this and are dropped
}

int SimulatedPower::registerForSystemPower (platform::PowerCallback callback)
{
    const std::lock_guard<std::mutex> guard (lock);
    receiver = std::make_shared<platform::PowerCallback> (std::move (callback));
    return ++lastConnection;
}

void SimulatedPower::allowPowerChange (int connection, std::intptr_t argument)
{
    const std::lock_guard<std::mutex> guard (lock);
    acknowledged.emplace_back (connection, argument);
}

void SimulatedPower::sleep()
{
    send ({ platform::PowerMessage::canSystemSleep, platform::PowerMessage::systemWillSleep });
}

void SimulatedPower::wake()
{
    send ({ platform::PowerMessage::systemWillPowerOn, platform::PowerMessage::systemHasPoweredOn });
}

std::vector<std::pair<int, std::intptr_t>> SimulatedPower::acknowledgements() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return acknowledged;
}

void SimulatedPower::send (std::vector<platform::PowerMessage> messages)
{
    std::vector<std::pair<platform::PowerMessage, std::intptr_t>> numbered;
    std::weak_ptr<platform::PowerCallback> registered;
    std::weak_ptr<bool> token;

    {
        const std::lock_guard<std::mutex> guard (lock);

        for (auto message : messages)
            numbered.emplace_back (message, nextArgument++);

        registered = receiver;
        token = alive;
    }

    platform::RunLoop::main().perform ([numbered, registered, token]
                                       {
                                           for (const auto& [message, argument] : numbered)
                                               if (const auto callback = registered.lock(); callback != nullptr && ! token.expired())
                                                   (*callback) (message, argument);
                                       });
}
} // namespace sim
