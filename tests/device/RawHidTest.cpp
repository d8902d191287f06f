/*
 * Checks the raw-HID calls for opening, receiving and closing: their results, how long they block,
 * and what ends a wait early. A reader thread opens the device, pauses until the test releases it,
 * runs the test's body and releases the devices, while the test's thread sends reports, unplugs or
 * closes. Promises put the two threads in order, and results are compared after the join, which
 * makes the reader's plain variables visible to the test.
 */
#include "device/RawHid.h"

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "support/Dispatch.h"
#include "support/SimulatedSystemTest.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Consecutive values make any cut or shift visible: numbered (5, 100) holds 100 to 104. Values
// past 255 wrap to 0.
std::vector<std::uint8_t> numbered (std::size_t length, std::uint8_t first)
{
    std::vector<std::uint8_t> bytes (length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t (first + i);
    return bytes;
}

/** The raw-HID layer belongs to the thread that opens it: each test drives it from a thread of its own,
    as the status reader does, while the test's thread plays the device. */
class RawHidTest : public SimulatedSystemTest
{
protected:
    void SetUp() override
    {
        SimulatedSystemTest::SetUp();
        installSimulation();
    }

    void TearDown() override
    {
        // The tests join the reader themselves. This catches one that left early, since destroying
        // a thread that is still joinable ends the process.
        if (reader.joinable())
            reader.join();
        SimulatedSystemTest::TearDown();
    }

    /** Opens the interface on the reader thread, then runs the body there once the test lets it go on. */
    void startReader (std::function<void()> body)
    {
        // The body is captured by value, because the parameter is gone once startReader returns
        // while the thread still runs.
        reader = std::thread ([this, body]
                              {
                                  opened.set_value (rawhid_open (ostrelVendorId, ostrelProductId, -1, -1));
                                  // The pause lets a test queue reports after the device is open
                                  // but before the first receive.
                                  goOn.get_future().wait();
                                  body();
                                  rawhid_release_all();
                              });
        // Expects one opened device. A promise gives its value and its future once, so startReader
        // can be called once per test.
        EXPECT_EQ (opened.get_future().get(), 1);
    }

    std::thread reader;
    std::promise<int> opened;
    std::promise<void> goOn;
    std::array<std::uint8_t, rawHidCapacity> buffer {};
};

TEST_F (RawHidTest, TwoReportsInOneWaitComeOneAfterTheOtherWithoutWaiting)
{
    int first = 0, second = 0;
    double secondWait = 0;
    std::array<std::uint8_t, rawHidCapacity> secondBytes {};
    startReader ([&]
                 {
                     first = rawhid_receive (0, buffer.data(), rawHidCapacity, 2000);
                     const auto start = Clock::now();
                     second = rawhid_receive (0, secondBytes.data(), rawHidCapacity, 2000);
                     secondWait = millisecondsSince (start);
                 });

    // Both reports are sent while the reader is held back, so they are waiting before its first
    // call.
    simulation->sendInputReport (numbered (32, 1));
    simulation->sendInputReport (numbered (5, 100));
    goOn.set_value();
    reader.join();

    EXPECT_EQ (first, 32);
    EXPECT_EQ (buffer[0], 1);
    EXPECT_EQ (second, 5);
    EXPECT_EQ (secondBytes[0], 100);
    // A receive that slept until its timeout would take 2000 ms, far above this limit.
    EXPECT_LT (secondWait, 100) << "the second report was already there";
}

TEST_F (RawHidTest, ALongReportIsKeptAsSixtyFourBytesAndCutToTheCallersCapacity)
{
    int full = 0, cut = 0;
    std::array<std::uint8_t, rawHidCapacity> small {};
    startReader ([&]
                 {
                     full = rawhid_receive (0, buffer.data(), rawHidCapacity, 1000);
                     cut = rawhid_receive (0, small.data(), 8, 1000);
                 });

    // Each report holds 0 to 69. The first call gets 64 bytes, ending in 63; the second gets the
    // first 8 of the next report, ending in 7. Had the six bytes cut from the first been kept as a
    // report of their own, cut would be 6.
    simulation->sendInputReport (numbered (70, 0));
    simulation->sendInputReport (numbered (70, 0));
    goOn.set_value();
    reader.join();

    EXPECT_EQ (full, 64);
    EXPECT_EQ (buffer[63], 63);
    EXPECT_EQ (cut, 8);
    EXPECT_EQ (small[7], 7);
}

TEST_F (RawHidTest, AReportFromAnotherSenderIsDropped)
{
    int length = 0;
    startReader ([&] { length = rawhid_receive (0, buffer.data(), rawHidCapacity, 1000); });

    // The true marks the report as another sender's. It goes first, so the receive has to pass
    // over its 10 bytes to return the 3 that follow.
    simulation->sendInputReport (numbered (10, 50), true);
    simulation->sendInputReport (numbered (3, 7));
    goOn.set_value();
    reader.join();

    EXPECT_EQ (length, 3);
    EXPECT_EQ (buffer[0], 7);
}

TEST_F (RawHidTest, AReportArrivingDuringAWaitEndsItAtOnceAndTheNextWaitLastsItsWholeTimeout)
{
    // The -5 is no expected result, so a receive that never ran cannot be taken for a timeout's 0.
    int first = 0, second = -5;
    double firstWait = 0, secondWait = 0;
    std::promise<void> waiting;
    startReader ([&]
                 {
                     waiting.set_value();
                     auto start = Clock::now();
                     first = rawhid_receive (0, buffer.data(), rawHidCapacity, 5000);
                     firstWait = millisecondsSince (start);
                     start = Clock::now();
                     // The report that ended the first wait must not also cut this one short: all
                     // 40 ms have to pass.
                     second = rawhid_receive (0, buffer.data(), rawHidCapacity, 40);
                     secondWait = millisecondsSince (start);
                 });
    goOn.set_value();
    waiting.get_future().wait();
    // The promise is set just before the receive, so this gives the reader time to be inside the
    // wait when the report comes.
    juce::Thread::sleep (30);

    simulation->sendInputReport (numbered (3, 9));
    reader.join();

    EXPECT_EQ (first, 3);
    EXPECT_LT (firstWait, withSlack (1000.0));
    EXPECT_EQ (second, 0);
    EXPECT_GE (secondWait, 40.0);
}

TEST_F (RawHidTest, ATimeoutWithoutAReportGivesZeroAndAMissingDeviceMinusOne)
{
    int timedOut = -5, missing = 0;
    double waited = 0;
    startReader ([&]
                 {
                     const auto start = Clock::now();
                     timedOut = rawhid_receive (0, buffer.data(), rawHidCapacity, 20);
                     waited = millisecondsSince (start);
                     // One device is open, at index 0, so index 1 names none. That gives -1, as
                     // distinct from the 0 of a timeout.
                     missing = rawhid_receive (1, buffer.data(), rawHidCapacity, 20);
                 });
    goOn.set_value();
    reader.join();

    EXPECT_EQ (timedOut, 0);
    EXPECT_GE (waited, 20.0);
    EXPECT_EQ (missing, -1);
}

TEST_F (RawHidTest, UnpluggingDuringAWaitEndsItAtOnce)
{
    int result = 0, afterwards = 0;
    double waited = 0;
    // Atomic because the test's thread polls it while the reader still runs; the other results are
    // read after the join.
    std::atomic<bool> finished { false };
    std::promise<void> waiting;
    startReader ([&]
                 {
                     waiting.set_value();
                     const auto start = Clock::now();
                     result = rawhid_receive (0, buffer.data(), rawHidCapacity, 5000);
                     waited = millisecondsSince (start);
                     // A second call after the loss has to report it again, not wait out its
                     // timeout and give 0.
                     afterwards = rawhid_receive (0, buffer.data(), rawHidCapacity, 20);
                     finished = true;
                 });
    goOn.set_value();
    waiting.get_future().wait();
    juce::Thread::sleep (50);

    simulation->unplug();
    // Keeps the message loop running while it waits, which a bare join would block.
    EXPECT_TRUE (dispatchUntil ([&] { return finished.load(); }, 2000));
    reader.join();

    EXPECT_EQ (result, -1);
    EXPECT_LT (waited, 1000);
    EXPECT_EQ (afterwards, -1);
}

TEST_F (RawHidTest, ACloseFromAnotherThreadEndsTheWaitWithinTwentyMilliseconds)
{
    int result = 0, afterwards = 0;
    Clock::time_point ended;
    std::promise<void> waiting;
    startReader ([&]
                 {
                     waiting.set_value();
                     result = rawhid_receive (0, buffer.data(), rawHidCapacity, 5000);
                     ended = Clock::now();
                     afterwards = rawhid_receive (0, buffer.data(), rawHidCapacity, 20);
                 });
    goOn.set_value();
    waiting.get_future().wait();
    juce::Thread::sleep (50);

    // Taken before the close, so the measured time includes the closing call itself.
    const auto closed = Clock::now();
    rawhid_close_device (0);
    // No device has index 1, so there is nothing here to close.
    rawhid_close_device (1);
    reader.join();

    EXPECT_EQ (result, -1);
    // The cast drops fractions of a millisecond, so 19.9 ms counts as 19 and passes. The wait
    // itself would have lasted 5000 ms.
    EXPECT_LT (std::chrono::duration_cast<std::chrono::milliseconds> (ended - closed).count(), 20);
    EXPECT_EQ (afterwards, -1) << "the device stays closed";
}

TEST_F (RawHidTest, OpeningAgainKeepsOnlyTheDevicesOfTheSecondCall)
{
    simulation->addHidDevice (0x1234, 0x0001, 0x0001, 0x0006, "Keyboard");
    int everything = 0, secondIndex = 0, received = 0;
    std::atomic<int> ostrelOnly { 0 };
    // Does without startReader, since this test opens twice.
    reader = std::thread ([&]
                          {
                              // Each -1 leaves that criterion open, so the keyboard is opened
                              // along with the interface.
                              everything = rawhid_open (-1, -1, -1, -1);
                              ostrelOnly = rawhid_open (ostrelVendorId, ostrelProductId, -1, -1);
                              // Index 1 was in use after the first opening; the second must have
                              // dropped it.
                              secondIndex = rawhid_receive (1, buffer.data(), rawHidCapacity, 20);
                              received = rawhid_receive (0, buffer.data(), rawHidCapacity, 2000);
                              rawhid_release_all();
                          });
    // The report is to be sent after the second opening, so the test waits for its result to be
    // stored.
    dispatchUntil ([&] { return ostrelOnly != 0; }, 2000);
    simulation->sendInputReport (numbered (32, 0));
    reader.join();

    EXPECT_EQ (everything, 2) << "no criteria match every HID device";
    EXPECT_EQ (ostrelOnly.load(), 1);
    EXPECT_EQ (secondIndex, -1);
    EXPECT_EQ (received, 32);
}
} // namespace
