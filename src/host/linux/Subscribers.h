#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

    /** Holds nothing: its deleter ends the subscription when its last copy goes. */
    using Subscription = std::shared_ptr<void>;

    [[nodiscard]] Subscription subscribe (Listener listener)
    {
        const auto id = entries->nextId++;
        entries->listeners[id] = std::make_shared<Listener> (std::move (listener));
        return Subscription (nullptr, [list = std::weak_ptr<Entries> (entries), id] (void*)
                             {
                                 if (const auto live = list.lock())
                                     live->listeners.erase (id);
                             });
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
