#include "host/linux/HidrawConnection.h"

#include <array>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace linuxhost
{
namespace
{
    /** Larger than any report: a read never cuts one. */
    constexpr std::size_t readSize = 4096;
} // namespace

HidrawConnection::HidrawConnection (int descriptor, platform::HidReportCallback reportCallback, std::function<void()> goneCallback)
    : fd (descriptor),
      onReport (std::make_shared<const platform::HidReportCallback> (std::move (reportCallback))),
      onGone (std::move (goneCallback))
{
    watch.emplace (fd, [this] { readReports(); });
}

HidrawConnection::~HidrawConnection()
{
    watch.reset();
    ::close (fd);
}

bool HidrawConnection::send (const std::uint8_t* report, std::size_t length)
{
    if (report == nullptr || length == 0)
        return false;

    ssize_t written;
    do
        written = ::write (fd, report, length);
    while (written < 0 && errno == EINTR);

    return written == (ssize_t) length;
}

void HidrawConnection::readReports()
{
    const std::weak_ptr<bool> stillOpen = alive;
    const auto deliver = onReport;
    std::array<std::uint8_t, readSize> report;

    for (;;)
    {
        const auto got = ::read (fd, report.data(), report.size());

        if (got > 0)
        {
            if (*deliver)
                (*deliver) (report.data(), (std::size_t) got);
            if (stillOpen.expired())
                return;
        }
        else if (got < 0 && errno == EINTR)
        {
            continue;
        }
        else if (got < 0 && errno == EAGAIN)
        {
            return;
        }
        else
        {
            // The device went (hidraw then fails every read and hangs up) or the node failed: a
            // descriptor that stays ready for ever is watched no more.
            watch.reset();
            if (const auto tell = std::exchange (onGone, nullptr))
                tell();
            return;
        }
    }
}
} // namespace linuxhost
