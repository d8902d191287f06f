/*
 * Checks the thread that reads status reports from the interface into the shared mixer state and
 * calls back for each one it accepts. The fixture supplies a simulated system, a mixer and a
 * callback that counts. Most tests start the reader, wait until it demonstrably receives, and then
 * send reports, unplug the device or delete the reader.
 */
#include "device/MyHIDThread.h"

#include <atomic>

#include "support/SimulatedSystemTest.h"

namespace
{
// The three values sit at bytes 8 to 10, so length must be at least 11.
std::vector<std::uint8_t> statusReport (std::size_t length, std::uint8_t input, std::uint8_t phantom, std::uint8_t loopback)
{
    std::vector<std::uint8_t> bytes (length, 0);
    bytes[8] = input;
    bytes[9] = phantom;
    bytes[10] = loopback;
    return bytes;
}

class MyHIDThreadTest : public SimulatedSystemTest
{
protected:
    void SetUp() override
    {
        SimulatedSystemTest::SetUp();
        installSimulation();
    }

    void TearDown() override
    {
        // The reader has to end before the base class takes down the system it reads from.
        reader.reset();
        SimulatedSystemTest::TearDown();
    }

    void startReader()
    {
        reader = std::make_unique<MyHIDThread> ("OSTREL", &mixer, [this] { ++statusCount; });
    }

    /** Until the reader has opened the device, reports go nowhere: repeat one until it is taken. */
    bool waitUntilReaderListens()
    {
        const bool listening = dispatchUntil ([this]
                                         {
                                             simulation->sendStatus (0, 0, 0);
                                             juce::Thread::sleep (20);
                                             return statusCount.load() > 0;
                                         },
                                         3000);
        // Several of the repeated reports may still be on their way. They are given time to arrive
        // before the count is cleared, or a late one would be counted in the test itself.
        juce::Thread::sleep (50);
        statusCount = 0;
        return listening;
    }

    void expectMixer (int input, int phantom, int loopback)
    {
        EXPECT_EQ (mixer.InputSeletion.load(), input);
        EXPECT_EQ (mixer.PhantomPower.load(), phantom);
        EXPECT_EQ (mixer.I2CSetting.load(), loopback);
    }

    // Declared before the reader, and so destroyed after it: the reader holds a pointer to the
    // mixer, and its callback touches the count.
    MixerState mixer;
    std::atomic<int> statusCount { 0 };
    std::unique_ptr<MyHIDThread> reader;
};

TEST_F (MyHIDThreadTest, StoresValidStatusReportsAndTellsThePanelOfEach)
{
    startReader();
    ASSERT_TRUE (waitUntilReaderListens());
    // No report below carries a 7, so any field that a rejected report overwrites will show.
    mixer.InputSeletion = 7;
    mixer.PhantomPower = 7;
    mixer.I2CSetting = 7;

    simulation->sendInputReport (statusReport (32, 2, 1, 2)); // a loopback byte above 1: discarded whole
    simulation->sendInputReport (statusReport (32, 9, 0, 1)); // an input code that is none
    simulation->sendInputReport (statusReport (16, 2, 1, 0)); // not a status report
    // That nothing happens cannot be waited for, so the test allows a fixed time.
    juce::Thread::sleep (100);
    EXPECT_EQ (statusCount.load(), 0);
    expectMixer (7, 7, 7);

    simulation->sendInputReport (statusReport (32, 3, 0, 1));
    // A count of exactly one confirms that the three rejected reports were not counted late.
    EXPECT_TRUE (dispatchUntil ([this] { return statusCount.load() == 1; }, 1000));
    expectMixer (3, 0, 1);

    // Differs from the report before in all three values (3, 0, 1 becomes 2, 1, 0), so each field
    // must be stored anew.
    simulation->sendStatus (2, 1, 0);
    EXPECT_TRUE (dispatchUntil ([this] { return statusCount.load() == 2; }, 1000));
    expectMixer (2, 1, 0);
}

TEST_F (MyHIDThreadTest, DeletingTheReaderWhileItWaitsEndsItWithinOneTimeout)
{
    startReader();
    ASSERT_TRUE (waitUntilReaderListens());

    const auto start = juce::Time::getMillisecondCounter();
    reader.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 60u);
}

TEST_F (MyHIDThreadTest, UnpluggingEndsTheReaderByItself)
{
    startReader();
    // Makes sure the reader is past opening the device, so the deletion meets it while it waits
    // for reports.
    ASSERT_TRUE (waitUntilReaderListens());

    simulation->unplug();
    EXPECT_TRUE (dispatchUntil ([this] { return ! reader->isThreadRunning(); }, 1000));
}

TEST_F (MyHIDThreadTest, WithoutTheInterfaceTheReaderEndsAtOnce)
{
    simulation->unplug();
    dispatchFor (20);

    // There is no wait for the reader to listen, as no report could reach it without a device.
    startReader();
    EXPECT_TRUE (dispatchUntil ([this] { return ! reader->isThreadRunning(); }, 1000));
    EXPECT_EQ (statusCount.load(), 0);
}

TEST_F (MyHIDThreadTest, FindsTheInterfaceByItsVendorUsageWhenTheIdsFindNothing)
{
    simulation->unplug();
    dispatchFor (20);
    // Neither id is the interface's own, which leaves the usage page and usage to find it by.
    simulation->addHidDevice (0x1234, 0x5678, 0xFFC0, 0x0C00, "Ostrel");

    startReader();
    juce::Thread::sleep (100);
    // A reader that finds no device ends by itself, as the test above shows, so one still running
    // has found this device.
    EXPECT_TRUE (reader->isThreadRunning()) << "it waits on the device found by usage";
}

TEST_F (MyHIDThreadTest, DeletingTheReaderAsItStartsNeverHangs)
{
    // Nothing waits between start and deletion, so the deletion falls into the thread's start-up;
    // repeating it catches different moments of that.
    for (int i = 0; i < 20; ++i)
    {
        startReader();
        const auto start = juce::Time::getMillisecondCounter();
        reader.reset();
        EXPECT_LT (juce::Time::getMillisecondCounter() - start, 500u) << "round " << i;
    }
}
} // namespace
