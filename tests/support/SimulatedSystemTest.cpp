/*
 * Gives each test clean process-wide device state and a record of the events raised through the
 * identity's callback. SetUp clears the globals and fills in the identity, the test installs a
 * simulated platform, and TearDown removes that platform before clearing again. Events may come
 * from the simulation's threads, so the records are written, read and cleared under one mutex.
 */
#include "support/SimulatedSystemTest.h"

#include <cstdio>
#include <mutex>

#include "host/DevicePresence.h"

namespace
{
std::mutex eventLock;
std::vector<TELV_CallbackEvent> recordedEvents;
std::vector<void*> recordedContexts;
int contextMarker = 0;

// Both lists grow under the same lock, so entry i of one belongs to entry i of the other.
void recordEvent (void* context, void*, TELV_CallbackEvent event)
{
    const std::lock_guard<std::mutex> guard (eventLock);
    recordedEvents.push_back (event);
    recordedContexts.push_back (context);
}

void clearSharedRecords()
{
    // Done before the lock is taken: an event raised on this thread during the release would
    // otherwise block on the mutex. Whatever it records is cleared below.
    releaseDevicePresence();
    ghidInterface = nullptr;
    gInAudioObjectID = 0;
    gOutAudioObjectID = 0;

    const std::lock_guard<std::mutex> guard (eventLock);
    recordedEvents.clear();
    recordedContexts.clear();
}
} // namespace

void SimulatedSystemTest::SetUp()
{
    clearSharedRecords();
    auto& id = identity();
    id.context = reinterpret_cast<MainComponent*> (&contextMarker);
    id.vendorId = ostrelVendorId;
    id.productId = ostrelProductId;
    std::snprintf (id.hidProductName, sizeof (id.hidProductName), "%s", ostrelProductName);
    std::snprintf (id.audioDeviceName, sizeof (id.audioDeviceName), "%s", ostrelProductName);
    std::snprintf (id.audioManufacturer, sizeof (id.audioManufacturer), "%s", ostrelManufacturer);
    id.eventCallback = &recordEvent;
}

void SimulatedSystemTest::TearDown()
{
    // The simulation goes first, so that none of its threads reports into the next test.
    platform::Platform::install (nullptr);
    clearSharedRecords();
}

sim::SimulatedPlatform& SimulatedSystemTest::installSimulation (sim::SimulatedPlatformOptions options)
{
    auto created = std::make_unique<sim::SimulatedPlatform> (options);
    // Taken before the move, which leaves created empty; the fixture's pointer does not own the
    // platform.
    simulation = created.get();
    platform::Platform::install (std::move (created));
    return *simulation;
}

DeviceIdentity& SimulatedSystemTest::identity()
{
    // One record serves the whole process, so its address stays the same from test to test while
    // SetUp assigns its fields anew.
    static DeviceIdentity record;
    return record;
}

std::vector<TELV_CallbackEvent> SimulatedSystemTest::events()
{
    // The copy is made under the lock, so the caller can walk through it while further events
    // arrive.
    const std::lock_guard<std::mutex> guard (eventLock);
    return recordedEvents;
}

std::vector<void*> SimulatedSystemTest::eventContexts()
{
    const std::lock_guard<std::mutex> guard (eventLock);
    return recordedContexts;
}

platform::UsbDeviceProperties SimulatedSystemTest::ostrelUsbProperties()
{
    platform::UsbDeviceProperties properties;
    properties.strings[platform::usbVendorNameKey] = ostrelManufacturer;
    properties.strings[platform::usbProductNameKey] = ostrelProductName;
    properties.numbers[platform::usbVendorIdKey] = ostrelVendorId;
    properties.numbers[platform::usbProductIdKey] = ostrelProductId;
    return properties;
}
