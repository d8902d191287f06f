/*
 * Opens a hidraw node, writes output reports to it and has its input reports read on a run loop.
 * open(), schedule(), unschedule() and setInputReportCallback() change the wanted state in a
 * shared Node under its lock, then updateSource() sends sync() to the loops concerned, which start
 * or stop polling to match. Reports go from readReports() through deliver() to the callback; a
 * read that fails for good ends in gone(). Syncs and sources on a loop hold the Node weakly, so
 * they may run after the handle has gone. Callbacks are called without the lock, since the mutex
 * is not recursive.
 */
#include "host/linux/HidrawDevice.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

#include "host/runloop/LiveRunLoops.h"

namespace linuxhost
{
namespace
{
    using platform::RunLoop;

    /** Larger than any report: hidraw hands over one whole report per read. */
    constexpr std::size_t readSize = 4096;

    using LoopRef = runloop::LiveRunLoops::Ref;

    bool isCurrent (const LoopRef& loop)
    {
        return loop && loop.refersTo (RunLoop::current());
    }
} // namespace

struct HidrawDevice::Node
{
    /** A descriptor being read by a loop, which alone may remove and close it. */
    struct Polling
    {
        LoopRef loop;
        RunLoop::SourceId source;
        int fd;
    };

    std::mutex lock;
    int fd = -1;
    bool removed = false;
    LoopRef scheduledLoop;
    std::optional<Polling> polling;

    platform::HidDevice* self = nullptr;
    std::uint8_t* buffer = nullptr;
    std::size_t bufferSize = 0;
    platform::InputReportCallback callback;
    std::function<void()> onGone;

    /** On the polling loop, or directly when that loop is gone. */
    static void stopPolling (const Polling& polling)
    {
        const auto finish = [polling]
        {
            // The source goes before the descriptor is closed, as the kernel may give the number
            // to another file at once.
            polling.loop.loop->removeSource (polling.source);
            ::close (polling.fd);
        };

        // When perform() refuses, the loop is gone and its source with it, so only the descriptor
        // is left to close.
        if (isCurrent (polling.loop))
            finish();
        else if (! runloop::LiveRunLoops::perform (polling.loop, finish))
            ::close (polling.fd);
    }

    static void syncOn (const LoopRef& loop, const std::shared_ptr<Node>& node)
    {
        if (isCurrent (loop))
            sync (node);
        else
            runloop::LiveRunLoops::perform (loop, [weak = std::weak_ptr<Node> (node)]
                                            {
                                                if (auto alive = weak.lock())
                                                    sync (alive);
                                            });
    }

    /** Brings the loop this runs on in line with what the node wants of it. */
    static void sync (const std::shared_ptr<Node>& node)
    {
        auto* here = &RunLoop::current();
        const std::lock_guard<std::mutex> guard (node->lock);
        // Reading takes four things together: an open descriptor, a device still there, this loop
        // as the scheduled one, and a callback. Without one of them the source is removed, but
        // sync() leaves the descriptor open, so setReport() still works after unschedule().
        const bool wanted = node->fd >= 0 && ! node->removed && node->scheduledLoop.refersTo (*here) && node->callback != nullptr;

        if (node->polling && node->polling->loop.refersTo (*here) && ! wanted)
        {
            here->removeSource (node->polling->source);
            node->polling.reset();

            // Moved to another loop: that one starts reading now that this one has stopped.
            if (node->scheduledLoop && ! node->scheduledLoop.refersTo (*here))
                syncOn (node->scheduledLoop, node);
        }

        // While another loop still polls, nothing is started here: that loop passes the sync on
        // once it has stopped, so two loops never read one descriptor.
        if (wanted && ! node->polling)
        {
            const auto fd = node->fd;
            const std::weak_ptr<Node> weak = node;
            const auto source = here->addReadableSource (fd, [weak, fd]
                                                         {
                                                             if (auto alive = weak.lock())
                                                                 readReports (alive, fd);
                                                         });
            node->polling = Polling { runloop::LiveRunLoops::refer (*here), source, fd };
        }
    }

    /** On the polling loop: every report waiting, then the descriptor's end if it reports one. */
    static void readReports (const std::shared_ptr<Node>& node, int fd)
    {
        std::array<std::uint8_t, readSize> report;

        for (;;)
        {
            {
                // Checked before every read, since the callback may have closed, unscheduled or
                // reopened the handle. A source left over from an earlier descriptor stops here
                // too, as its fd no longer matches.
                const std::lock_guard<std::mutex> guard (node->lock);
                if (! node->polling || node->polling->fd != fd || ! node->polling->loop.refersTo (RunLoop::current()))
                    return;
            }

            const auto got = ::read (fd, report.data(), report.size());

            if (got > 0)
                deliver (*node, report.data(), (std::size_t) got);
            else if (got < 0 && errno == EINTR)
                continue;
            else if (got < 0 && errno == EAGAIN)
                return;
            else
                return gone (*node); // the device went: hidraw ends reads with an error and hangs up
        }
    }

    static void deliver (Node& node, const std::uint8_t* report, std::size_t length)
    {
        std::uint8_t* target = nullptr;
        std::size_t capacity = 0;
        platform::HidDevice* sender = nullptr;
        platform::InputReportCallback callback;
        {
            // Copied out so that the callback runs without the lock and may call close() or
            // setInputReportCallback() itself.
            const std::lock_guard<std::mutex> guard (node.lock);
            target = node.buffer;
            capacity = node.bufferSize;
            sender = node.self;
            callback = node.callback;
        }

        if (callback == nullptr || target == nullptr)
            return;

        std::memcpy (target, report, std::min (length, capacity));
        callback (platform::hidSuccess, sender, platform::HidReportType::input, 0, target, (long) length);
    }

    static void gone (Node& node)
    {
        std::optional<Polling> polling;
        std::function<void()> tell;
        {
            const std::lock_guard<std::mutex> guard (node.lock);
            node.removed = true;
            // stopPolling() below closes this descriptor; with fd at -1, a later close() does not
            // close it again.
            if (node.polling && node.polling->fd == node.fd)
                node.fd = -1;
            polling = std::exchange (node.polling, std::nullopt);
            tell = node.onGone;
        }

        if (polling)
            stopPolling (*polling);
        if (tell != nullptr)
            tell();
    }
};

HidrawDevice::HidrawDevice (HidrawDeviceInfo info, std::shared_ptr<HidAccessWarning> warning, std::function<void()> onGone)
    : deviceInfo (std::move (info)),
      accessWarning (std::move (warning)),
      node (std::make_shared<Node>())
{
    node->self = this;
    node->onGone = std::move (onGone);
}

HidrawDevice::~HidrawDevice()
{
    {
        // Cleared before close(), so that a read round on another loop that comes to deliver()
        // after this finds no callback and leaves the owner's buffer alone.
        const std::lock_guard<std::mutex> guard (node->lock);
        node->self = nullptr;
        node->callback = nullptr;
        node->onGone = nullptr;
    }
    close();
}

int HidrawDevice::open()
{
    {
        const std::lock_guard<std::mutex> guard (node->lock);
        if (node->removed)
            return platform::hidNoDevice;
        if (node->fd >= 0)
            return platform::hidSuccess;

        // O_NONBLOCK lets readReports() end its round with EAGAIN when no report waits; a blocking
        // read would hold up the whole loop.
        node->fd = ::open (deviceInfo.devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (node->fd < 0)
        {
            const auto error = errno;
            if (error == EACCES || error == EPERM)
            {
                accessWarning->warnOnce (deviceInfo.syspath, deviceInfo.devnode);
                return platform::hidNoAccess;
            }
            return error == ENOENT || error == ENODEV || error == ENXIO ? platform::hidNoDevice : platform::hidError;
        }
    }

    updateSource();
    return platform::hidSuccess;
}

int HidrawDevice::close()
{
    int fd = -1;
    std::optional<Node::Polling> polling;
    {
        const std::lock_guard<std::mutex> guard (node->lock);
        fd = std::exchange (node->fd, -1);
        if (node->polling && node->polling->fd == fd)
            polling = std::exchange (node->polling, std::nullopt);
    }

    // A polled descriptor is closed through its loop, an unpolled one right here. With nothing
    // open, fd is -1 and neither happens, so closing again succeeds.
    if (polling)
        Node::stopPolling (*polling);
    else if (fd >= 0)
        ::close (fd);

    return platform::hidSuccess;
}

std::optional<int> HidrawDevice::intProperty (const std::string& key) const
{
    if (key == platform::hidVendorIdKey)
        return deviceInfo.vendorId;
    if (key == platform::hidProductIdKey)
        return deviceInfo.productId;
    return std::nullopt;
}

std::optional<std::string> HidrawDevice::stringProperty (const std::string& key) const
{
    return key == platform::hidProductKey ? deviceInfo.product : std::nullopt;
}

void HidrawDevice::schedule (platform::RunLoop& loop)
{
    {
        const std::lock_guard<std::mutex> guard (node->lock);
        node->scheduledLoop = runloop::LiveRunLoops::refer (loop);
    }
    updateSource();
}

void HidrawDevice::unschedule (platform::RunLoop& loop)
{
    {
        const std::lock_guard<std::mutex> guard (node->lock);
        // A loop other than the scheduled one changes nothing, so a late call for the old loop
        // leaves the new one alone.
        if (! node->scheduledLoop.refersTo (loop))
            return;
        node->scheduledLoop = {};
    }
    updateSource();
}

void HidrawDevice::setInputReportCallback (std::uint8_t* buffer, std::size_t bufferSize, platform::InputReportCallback callback)
{
    {
        const std::lock_guard<std::mutex> guard (node->lock);
        node->buffer = buffer;
        node->bufferSize = bufferSize;
        node->callback = std::move (callback);
    }
    updateSource();
}

int HidrawDevice::setReport (platform::HidReportType type, int reportId, const std::uint8_t* data, std::size_t length)
{
    if (type != platform::HidReportType::output || data == nullptr)
        return platform::hidError;

    // hidraw takes the report id first, 0 for a device without numbered reports.
    std::vector<std::uint8_t> bytes;
    // Report id 0 with 64 data bytes makes a write of 65, and success means all 65 were taken.
    bytes.reserve (length + 1);
    bytes.push_back ((std::uint8_t) reportId);
    bytes.insert (bytes.end(), data, data + length);

    // Held through the write: close() has to take the descriptor out under this lock before it is
    // closed, so the number cannot pass to another file meanwhile.
    const std::lock_guard<std::mutex> guard (node->lock);
    if (node->removed)
        return platform::hidNoDevice;
    if (node->fd < 0)
        return platform::hidNotOpen;

    const auto written = ::write (node->fd, bytes.data(), bytes.size());
    return written == (ssize_t) bytes.size() ? platform::hidSuccess : platform::hidError;
}

bool HidrawDevice::sameDevice (const platform::HidDevice& other) const
{
    const auto* hidraw = dynamic_cast<const HidrawDevice*> (&other);
    // The syspath is compared, so two handles with descriptors of their own still count as one
    // device.
    return hidraw != nullptr && hidraw->deviceInfo.syspath == deviceInfo.syspath;
}

void HidrawDevice::markRemoved()
{
    {
        const std::lock_guard<std::mutex> guard (node->lock);
        // Set before close(), so that another thread cannot open the node again in between.
        node->removed = true;
    }
    close();
}

const HidrawDeviceInfo& HidrawDevice::info() const
{
    return deviceInfo;
}

void HidrawDevice::updateSource()
{
    // Copied out because sync() takes the same lock and runs right here when the loop is current.
    LoopRef scheduled;
    LoopRef polled;
    {
        const std::lock_guard<std::mutex> guard (node->lock);
        scheduled = node->scheduledLoop;
        polled = node->polling ? node->polling->loop : LoopRef {};
    }

    // On a move the old loop is told first. The new loop's sync may still find polling set and do
    // nothing; the old loop then repeats it. For an unchanged loop one sync is enough.
    if (polled && ! (polled == scheduled))
        Node::syncOn (polled, node);
    if (scheduled)
        Node::syncOn (scheduled, node);
}
} // namespace linuxhost
