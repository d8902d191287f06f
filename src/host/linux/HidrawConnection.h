#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "events/DescriptorWatch.h"
#include "platform/Hid.h"

namespace linuxhost
{
/** An open hidraw node, read by the message loop whenever it is readable. hidraw hands over one whole
    report per read and every report to every open descriptor, so each connection reads all of its
    own. Message thread only. */
class HidrawConnection : public platform::HidConnection
{
public:
    /** Takes the open descriptor. onGone is called once the node hangs up or fails, as the device's
        removal; either callback may destroy the connection. */
    HidrawConnection (int fd, platform::HidReportCallback onReport, std::function<void()> onGone);
    ~HidrawConnection() override;

    bool send (const std::uint8_t* report, std::size_t length) override;

private:
    void readReports();

    const int fd;
    const std::shared_ptr<const platform::HidReportCallback> onReport;
    std::function<void()> onGone;
    // Lives as long as the connection: a callback that destroyed it ends the round of reads at once.
    const std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::optional<events::DescriptorWatch> watch;
};
} // namespace linuxhost
