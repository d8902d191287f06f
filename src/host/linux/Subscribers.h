#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace linuxhost
{
/** Listeners told in the order they subscribed, each for as long as its Subscription lives. A listener
    may end any subscription, its own included, while it is being called: one that has ended is not
    called again, not even later in the same round. A Subscription may outlive the list. Message
    thread only. */
template <typename... Args>
class Subscribers
{
    struct Entries
    {
        std::map<std::uint64_t, std::shared_ptr<std::function<void (Args...)>>> listeners;
        std::uint64_t nextId = 1;
    };

public:
    using Listener = std::function<void (Args...)>;

    class Subscription
    {
    public:
        Subscription() = default;
        Subscription (Subscription&& other) noexcept
            : entries (std::move (other.entries)), id (std::exchange (other.id, 0))
        {
        }

        Subscription& operator= (Subscription&& other) noexcept
        {
            end();
            entries = std::move (other.entries);
            id = std::exchange (other.id, 0);
            return *this;
        }

        ~Subscription() { end(); }

    private:
        friend class Subscribers;

        Subscription (std::weak_ptr<Entries> list, std::uint64_t number)
            : entries (std::move (list)), id (number)
        {
        }

        void end()
        {
            if (auto list = entries.lock())
                list->listeners.erase (id);
            entries.reset();
            id = 0;
        }

        std::weak_ptr<Entries> entries;
        std::uint64_t id = 0;
    };

    [[nodiscard]] Subscription subscribe (Listener listener)
    {
        const auto id = entries->nextId++;
        entries->listeners[id] = std::make_shared<Listener> (std::move (listener));
        return Subscription (entries, id);
    }

    void call (Args... args) const
    {
        std::vector<std::uint64_t> ids;
        for (const auto& entry : entries->listeners)
            ids.push_back (entry.first);

        // Held for the call: a listener that ends its own subscription is still running.
        const auto list = entries;
        for (const auto id : ids)
        {
            const auto found = list->listeners.find (id);
            if (found == list->listeners.end())
                continue;

            const auto listener = found->second;
            (*listener) (args...);
        }
    }

private:
    std::shared_ptr<Entries> entries = std::make_shared<Entries>();
};
} // namespace linuxhost
