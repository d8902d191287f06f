#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

#include <systemd/sd-bus.h>

#include "events/DescriptorWatch.h"

/** Serves a bus connection from the message loop: the loop watches the bus's descriptor, and a timer
    runs only while sd-bus has a deadline of its own or output still to write (which the loop, watching
    for input only, would not tell). No thread, and nothing polled while the bus is quiet. Message
    thread only. */
class BusPump : private juce::Timer
{
public:
    /** onLost is told once, when the bus goes away (its daemon ended); the connection is served no more. */
    BusPump (sd_bus*, std::function<void()> onLost);
    ~BusPump() override;

    /** After something was sent from outside the bus's own callbacks: what sd-bus could not write at
        once goes out as soon as it can. */
    void sent();

private:
    void serve();
    void schedule();
    void timerCallback() override;

    sd_bus* bus;
    std::function<void()> lost;
    std::unique_ptr<events::DescriptorWatch> watch;
};
