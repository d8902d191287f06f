#pragma once

#include <memory>
#include <string>

#include "events/MessageThreadPost.h"
#include "host/linux/Subscribers.h"
#include "host/linux/UdevMonitor.h"
#include "platform/Hid.h"

namespace linuxhost
{
/** The devices of one maker and product by their hidraw nodes: those present, on a later turn of the
    message loop, then udev's arrivals and removals. A device with several HID interfaces is told by the
    first of its nodes only. A removal is told once, whether udev or an open connection's hang-up tells
    first. Message thread only. */
class HidrawWatch : public platform::HidWatch
{
public:
    /** Open connections tell the node's device file here when the node hangs up. */
    using HangUps = Subscribers<const std::string&>;

    HidrawWatch (UdevMonitor&, HangUps&, int vendorId, int productId, platform::HidNodeCallback arrived, platform::HidNodeCallback left);
    ~HidrawWatch() override;

private:
    class Notices;

    const std::shared_ptr<Notices> notices;
    UdevMonitor::Subscription udevEvents;
    HangUps::Subscription hangUps;
    events::MessageThreadPost later;
};
} // namespace linuxhost
