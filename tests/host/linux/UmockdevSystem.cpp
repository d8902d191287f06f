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
#include "host/linux/TestDescriptors.h"

namespace
{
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
        if (access == Access::denied)
        {
            const auto fd = ::open (nodePath.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0);
            ::close (fd);
            ::chmod (nodePath.c_str(), 0);
            return;
        }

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
    }

    ~FakeOstrel() { hangUp(); }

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
            const std::lock_guard<std::mutex> guard (lock);
            reports.push_back (report);
            if (report[0] == 0x11 && report[1] == 0x50)
                settings = { report[2], report[3], report[4] };
        }

        if (report[0] == 0x00 && report[1] == 0x51)
        {
            std::vector<std::uint8_t> status (32, 0);
            const std::lock_guard<std::mutex> guard (lock);
            std::copy (settings.begin(), settings.end(), status.begin() + 8);
            [[maybe_unused]] const auto written = ::write (master, status.data(), status.size());
        }
    }

    int master = -1, keeper = -1, stopFd = -1;
    std::thread responder;

    mutable std::mutex lock;
    std::vector<std::vector<std::uint8_t>> reports;
    std::array<std::uint8_t, 3> settings { 1, 0, 0 };
};

UmockdevSystem::UmockdevSystem()
    : testbed (std::make_unique<Testbed>())
{
    if (! umockdev_in_mock_environment())
        throw std::runtime_error ("run this under umockdev-wrapper");
}

UmockdevSystem::~UmockdevSystem() = default;

std::string UmockdevSystem::addHidraw (const std::string& parent, int vendorId, int productId, const std::vector<std::uint8_t>& descriptor,
                                       const std::string& name)
{
    const auto hidName = "0003:" + upperHex4 (vendorId) + ":" + upperHex4 (productId) + "." + upperHex4 (nextHid++);
    const auto hid = testbed->add ("hid", hidName, parent, {},
                                   { "HID_ID", "0003:0000" + upperHex4 (vendorId) + ":0000" + upperHex4 (productId), "HID_NAME", name });
    umockdev_testbed_set_attribute_binary (testbed->bed, hid.c_str(), "report_descriptor", const_cast<std::uint8_t*> (descriptor.data()),
                                           (gint) descriptor.size());

    const auto node = "hidraw" + std::to_string (nextHidraw);
    const auto hidraw = testbed->add ("hidraw", "hidraw/" + node, hid, { "dev", "244:" + std::to_string (nextHidraw) },
                                      { "DEVNAME", "/dev/" + node });
    ++nextHidraw;
    return hidraw;
}

void UmockdevSystem::plugOstrel (Access access)
{
    // A port of its own each time: umockdev keeps a removed device's bus link, which a second device of
    // that name would collide with.
    const auto port = "1-" + std::to_string (++plugs);
    const auto usb = testbed->add ("usb", "usb1/" + port, "",
                                   { "idVendor", hex4 (ostrelVendorId), "idProduct", hex4 (ostrelProductId), "manufacturer", ostrelManufacturer,
                                     "product", ostrelProductName },
                                   { "DEVTYPE", "usb_device" });
    const auto interface = testbed->add ("usb", port + ":1.0", usb, {}, { "DEVTYPE", "usb_interface" });

    // The node is in place before the backend hears of it: events are read on its main loop, later.
    ostrelNodeName = "hidraw" + std::to_string (nextHidraw);
    ::mkdir ((testbed->root() + "/dev").c_str(), 0755);
    ostrel = std::make_unique<FakeOstrel> (testbed->root() + "/dev/" + ostrelNodeName, access);

    const auto hidraw = addHidraw (interface, ostrelVendorId, ostrelProductId, testdescriptors::ostrel(),
                                   std::string (ostrelManufacturer) + " " + ostrelProductName);
    const auto hid = hidraw.substr (0, hidraw.rfind ("/hidraw/"));
    ostrelPaths = { hidraw, hid, interface, usb };
}

void UmockdevSystem::unplugOstrel()
{
    unplugOstrel (Unplug {});
}

void UmockdevSystem::unplugOstrel (Unplug how)
{
    if (ostrelPaths.empty())
        return;

    // As the kernel does it: the node hangs up, then the children's events come before their parents'.
    if (how.nodeHangsUp)
        ostrel->hangUp();

    if (how.udevEvents)
    {
        for (const auto& path : ostrelPaths)
            umockdev_testbed_uevent (testbed->bed, path.c_str(), "remove");
        umockdev_testbed_remove_device (testbed->bed, ostrelPaths.back().c_str());
        ::unlink ((testbed->root() + "/dev/" + ostrelNodeName).c_str());
        ostrelPaths.clear();
    }
}

bool UmockdevSystem::isPlugged() const
{
    return ! ostrelPaths.empty();
}

void UmockdevSystem::addHidDevice (int vendorId, int productId, const std::vector<std::uint8_t>& descriptor, const std::string& name)
{
    const auto parent = testbed->add ("platform", "platform" + std::to_string (nextHid), "", {}, {});
    addHidraw (parent, vendorId, productId, descriptor, name);
}

std::vector<std::vector<std::uint8_t>> UmockdevSystem::receivedOutputReports() const
{
    return ostrel != nullptr ? ostrel->received() : std::vector<std::vector<std::uint8_t>> {};
}

void UmockdevSystem::sendInputReport (const std::vector<std::uint8_t>& bytes)
{
    if (ostrel != nullptr)
        ostrel->send (bytes);
}

std::string UmockdevSystem::ostrelNode() const
{
    return "/dev/" + ostrelNodeName;
}
