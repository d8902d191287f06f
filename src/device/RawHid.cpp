#include "device/RawHid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "device/RawHidReportQueue.h"
#include "host/platform/Platform.h"
#include "host/runloop/LiveRunLoops.h"

namespace
{
using platform::RunLoop;
using runloop::LiveRunLoops;

struct RawHidDevice
{
    platform::HidDeviceRef device;
    std::atomic<int> open { 0 };
    /** Set by another thread; the owning thread carries out the close. */
    std::atomic<bool> closeRequested { false };
    /** Shared with the input callback, so that it outlives a report still on its way to a freed entry. */
    std::shared_ptr<std::array<std::uint8_t, rawHidCapacity>> receiveBuffer = std::make_shared<std::array<std::uint8_t, rawHidCapacity>>();
    RawHidReportQueue<rawHidCapacity> queue;
    LiveRunLoops::Ref loop;
};

using Entry = std::shared_ptr<RawHidDevice>;

/** The lock guards what another thread looks at to request a close: the list, the owner and the loop
    the owner is waiting on. The manager and the entries' devices and queues are the owner's alone. */
struct RawHidLayer
{
    std::mutex lock;
    std::vector<Entry> devices;
    std::thread::id owner;
    RunLoop* waitingLoop = nullptr;
    /** Set after an entry's closeRequested, so that the owner looks through the list only when asked. */
    std::atomic<bool> closesRequested { false };

    std::unique_ptr<platform::HidManager> manager;
    LiveRunLoops::Ref managerLoop;
    /** When set, the one matching device the owner opens; the owner's alone, like the manager. */
    platform::HidDeviceRef onlyDevice;
};

RawHidLayer& layer()
{
    // Never destroyed, so that nothing of it is torn down after the backend during exit.
    static auto* state = new RawHidLayer();
    return *state;
}

std::vector<Entry> snapshot()
{
    std::lock_guard<std::mutex> guard (layer().lock);
    return layer().devices;
}

Entry entryAt (int index)
{
    std::lock_guard<std::mutex> guard (layer().lock);
    auto& devices = layer().devices;
    if (index < 0 || index >= (int) devices.size())
        return {};
    return devices[(std::size_t) index];
}

/** Unschedules from the loop it was scheduled on, on that loop's thread: here when it is this thread's,
    else through the loop. A loop that has ended (the reader thread that opened the devices is gone)
    is not touched; what was scheduled on it is then released here. */
template <typename Scheduled>
void unscheduleFrom (const LiveRunLoops::Ref& loop, std::shared_ptr<Scheduled> scheduled)
{
    if (LiveRunLoops::refer (RunLoop::current()) == loop)
    {
        scheduled->unschedule (*loop.loop);
        return;
    }

    LiveRunLoops::perform (loop, [loop, scheduled] { scheduled->unschedule (*loop.loop); });
}

void releaseManager()
{
    auto& state = layer();
    if (state.manager == nullptr)
        return;

    unscheduleFrom (state.managerLoop, std::shared_ptr<platform::HidManager> (std::move (state.manager)));
    state.managerLoop = {};
}

/** On the owning thread. Closing any device also ends the manager. */
void closeEntry (RawHidDevice& entry)
{
    if (entry.open.load() == 0)
        return;

    if (entry.device != nullptr)
    {
        unscheduleFrom (entry.loop, entry.device);
        entry.device->close();
        entry.device.reset();
        releaseManager();
    }
    entry.open = 0;
}

void closeRequestedDevices()
{
    if (! layer().closesRequested.exchange (false))
        return;

    for (auto& entry : snapshot())
        if (entry->closeRequested.exchange (false))
            closeEntry (*entry);
}

std::optional<int> takeReport (RawHidDevice& entry, void* buffer, int capacity)
{
    return entry.queue.take (buffer, capacity);
}

void setWaitingLoop (RunLoop* loop)
{
    std::lock_guard<std::mutex> guard (layer().lock);
    layer().waitingLoop = loop;
}

void input_callback (const Entry& entry, int result, platform::HidDevice* sender, long length)
{
    if (entry == nullptr || result != platform::hidSuccess || length <= 0)
        return;
    if (entry->device == nullptr || sender != entry->device.get())
        return;

    entry->queue.push (entry->receiveBuffer->data(), length);
    RunLoop::current().stop();
}

void attach_callback (int, const platform::HidDeviceRef& device)
{
    if (device == nullptr)
        return;

    const auto& only = layer().onlyDevice;
    if ((only != nullptr && ! only->sameDevice (*device)) || device->open() != platform::hidSuccess)
        return;

    auto entry = std::make_shared<RawHidDevice>();
    auto& loop = RunLoop::current();
    std::weak_ptr<RawHidDevice> weakEntry = entry;
    device->setInputReportCallback (entry->receiveBuffer->data(), entry->receiveBuffer->size(),
                                    [weakEntry, buffer = entry->receiveBuffer] (int result, platform::HidDevice* sender,
                                                                                platform::HidReportType, int,
                                                                                const std::uint8_t*, long length)
                                    { input_callback (weakEntry.lock(), result, sender, length); });
    device->schedule (loop);

    entry->device = device;
    entry->loop = LiveRunLoops::refer (loop);
    entry->open = 1;

    std::lock_guard<std::mutex> guard (layer().lock);
    layer().devices.push_back (std::move (entry));
}

void detach_callback (int, const platform::HidDeviceRef& device)
{
    if (device == nullptr)
        return;

    {
        std::lock_guard<std::mutex> guard (layer().lock);
        auto& devices = layer().devices;
        const auto found = std::find_if (devices.begin(), devices.end(), [&] (const Entry& entry)
                                         { return entry->device != nullptr && entry->device->sameDevice (*device); });
        if (found == devices.end())
            return;
        (*found)->open = 0;
    }
    RunLoop::current().stop();
}
} // namespace

int rawhid_open (int vendorId, int productId, int usagePage, int usage, platform::HidDeviceRef onlyDevice)
{
    auto& state = layer();
    auto& loop = RunLoop::current();

    if (! snapshot().empty())
    {
        releaseManager();
        rawhid_release_all();
    }
    releaseManager();

    {
        std::lock_guard<std::mutex> guard (state.lock);
        state.owner = std::this_thread::get_id();
    }

    state.onlyDevice = std::move (onlyDevice);
    state.manager = platform::Platform::get().createHidManager();
    if (state.manager == nullptr)
        return 0;

    std::vector<platform::HidMatch> criteria;
    if (vendorId > 0 || productId > 0 || usagePage > 0 || usage > 0)
        criteria.push_back ({ std::max (vendorId, 0), std::max (productId, 0), std::max (usagePage, 0), std::max (usage, 0) });
    state.manager->setMatching (std::move (criteria));

    state.manager->setDeviceMatchingCallback (attach_callback);
    state.manager->setDeviceRemovalCallback (detach_callback);
    state.manager->schedule (loop);
    state.managerLoop = LiveRunLoops::refer (loop);

    if (state.manager->open() != platform::hidSuccess)
    {
        releaseManager();
        return 0;
    }

    // Delivers the attach callback of every matching device already present.
    while (loop.runOnce())
    {
    }

    return (int) snapshot().size();
}

int rawhid_receive (int index, void* buffer, int capacity, int timeoutMilliseconds)
{
    closeRequestedDevices();

    const auto entry = entryAt (index);
    if (entry == nullptr || entry->open.load() == 0)
        return -1;

    if (const auto count = takeReport (*entry, buffer, capacity))
        return *count;

    auto& loop = RunLoop::current();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
    setWaitingLoop (&loop);

    int result = 0;
    for (;;)
    {
        // A close requested before the waiting loop was published did not wake us: look first.
        closeRequestedDevices();

        if (const auto count = takeReport (*entry, buffer, capacity))
        {
            result = *count;
            break;
        }
        if (entry->open.load() == 0)
        {
            result = -1;
            break;
        }
        const auto remaining = std::chrono::duration<double> (deadline - std::chrono::steady_clock::now()).count();
        if (remaining <= 0)
            break;
        loop.runFor (remaining);
    }

    setWaitingLoop (nullptr);
    return result;
}

void rawhid_close_device (int index)
{
    auto& state = layer();
    std::unique_lock<std::mutex> guard (state.lock);

    if (index < 0 || index >= (int) state.devices.size())
        return;
    auto entry = state.devices[(std::size_t) index];
    if (entry->open.load() == 0)
        return;

    if (std::this_thread::get_id() == state.owner)
    {
        guard.unlock();
        closeEntry (*entry);
        return;
    }

    entry->closeRequested = true;
    state.closesRequested = true;
    if (state.waitingLoop != nullptr)
        state.waitingLoop->perform ([]
                                    {
                                        closeRequestedDevices();
                                        RunLoop::current().stop();
                                    });
}

void rawhid_release_all()
{
    std::vector<Entry> released;
    {
        std::lock_guard<std::mutex> guard (layer().lock);
        released.swap (layer().devices);
    }

    for (auto& entry : released)
    {
        closeEntry (*entry);

        // A device that went away was marked closed without being closed: it still waits on its loop.
        if (entry->device != nullptr)
            unscheduleFrom (entry->loop, std::move (entry->device));
    }
}
