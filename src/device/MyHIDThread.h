#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

#include "device/DeviceState.h"
#include "device/RawHid.h"

class MainComponent;

/** Waits for the interface's status reports on a thread of its own, keeps the settings they carry in
    the panel's mixer record and tells the panel, which applies them on the message thread. It never
    touches a control. Starts at construction; deleting it stops it. */
class MyHIDThread : public juce::Thread
{
public:
    /** For the panel, which defines it beside itself: reads the interface the panel writes to, and
        after each accepted report the panel's deviceStatusTimer is (re)started with 100 ms. */
    MyHIDThread (const juce::String& name, MixerState* mixer, MainComponent* panel);

    /** statusArrived runs on the reader thread after each accepted report. Reads the given device, or
        without one the first interface found. */
    MyHIDThread (const juce::String& name, MixerState* mixer, std::function<void()> statusArrived,
                 platform::HidDeviceRef device = nullptr);

    ~MyHIDThread() override;

    void run() override;

private:
    void receiveReports();

    MixerState* mixer;
    std::function<void()> statusArrived;
    const platform::HidDeviceRef device;
    std::array<std::uint8_t, rawHidCapacity + 1> receiveBuffer {};

    JUCE_DECLARE_NON_COPYABLE (MyHIDThread)
};
