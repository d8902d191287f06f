/*
 * Keeps the connected HID nodes and the live watches in a Bus that the service and its watches
 * share. Connecting or disconnecting a node changes the list first and then passes the node to
 * each watch, which filters by vendor and product and queues its callback on the message loop.
 * Opening looks a node up by id and wraps it in a connection.
 */
#include "host/sim/SimulatedHidDevices.h"

#include <algorithm>
#include <vector>

#include "events/MessageThreadPost.h"
#include "host/sim/SimulatedHidConnection.h"

namespace sim
{
struct SimulatedHidDevices::Bus
{
    std::vector<std::shared_ptr<SimulatedHidNode>> nodes;
    // Not owned: each watch enters itself when made and takes itself out when destroyed.
    std::vector<Watch*> watches;
};

class SimulatedHidDevices::Watch : public platform::HidWatch
{
public:
    Watch (std::shared_ptr<Bus> watchedBus, int vendor, int product, platform::HidNodeCallback arrivedCallback,
           platform::HidNodeCallback leftCallback)
        : bus (std::move (watchedBus)), vendorId (vendor), productId (product), onArrived (std::move (arrivedCallback)),
          onLeft (std::move (leftCallback))
    {
        // Taken now and told in the same queue as what comes later, so no node is told twice or
        // left before it arrived.
        for (const auto& node : bus->nodes)
            arrived (*node);

        bus->watches.push_back (this);
    }

    // The watch's own share of the bus keeps this list alive even if the devices went first.
    ~Watch() override { bus->watches.erase (std::remove (bus->watches.begin(), bus->watches.end(), this), bus->watches.end()); }

    void arrived (const SimulatedHidNode& node) { tell (node.info(), onArrived); }
    void left (const SimulatedHidNode& node) { tell (node.info(), onLeft); }

private:
    // Both ids must match exactly. The node is copied into the queued call, as it may be gone by
    // the time that runs; the callback is only referred to, being a member that outlives the
    // queue.
    void tell (const platform::HidNode& node, const platform::HidNodeCallback& callback)
    {
        if (node.vendorId != vendorId || node.productId != productId)
            return;

        post.post ([node, &callback]
                   {
                       if (callback)
                           callback (node);
                   });
    }

    const std::shared_ptr<Bus> bus;
    const int vendorId, productId;
    const platform::HidNodeCallback onArrived, onLeft;
    events::MessageThreadPost post; // destroyed first: nothing queued is told once the watch goes
};

SimulatedHidDevices::SimulatedHidDevices() : bus (std::make_shared<Bus>())
{
}

SimulatedHidDevices::~SimulatedHidDevices() = default;

void SimulatedHidDevices::connect (std::shared_ptr<SimulatedHidNode> node)
{
    bus->nodes.push_back (node);

    // Watches only queue here, so no callback can add or drop a watch while the list is walked.
    for (auto* watch : bus->watches)
        watch->arrived (*node);
}

void SimulatedHidDevices::disconnect (const std::shared_ptr<SimulatedHidNode>& node)
{
    // Silences the node before anyone hears of it. Its info stays readable, which the watches need
    // below.
    node->disconnect();
    bus->nodes.erase (std::remove (bus->nodes.begin(), bus->nodes.end(), node), bus->nodes.end());

    for (auto* watch : bus->watches)
        watch->left (*node);
}

std::unique_ptr<platform::HidWatch> SimulatedHidDevices::watch (int vendorId, int productId, platform::HidNodeCallback arrived,
                                                                platform::HidNodeCallback left)
{
    return std::make_unique<Watch> (bus, vendorId, productId, std::move (arrived), std::move (left));
}

std::unique_ptr<platform::HidConnection> SimulatedHidDevices::open (const platform::HidNode& wanted, platform::HidReportCallback onReport,
                                                                    platform::HidOpenResult& result)
{
    // Only the id is compared, so a description taken before a re-plug opens the new node under
    // the same id.
    const auto node = std::find_if (bus->nodes.begin(), bus->nodes.end(), [&] (const auto& n) { return n->info().id == wanted.id; });

    if (node == bus->nodes.end())
    {
        result = platform::HidOpenResult::noDevice;
        return nullptr;
    }

    result = platform::HidOpenResult::opened;
    // The connection shares ownership of the node, which therefore outlives its removal from the
    // bus while a connection is open.
    return std::make_unique<SimulatedHidConnection> (*node, std::move (onReport));
}

std::unique_ptr<platform::HidWatch> SimulatedHidDevices::watchAccess (const platform::HidNode&, std::function<void()>)
{
    // A bare watch rather than null; the callback is dropped.
    return std::make_unique<platform::HidWatch>();
}
} // namespace sim
