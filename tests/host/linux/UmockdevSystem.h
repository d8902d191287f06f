#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** A system whose udev devices and events are faked with umockdev (the process runs under
    umockdev-wrapper), with Ostrels that can be plugged in and out, each with one HID interface or more.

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
        /** The node exists but the user may not open it, as without the udev rule, until grantAccess(). */
        denied
    };

    struct Plug
    {
        Access access = Access::granted;
        /** Interfaces plugged in at once, each a USB device of its own. */
        int interfaces = 1;
        /** HID interfaces of each, each with a hidraw node. */
        int nodesEach = 1;
        /** The hidraw nodes come only with addLateNodes(), as when the driver binds late. */
        bool nodesLater = false;
    };
    /** Adds each USB device and, for each of its HID interfaces, its HID device and hidraw node, with an
        add event for each. */
    void plugOstrel (Plug);
    /** One interface, its one node there at once. */
    void plugOstrel();
    /** The hidraw nodes a plug held back, with their add events. */
    void addLateNodes();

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

    // Nodes are counted over the interfaces plugged, in the order they came.
    /** Output reports a node received, without the report id byte. */
    std::vector<std::vector<std::uint8_t>> receivedOutputReports (std::size_t node = 0) const;
    /** Every byte written to a node, as written. */
    std::vector<std::uint8_t> receivedBytes (std::size_t node = 0) const;
    void sendInputReport (const std::vector<std::uint8_t>& bytes, std::size_t node = 0);
    /** Lets the user open the node, as udev applying the rule does: its mode, then a change event. */
    void grantAccess (std::size_t node = 0);
    /** A node, as udev names it. */
    std::string ostrelNode (std::size_t node = 0) const;

private:
    class FakeOstrel;

    std::string addHidraw (const std::string& parent, int vendorId, int productId, const std::string& name);
    void addOstrelNode (const std::string& interface, Access);

    struct Testbed;
    std::unique_ptr<Testbed> testbed;
    /** One for each node. */
    std::vector<std::unique_ptr<FakeOstrel>> ostrel;
    std::vector<std::string> ostrelNodeNames;
    /** Children first, as their removal events go; the USB devices last. */
    std::vector<std::string> nodePaths, interfacePaths, usbPaths;
    /** The interfaces whose nodes wait for addLateNodes(), with the access they get. */
    std::vector<std::pair<std::string, Access>> lateNodes;
    int nextHidraw = 0;
    int nextHid = 1;
    int plugs = 0;
};
