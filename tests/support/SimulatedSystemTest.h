#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

#include "device/DeviceState.h"
#include "platform/UsbPresence.h"
#include "host/sim/SimulatedPlatform.h"
#include "support/Dispatch.h"

/** A fresh simulated system for each test, the process-wide device records cleared before and after,
    and an identity of the interface whose events are recorded instead of reaching a panel. */
class SimulatedSystemTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    sim::SimulatedPlatform& installSimulation (sim::SimulatedPlatformOptions options = {});

    /** The interface's identity; its context is a marker that is never used as a panel. */
    static DeviceIdentity& identity();
    static std::vector<TELV_CallbackEvent> events();
    /** The contexts the events were raised with, in order. */
    static std::vector<void*> eventContexts();

    /** The interface's USB properties as the system reports them. */
    static platform::UsbDeviceProperties ostrelUsbProperties();

    sim::SimulatedPlatform* simulation = nullptr;
};
