#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "interface/AudioDeviceSearch.h"
#include "platform/Platform.h"

/** Follows the interface being plugged in and out, by its HID node and its USB device, and tells each
    arrival and removal once per interface. An arrival is told when its host audio devices are known.
    The panel talks to one interface at a time; others that are plugged in wait, in the order they came,
    and the first of them is taken when the one in use leaves. Made and destroyed on the message thread;
    everything is told there. */
class InterfacePresence
{
public:
    struct Callbacks
    {
        /** The interface arrived; node is its HID node when that has come. */
        std::function<void (InterfaceAudioDevices, const std::optional<platform::HidNode>& node)> arrived;
        /** The HID node of the interface that has arrived came after its arrival (udev tells the USB
            device first): the panel can talk to it now. */
        std::function<void (const platform::HidNode&)> hidNodeFound;
        std::function<void()> left;
        /** The host told a change of one of the interface's audio devices. */
        std::function<void (platform::AudioDeviceId, platform::AudioChange)> audioChanged;
    };

    InterfacePresence (platform::Platform&, Callbacks);
    ~InterfacePresence();

    InterfacePresence (const InterfacePresence&) = delete;
    InterfacePresence& operator= (const InterfacePresence&) = delete;

    /** The HID node in use, if any. */
    const std::optional<platform::HidNode>& nodeInUse() const { return inUse; }

private:
    void hidArrived (const platform::HidNode&);
    void hidLeft (const platform::HidNode&);
    void usbArrived (const std::vector<platform::UsbDeviceProperties>&);
    void usbLeft (const std::vector<platform::UsbDeviceProperties>&);
    void hostChanged (platform::AudioDeviceId, platform::AudioChange);
    void interfaceCame();
    void interfaceLeft();
    void audioFound (InterfaceAudioDevices);

    platform::Platform& system;
    const Callbacks tell;
    AudioDeviceSearch search;
    InterfaceAudioDevices devices;
    std::optional<platform::HidNode> inUse;
    std::vector<platform::HidNode> waiting;
    /** An interface is there (its HID node is in use, or its USB device came without one) and has not
        been told as removed. */
    bool present = false;
    std::unique_ptr<platform::HidWatch> hidWatch;
};
