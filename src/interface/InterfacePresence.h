#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "interface/AudioDeviceSearch.h"
#include "interface/InterfaceCard.h"
#include "platform/Platform.h"

/** Follows the interface being plugged in and out by its HID node, and tells each arrival and removal
    once per interface. An arrival is told when its host audio devices are known; a card switched to a
    profile without them is a removal, and switched back an arrival again. The panel talks to one
    interface at a time; others that are plugged in wait, in the order they came, and the first of them
    is taken when the one in use leaves. Made and destroyed on the message thread; everything is told
    there. */
class InterfacePresence
{
public:
    struct Callbacks
    {
        std::function<void (InterfaceAudioDevices, const platform::HidNode&)> arrived;
        std::function<void()> left;
        /** The interface in use has no audio devices because its card's profile makes none of both
            directions: the profile that would; nothing once that is no longer so. Told on each change. */
        std::function<void (std::optional<CardProfileOffer>)> profileOffer;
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
    void hostDevicesChanged();
    void audioFound (InterfaceAudioDevices);
    bool audioSwitchedOff() const;
    /** Tells whether a profile should be offered, when that changed. */
    void reviewProfileOffer();

    platform::Platform& system;
    const Callbacks tell;
    AudioDeviceSearch search;
    InterfaceAudioDevices devices;
    std::optional<platform::HidNode> inUse;
    std::optional<CardProfileOffer> offered;
    std::vector<platform::HidNode> waiting;
    std::unique_ptr<platform::HidWatch> hidWatch;
};
