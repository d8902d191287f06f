#pragma once

#include <memory>
#include <set>
#include <string>

#include "host/linux/HidrawWatch.h"
#include "host/linux/UdevMonitor.h"
#include "platform/Hid.h"

namespace linuxhost
{
/** HID nodes as hidraw devices: watched through udev, opened as their device files. Message thread
    only. */
class HidrawDevices : public platform::HidDevices
{
public:
    explicit HidrawDevices (UdevMonitor&);
    ~HidrawDevices() override;

    std::unique_ptr<platform::HidWatch> watch (int vendorId, int productId, platform::HidNodeCallback arrived,
                                               platform::HidNodeCallback left) override;
    std::unique_ptr<platform::HidConnection> open (const platform::HidNode&, platform::HidReportCallback onReport,
                                                   platform::HidOpenResult& result) override;
    std::unique_ptr<platform::HidWatch> watchAccess (const platform::HidNode&, std::function<void()> changed) override;

    /** The line on standard error that says why a present interface cannot be opened: written once per
        arrival of its node, however often the panel tries again. */
    static std::string accessWarning (const std::string& devnode);

private:
    UdevMonitor& monitor;
    /** The nodes warned of since they last arrived. */
    std::set<std::string> warned;
    UdevMonitor::Subscription departures;
    // Shared with the connections, which may outlive this.
    const std::shared_ptr<HidrawWatch::HangUps> hangUps = std::make_shared<HidrawWatch::HangUps>();
};
} // namespace linuxhost
