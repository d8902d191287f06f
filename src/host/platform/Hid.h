#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class RunLoop;

/** Result codes of the HID operations: 0 is success. */
enum HidResult : int
{
    hidSuccess = 0,
    hidError = -1,
    hidNotOpen = -2,
    hidNoDevice = -3,
    /** The device is there, but this user may not open it. */
    hidNoAccess = -4
};

/** Property keys a HID device answers. */
inline constexpr const char* hidVendorIdKey = "VendorID";
inline constexpr const char* hidProductIdKey = "ProductID";
inline constexpr const char* hidProductKey = "Product";

enum class HidReportType : int
{
    input = 0,
    output = 1,
    feature = 2
};

class HidDevice;
using HidDeviceRef = std::shared_ptr<HidDevice>;

/** Called on the scheduled run loop for each input report, with the buffer given at registration
    holding min(length, buffer size) bytes; length is the report's real length. */
using InputReportCallback = std::function<void (int result, HidDevice* sender, HidReportType type,
                                                int reportId, const std::uint8_t* data, long length)>;

/** One HID device as a manager matched it. Several handles may name the same physical device;
    two handles compare equal through sameDevice(). */
class HidDevice
{
public:
    virtual ~HidDevice() = default;

    /** Opens the device for reports. Opening a device that is already open succeeds again. */
    virtual int open() = 0;
    virtual int close() = 0;

    virtual std::optional<int> intProperty (const std::string& key) const = 0;
    virtual std::optional<std::string> stringProperty (const std::string& key) const = 0;

    /** Input reports are delivered on the loop the device is scheduled on. unschedule is called on that
        loop's own thread; a loop that has ended with its thread is never passed again: the handle is
        released instead and lets go of what it had scheduled without touching that loop. */
    virtual void schedule (RunLoop&) = 0;
    virtual void unschedule (RunLoop&) = 0;
    virtual void setInputReportCallback (std::uint8_t* buffer, std::size_t bufferSize, InputReportCallback) = 0;

    /** Sends one report; for output reports with report id 0 the bytes are the report as it travels. */
    virtual int setReport (HidReportType, int reportId, const std::uint8_t* data, std::size_t length) = 0;

    virtual bool sameDevice (const HidDevice& other) const = 0;
};

/** A matching criterion; a field of 0 or less takes no part in matching. */
struct HidMatch
{
    int vendorId = 0;
    int productId = 0;
    int primaryUsagePage = 0;
    int primaryUsage = 0;
};

using HidDeviceCallback = std::function<void (int result, HidDeviceRef device)>;

/** Finds HID devices and follows their arrival and removal. */
class HidManager
{
public:
    virtual ~HidManager() = default;

    /** A device matches when it matches any of the criteria; no criteria at all matches every device. */
    virtual void setMatching (std::vector<HidMatch> criteria) = 0;
    virtual void setDeviceMatchingCallback (HidDeviceCallback) = 0;
    virtual void setDeviceRemovalCallback (HidDeviceCallback) = 0;

    /** Callbacks run on this loop: the devices already present the next time it runs, then each arrival
        and removal of a matching device. unschedule comes as for a device's. */
    virtual void schedule (RunLoop&) = 0;
    virtual void unschedule (RunLoop&) = 0;
    virtual int open() = 0;
};
} // namespace platform
