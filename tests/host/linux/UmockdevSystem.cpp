#include "host/linux/UmockdevSystem.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <umockdev.h>

#include "identity/OstrelIdentity.h"

namespace
{
// Keeps the low 16 bits, so four digits and the terminator fit the buffer: 5 gives "0005".
std::string hex4 (int value)
{
    char text[8];
    std::snprintf (text, sizeof (text), "%04x", value & 0xFFFF);
    return text;
}

std::string upperHex4 (int value)
{
    char text[8];
    std::snprintf (text, sizeof (text), "%04X", value & 0xFFFF);
    return text;
}
} // namespace

// Owns the umockdev testbed. UmockdevSystem declares it before the fakes, so it is destroyed after
// them.
struct UmockdevSystem::Testbed
{
    UMockdevTestbed* bed = umockdev_testbed_new();

    ~Testbed() { g_object_unref (bed); }

    std::string root() const
    {
        gchar* dir = umockdev_testbed_get_root_dir (bed);
        std::string path = dir;
        g_free (dir);
        return path;
    }

    // Returns the new device's sysfs path, which can serve as the parent of the next one. Both
    // lists alternate name and value, and come by value because the C call wants writable strings;
    // a null entry ends each.
    std::string add (const char* subsystem, const std::string& name, const std::string& parent, std::vector<std::string> attributes,
                     std::vector<std::string> properties)
    {
        std::vector<gchar*> attributeList, propertyList;
        for (auto& a : attributes)
            attributeList.push_back (a.data());
        for (auto& p : properties)
            propertyList.push_back (p.data());
        attributeList.push_back (nullptr);
        propertyList.push_back (nullptr);

        gchar* path = umockdev_testbed_add_devicev (bed, subsystem, name.c_str(), parent.empty() ? nullptr : parent.c_str(),
                                                    attributeList.data(), propertyList.data());
        if (path == nullptr)
            throw std::runtime_error ("umockdev refused the device " + name);
        std::string syspath = path;
        g_free (path);
        return syspath;
    }
};

/** The interface behind its node: keeps the settings of each control report and answers each status
    request with a 32-byte status report. */
class UmockdevSystem::FakeOstrel
{
public:
    /** nodePath: where the node goes in the testbed. */
    FakeOstrel (const std::string& nodePath, Access access)
    {
        master = posix_openpt (O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt (master) != 0 || unlockpt (master) != 0)
            throw std::runtime_error ("no pseudo-terminal");

        termios terminalSettings {};
        tcgetattr (master, &terminalSettings);
        cfmakeraw (&terminalSettings);
        tcsetattr (master, TCSANOW, &terminalSettings);

        const std::string terminal = ptsname (master);
        // Held open so that the master end does not see a hang-up before the backend opens the node.
        keeper = ::open (terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::symlink (terminal.c_str(), nodePath.c_str());

        stopFd = eventfd (0, EFD_CLOEXEC);
        responder = std::thread ([this] { respond(); });

        // The device behind it all the same, for when the user gets access later.
        if (access == Access::denied)
            ::fchmod (keeper, 0);
    }

    /** Lets the user open the node, as udev does when it applies the rule. */
    void grantAccess() { ::fchmod (keeper, 0660); }

    ~FakeOstrel() { hangUp(); }

    // Stops the thread before closing the descriptors it polls. A second call, as from the
    // destructor after an unplug, finds no joinable thread and -1 in each descriptor.
    void hangUp()
    {
        if (responder.joinable())
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write (stopFd, &one, sizeof (one));
            responder.join();
        }

        for (auto* fd : { &master, &keeper, &stopFd })
        {
            if (*fd >= 0)
                ::close (*fd);
            *fd = -1;
        }
    }

    std::vector<std::vector<std::uint8_t>> received() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return reports;
    }

    std::vector<std::uint8_t> receivedBytes() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return stream;
    }

    // Takes the lock that handle() holds for its status reply, so that the two writes do not
    // overlap.
    void send (const std::vector<std::uint8_t>& bytes)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (master >= 0)
            [[maybe_unused]] const auto written = ::write (master, bytes.data(), bytes.size());
    }

private:
    /** Each output report travels as its report id, 0, and 16 bytes. */
    static constexpr std::size_t frameSize = 17;

    void respond()
    {
        std::vector<std::uint8_t> pending;

        for (;;)
        {
            pollfd fds[] { { master, POLLIN, 0 }, { stopFd, POLLIN, 0 } };
            if (poll (fds, 2, -1) < 0 || fds[1].revents != 0)
                return;

            std::array<std::uint8_t, 256> chunk;
            const auto got = ::read (master, chunk.data(), chunk.size());
            if (got <= 0)
                continue;

            pending.insert (pending.end(), chunk.begin(), chunk.begin() + got);
            {
                const std::lock_guard<std::mutex> guard (lock);
                stream.insert (stream.end(), chunk.begin(), chunk.begin() + got);
            }

            // One read may carry several frames or part of one: 40 bytes give two reports and
            // leave 6 bytes pending for the next read.
            while (pending.size() >= frameSize)
            {
                const std::vector<std::uint8_t> report (pending.begin() + 1, pending.begin() + frameSize);
                pending.erase (pending.begin(), pending.begin() + frameSize);
                handle (report);
            }
        }
    }

    void handle (const std::vector<std::uint8_t>& report)
    {
        {
            // Recording comes before the reply, so a test that has seen the reply also finds the
            // request in received(). The inner scope frees the lock, which the reply takes again.
            const std::lock_guard<std::mutex> guard (lock);
            reports.push_back (report);
            if (report[0] == 0x11 && report[1] == 0x50)
                settings = { report[2], report[3], report[4] };
        }

        if (report[0] == 0x00 && report[1] == 0x51)
        {
            std::vector<std::uint8_t> status (32, 0);
            const std::lock_guard<std::mutex> guard (lock);
            // The settings fill bytes 8 to 10: after a control report 11 50 02 01 01, they read 02
            // 01 01.
            std::copy (settings.begin(), settings.end(), status.begin() + 8);
            [[maybe_unused]] const auto written = ::write (master, status.data(), status.size());
        }
    }

    int master = -1, keeper = -1, stopFd = -1;
    std::thread responder;

    mutable std::mutex lock;
    std::vector<std::vector<std::uint8_t>> reports;
    /** Everything written to the node, as it came. */
    std::vector<std::uint8_t> stream;
    std::array<std::uint8_t, 3> settings { 1, 0, 0 };
};

UmockdevSystem::UmockdevSystem()
    : testbed (std::make_unique<Testbed>())
{
    // Outside the wrapper the process would see the machine's real devices, so construction fails
    // at once.
    if (! umockdev_in_mock_environment())
        throw std::runtime_error ("run this under umockdev-wrapper");
}

// Defined here because Testbed and FakeOstrel are incomplete types in the header.
UmockdevSystem::~UmockdevSystem() = default;

std::string UmockdevSystem::addHidraw (const std::string& parent, int vendorId, int productId, const std::string& name)
{
    // The counter keeps two devices of the same ids apart: vendor 0x1234, product 1 and a nextHid
    // of 1 give 0003:1234:0001.0001.
    const auto hidName = "0003:" + upperHex4 (vendorId) + ":" + upperHex4 (productId) + "." + upperHex4 (nextHid++);
    const auto hid = testbed->add ("hid", hidName, parent, {},
                                   { "HID_ID", "0003:0000" + upperHex4 (vendorId) + ":0000" + upperHex4 (productId), "HID_NAME", name });

    const auto node = "hidraw" + std::to_string (nextHidraw);
    const auto hidraw = testbed->add ("hidraw", "hidraw/" + node, hid, { "dev", "244:" + std::to_string (nextHidraw) },
                                      { "DEVNAME", "/dev/" + node });
    ++nextHidraw;
    return hidraw;
}

void UmockdevSystem::plugOstrel()
{
    plugOstrel (Plug {});
}

void UmockdevSystem::plugOstrel (Plug how)
{
    // Destroying the earlier fakes joins their threads and drops what they recorded, so tests read
    // the reports of one plug before the next.
    ostrel.clear();
    ostrelNodeNames.clear();
    nodePaths.clear();
    interfacePaths.clear();
    usbPaths.clear();
    lateNodes.clear();
    ::mkdir ((testbed->root() + "/dev").c_str(), 0755);

    for (int device = 0; device < how.interfaces; ++device)
    {
        // A port of its own each time: umockdev keeps a removed device's bus link, which a second device
        // of that name would collide with.
        const auto port = "1-" + std::to_string (++plugs);
        const auto usb = testbed->add ("usb", "usb1/" + port, "",
                                       { "idVendor", hex4 (ostrelVendorId), "idProduct", hex4 (ostrelProductId), "manufacturer",
                                         ostrelManufacturer, "product", ostrelProductName, "serial", "OS" + std::to_string (plugs) },
                                       { "DEVTYPE", "usb_device" });
        usbPaths.push_back (usb);

        for (int number = 0; number < how.nodesEach; ++number)
        {
            const auto interface = testbed->add ("usb", port + ":1." + std::to_string (number), usb, {}, { "DEVTYPE", "usb_interface" });
            // Put at the front, so that the interface added last is the first to be removed.
            interfacePaths.insert (interfacePaths.begin(), interface);

            if (how.nodesLater)
                lateNodes.emplace_back (interface, how.access);
            else
                addOstrelNode (interface, how.access);
        }
    }
}

void UmockdevSystem::addLateNodes()
{
    // The exchange empties the list before the nodes are added, so a second call adds nothing.
    for (const auto& [interface, access] : std::exchange (lateNodes, {}))
        addOstrelNode (interface, access);
}

void UmockdevSystem::addOstrelNode (const std::string& interface, Access access)
{
    // The node is in place before the backend hears of it: events are read on its main loop, later.
    ostrelNodeNames.push_back ("hidraw" + std::to_string (nextHidraw));
    // Uses the number that addHidraw() below gives the node and then advances; the two must agree,
    // or the backend would open a path with no fake behind it.
    ostrel.push_back (std::make_unique<FakeOstrel> (testbed->root() + "/dev/" + ostrelNodeNames.back(), access));

    const auto hidraw = addHidraw (interface, ostrelVendorId, ostrelProductId, std::string (ostrelManufacturer) + " " + ostrelProductName);
    // The path ends in "/hidraw/hidraw0" or the like; cutting there leaves the HID parent, which
    // needs a removal event of its own after the node's.
    const auto hid = hidraw.substr (0, hidraw.rfind ("/hidraw/"));
    nodePaths.insert (nodePaths.begin(), { hidraw, hid });
}

void UmockdevSystem::unplugOstrel()
{
    unplugOstrel (Unplug {});
}

void UmockdevSystem::unplugOstrel (Unplug how)
{
    if (usbPaths.empty())
        return;

    // As the kernel does it: the nodes hang up, then the children's events come before their parents'.
    if (how.nodeHangsUp)
        for (auto& node : ostrel)
            node->hangUp();

    // Without the events the device still counts as plugged, so a later call can send them; this
    // lets a test have the hang-up come first.
    if (how.udevEvents)
    {
        for (const auto* paths : { &nodePaths, &interfacePaths, &usbPaths })
            for (const auto& path : *paths)
                umockdev_testbed_uevent (testbed->bed, path.c_str(), "remove");
        for (const auto& usb : usbPaths)
            umockdev_testbed_remove_device (testbed->bed, usb.c_str());
        // umockdev keeps a removed device's links and node record, which the next node of that name would
        // collide with.
        for (const auto& name : ostrelNodeNames)
            for (const auto& path : { "/dev/" + name, "/dev/.node/" + name, "/sys/class/hidraw/" + name, "/sys/dev/char/244:" + name.substr (6) })
                ::unlink ((testbed->root() + path).c_str());
        // From here isPlugged() is false, and addLateNodes() has nothing left to add.
        usbPaths.clear();
        lateNodes.clear();

        // The kernel gives the next device the lowest free minor: a replug gets its node names back.
        if (! ostrelNodeNames.empty() && ostrelNodeNames.back() == "hidraw" + std::to_string (nextHidraw - 1))
            nextHidraw -= (int) ostrelNodeNames.size();
    }
}

bool UmockdevSystem::isPlugged() const
{
    return ! usbPaths.empty();
}

void UmockdevSystem::addHidDevice (int vendorId, int productId, const std::string& name)
{
    const auto parent = testbed->add ("platform", "platform" + std::to_string (nextHid), "", {}, {});
    addHidraw (parent, vendorId, productId, name);
}

std::vector<std::vector<std::uint8_t>> UmockdevSystem::receivedOutputReports (std::size_t node) const
{
    // Nodes held back do not count until addLateNodes() has run. An index past the end gives an
    // empty result, not an error.
    return node < ostrel.size() ? ostrel[node]->received() : std::vector<std::vector<std::uint8_t>> {};
}

std::vector<std::uint8_t> UmockdevSystem::receivedBytes (std::size_t node) const
{
    return node < ostrel.size() ? ostrel[node]->receivedBytes() : std::vector<std::uint8_t> {};
}

void UmockdevSystem::grantAccess (std::size_t node)
{
    if (node >= ostrel.size())
        return;

    // As udev does after `udevadm trigger` with the rule installed: the node's mode changed, then the
    // change event. Each node put its hidraw and HID device in front of those before it.
    ostrel[node]->grantAccess();
    umockdev_testbed_uevent (testbed->bed, nodePaths[nodePaths.size() - 2 * (node + 1)].c_str(), "change");
}

void UmockdevSystem::sendInputReport (const std::vector<std::uint8_t>& bytes, std::size_t node)
{
    if (node < ostrel.size())
        ostrel[node]->send (bytes);
}

std::string UmockdevSystem::ostrelNode (std::size_t node) const
{
    return node < ostrelNodeNames.size() ? "/dev/" + ostrelNodeNames[node] : std::string();
}
