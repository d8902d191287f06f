#include "device/MyHIDThread.h"

#include "device/StatusReport.h"

namespace
{
constexpr int receiveTimeoutMilliseconds = 20;
constexpr int stopTimeoutMilliseconds = 3000;
} // namespace

MyHIDThread::MyHIDThread (const juce::String& name, MixerState* mixerToFill, std::function<void()> onStatus,
                          platform::HidDeviceRef deviceToRead)
    : juce::Thread (name), mixer (mixerToFill), statusArrived (std::move (onStatus)), device (std::move (deviceToRead))
{
    startThread();
}

MyHIDThread::~MyHIDThread()
{
    signalThreadShouldExit();
    // Ends the pending receive at once; the reader then leaves its loop by itself.
    rawhid_close_device (0);
    rawhid_close_device (1);
    stopThread (stopTimeoutMilliseconds);
}

void MyHIDThread::run()
{
    if (threadShouldExit())
        return;

    receiveBuffer.fill (0);

    if (rawhid_open (ostrelVendorId, ostrelProductId, -1, -1, device) <= 0
        && rawhid_open (-1, -1, ostrelUsagePage, ostrelUsage, device) <= 0)
        return;

    // A stop requested while the devices were being opened found none to close: it is seen here.
    if (! threadShouldExit())
        receiveReports();

    if (threadShouldExit())
    {
        rawhid_close_device (0);
        rawhid_close_device (1);
    }
}

void MyHIDThread::receiveReports()
{
    for (;;)
    {
        const auto length = rawhid_receive (0, receiveBuffer.data(), rawHidCapacity, receiveTimeoutMilliseconds);
        if (length < 0)
            return;

        if (const auto status = StatusReport::decode (receiveBuffer.data(), length))
        {
            mixer->InputSeletion = status->inputSource;
            mixer->PhantomPower = status->phantomPower;
            mixer->I2CSetting = status->loopback;
            statusArrived();
        }
    }
}
