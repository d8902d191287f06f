#pragma once

#include <functional>
#include <optional>
#include <string>

#include "events/DescriptorWatch.h"
#include "host/linux/UdevMonitor.h"
#include "platform/Hid.h"

namespace linuxhost
{
/** Tells when who may open a device file may have changed: udev handled its device again (a rule applied
    by `udevadm trigger`), or its mode, owner or access list changed in its folder (a chmod, a setfacl).
    The folder is watched, not the file: inotify watches only what this user may read, and the file is
    one this user may not open. Message thread only. */
class HidrawAccessWatch : public platform::HidWatch
{
public:
    HidrawAccessWatch (UdevMonitor&, const std::string& deviceFile, std::function<void()> changed);
    ~HidrawAccessWatch() override;

private:
    void readEvents();
    void tell();

    const std::string name;
    const std::function<void()> onChanged;
    UdevMonitor::Subscription udevEvents;
    int fd = -1;
    std::optional<events::DescriptorWatch> watch;
};
} // namespace linuxhost
