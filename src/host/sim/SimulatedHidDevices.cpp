/*
 * Offers the simulated bus through the platform's HID interface. A watch reports the nodes of one
 * vendor and product as they come and go, and open turns a reported node into a connection by
 * looking its id up on the bus again.
 */
#include "host/sim/SimulatedHidDevices.h"

#include "events/MessageThreadPost.h"
#include "host/sim/SimulatedHidConnection.h"

namespace sim
{
namespace
{
    class NodeWatch : public platform::HidWatch, private SimulatedHidBus::Watcher
    {
    public:
        NodeWatch (std::shared_ptr<SimulatedHidBus> watchedBus, int vendor, int product, platform::HidNodeCallback arrivedCallback,
                   platform::HidNodeCallback leftCallback)
            : bus (std::move (watchedBus)), vendorId (vendor), productId (product), onArrived (std::move (arrivedCallback)),
              onLeft (std::move (leftCallback))
        {
            // Taken now and told in the same queue as what comes later, so no node is told twice or
            // left before it arrived.
            for (const auto& node : bus->nodes())
                arrived (*node);

            bus->add (*this);
        }

        // The bus holds a plain pointer to this watch, so it has to be taken off before its
        // members are destroyed.
        ~NodeWatch() override { bus->remove (*this); }

    private:
        void arrived (const SimulatedHidNode& node) override { tell (node.info(), onArrived); }
        void left (const SimulatedHidNode& node) override { tell (node.info(), onLeft); }

        void tell (const platform::HidNode& node, const platform::HidNodeCallback& callback)
        {
            // The bus tells its watchers of all nodes; both ids must match for one to be passed
            // on.
            if (node.vendorId != vendorId || node.productId != productId)
                return;

            // The node description is copied, as the node itself may be gone when the call runs.
            // The callback is taken by reference, which works because tell is only given onArrived
            // or onLeft, members that outlive post.
            post.post ([node, &callback]
                       {
                           if (callback)
                               callback (node);
                       });
        }

        const std::shared_ptr<SimulatedHidBus> bus;
        const int vendorId, productId;
        const platform::HidNodeCallback onArrived, onLeft;
        events::MessageThreadPost post; // destroyed first: nothing queued is told once the watch goes
    };
} // namespace

SimulatedHidDevices::SimulatedHidDevices (std::shared_ptr<SimulatedHidBus> hidBus) : bus (std::move (hidBus))
{
}

std::unique_ptr<platform::HidWatch> SimulatedHidDevices::watch (int vendorId, int productId, platform::HidNodeCallback arrived,
                                                                platform::HidNodeCallback left)
{
    return std::make_unique<NodeWatch> (bus, vendorId, productId, std::move (arrived), std::move (left));
}

std::unique_ptr<platform::HidConnection> SimulatedHidDevices::open (const platform::HidNode& wanted, platform::HidReportCallback onReport,
                                                                    platform::HidOpenResult& result)
{
    // Only the id is compared. A node that left after the watch reported it is no longer found, so
    // the caller gets noDevice and a null pointer.
    auto node = bus->find (wanted.id);

    if (node == nullptr)
    {
        result = platform::HidOpenResult::noDevice;
        return nullptr;
    }

    result = platform::HidOpenResult::opened;
    // The connection shares ownership of the node, which therefore stays alive after the bus drops
    // it.
    return std::make_unique<SimulatedHidConnection> (std::move (node), std::move (onReport));
}
} // namespace sim
