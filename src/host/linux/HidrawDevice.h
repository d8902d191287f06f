#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "host/linux/HidAccessWarning.h"
#include "host/linux/HidrawDeviceInfo.h"
#include "platform/Hid.h"

namespace linuxhost
{
/** One handle to a hidraw node. Each handle opens a descriptor of its own: hidraw copies every input
    report to every open descriptor, so handles never take reports from each other. The descriptor is
    read by the loop the handle is scheduled on, and that loop also removes and closes it. Thread-safe. */
class HidrawDevice : public platform::HidDevice
{
public:
    /** onGone is called on the polling loop when the node itself reports that the device went. */
    HidrawDevice (HidrawDeviceInfo, std::shared_ptr<HidAccessWarning>, std::function<void()> onGone);
    ~HidrawDevice() override;

    int open() override;
    int close() override;

    std::optional<int> intProperty (const std::string& key) const override;
    std::optional<std::string> stringProperty (const std::string& key) const override;

    void schedule (platform::RunLoop&) override;
    void unschedule (platform::RunLoop&) override;
    void setInputReportCallback (std::uint8_t* buffer, std::size_t bufferSize, platform::InputReportCallback) override;

    int setReport (platform::HidReportType, int reportId, const std::uint8_t* data, std::size_t length) override;

    bool sameDevice (const platform::HidDevice& other) const override;

    /** The device went: every later operation fails and the descriptor is closed. */
    void markRemoved();

    const HidrawDeviceInfo& info() const;

private:
    struct Node;

    void updateSource();

    const HidrawDeviceInfo deviceInfo;
    const std::shared_ptr<HidAccessWarning> accessWarning;
    const std::shared_ptr<Node> node;
};
} // namespace linuxhost
