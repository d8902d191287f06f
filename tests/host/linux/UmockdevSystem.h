#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** A system whose udev devices and events are faked with umockdev (the process runs under
    umockdev-wrapper), with an Ostrel that can be plugged in and out.

    umockdev backs a device node with a pseudo-terminal, a byte stream: it keeps no report boundaries
    and gives each byte to one reader only, where hidraw hands every open descriptor each whole report.
    The interface's node is therefore a pseudo-terminal of our own, set up the way umockdev sets up
    its own: the fake device cuts the stream into reports by their fixed size and answers each status
    request with one report, and an unplug hangs up its end, as the kernel does with hidraw. */
class UmockdevSystem
{
public:
    UmockdevSystem();
    ~UmockdevSystem();

    enum class Access
    {
        granted,
        /** The node exists but the user may not open it, as without the udev rule. */
        denied
    };

    /** Adds the USB device, its HID device and hidraw node, with an add event for each. */
    void plugOstrel (Access = Access::granted);

    struct Unplug
    {
        bool udevEvents = true;
        bool nodeHangsUp = true;
    };
    /** Both: the node hangs up and udev tells. */
    void unplugOstrel();
    void unplugOstrel (Unplug);
    bool isPlugged() const;

    /** Another HID device, with no USB parent; always present. */
    void addHidDevice (int vendorId, int productId, const std::vector<std::uint8_t>& descriptor, const std::string& name);

    /** Output reports the interface received, without the report id byte. */
    std::vector<std::vector<std::uint8_t>> receivedOutputReports() const;
    void sendInputReport (const std::vector<std::uint8_t>& bytes);
    /** The interface's node, as udev names it. */
    std::string ostrelNode() const;

private:
    class FakeOstrel;

    std::string addHidraw (const std::string& parent, int vendorId, int productId, const std::vector<std::uint8_t>& descriptor,
                           const std::string& name);

    struct Testbed;
    std::unique_ptr<Testbed> testbed;
    std::unique_ptr<FakeOstrel> ostrel;
    /** Children first, as their removal events go. */
    std::vector<std::string> ostrelPaths;
    std::string ostrelNodeName;
    int nextHidraw = 0;
    int nextHid = 1;
    int plugs = 0;
};
