#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** A system whose udev devices and events are faked with umockdev (the process runs under
    umockdev-wrapper), with an Ostrel that can be plugged in and out, with one HID interface or more.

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

    /** Adds the USB device and, for each interface, its HID device and hidraw node, with an add event
        for each. */
    void plugOstrel (Access = Access::granted, int interfaces = 1);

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
    void addHidDevice (int vendorId, int productId, const std::string& name);

    /** Output reports an interface received, without the report id byte. */
    std::vector<std::vector<std::uint8_t>> receivedOutputReports (std::size_t interface = 0) const;
    /** Every byte written to an interface's node, as written. */
    std::vector<std::uint8_t> receivedBytes (std::size_t interface = 0) const;
    void sendInputReport (const std::vector<std::uint8_t>& bytes, std::size_t interface = 0);
    /** An interface's node, as udev names it. */
    std::string ostrelNode (std::size_t interface = 0) const;

private:
    class FakeOstrel;

    std::string addHidraw (const std::string& parent, int vendorId, int productId, const std::string& name);

    struct Testbed;
    std::unique_ptr<Testbed> testbed;
    /** One for each interface. */
    std::vector<std::unique_ptr<FakeOstrel>> ostrel;
    std::vector<std::string> ostrelNodeNames;
    /** Children first, as their removal events go. */
    std::vector<std::string> ostrelPaths;
    int nextHidraw = 0;
    int nextHid = 1;
    int plugs = 0;
};
