#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/AudioService.h"
#include "platform/Hid.h"
#include "platform/Power.h"

// What the device and host logic rely on from a backend, in two suites so that a backend that supplies
// only devices or only host audio joins the one it can: each backend's own test file adds one line,
//     OSTREL_DEVICE_CONTRACT (Simulated, [] { return std::make_unique<MyDeviceBackend>(); });
//     OSTREL_AUDIO_CONTRACT (Simulated, [] { return std::make_unique<MyAudioBackend>(); });

namespace contract
{
/** A backend's devices (HID with the interface's presence, power) with the means to change the world around them.
    The interface is plugged in when the backend has been created. */
class DeviceBackend
{
public:
    virtual ~DeviceBackend() = default;

    virtual platform::HidDevices& hid() = 0;
    virtual platform::Power& power() = 0;

    virtual void plug() = 0;
    virtual void unplug() = 0;
    /** Makes the system sleep and then resume; false when the backend cannot. */
    virtual bool sleepAndWake() = 0;
    /** Adds a HID device of another maker and product; false when the backend cannot. */
    virtual bool addHidDevice (int vendorId, int productId) = 0;
    /** The output reports the interface received, in order. */
    virtual std::vector<std::vector<std::uint8_t>> receivedOutputReports() = 0;
};

/** A backend's host audio service with the means to make the interface's audio devices come and go.
    They are there when the backend has been created, beside at least one other device. */
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    virtual platform::AudioService& audio() = 0;

    virtual void plug() = 0;
    virtual void unplug() = 0;
};

template <typename Backend>
struct BackendFactory
{
    std::string name;
    std::function<std::unique_ptr<Backend>()> create;
};

using DeviceBackendFactory = BackendFactory<DeviceBackend>;
using AudioBackendFactory = BackendFactory<AudioBackend>;

template <typename Backend>
std::string backendName (const testing::TestParamInfo<BackendFactory<Backend>>& info)
{
    return info.param.name;
}

template <typename Backend>
std::ostream& operator<< (std::ostream& out, const BackendFactory<Backend>& factory)
{
    return out << factory.name;
}

/** A fresh backend for each case. */
template <typename Backend>
class Contract : public testing::TestWithParam<BackendFactory<Backend>>
{
protected:
    void SetUp() override
    {
        backend = this->GetParam().create();
        ASSERT_NE (backend, nullptr);
    }

    void TearDown() override { backend.reset(); }

    std::unique_ptr<Backend> backend;
};

} // namespace contract

// At namespace scope: the test macros name the suites by these plain names.
class DeviceContract : public contract::Contract<contract::DeviceBackend>
{
};

class AudioContract : public contract::Contract<contract::AudioBackend>
{
};

#define OSTREL_DEVICE_CONTRACT(name, ...)                                                                       \
    INSTANTIATE_TEST_SUITE_P (name, DeviceContract,                                                 \
                              testing::Values (contract::DeviceBackendFactory { #name, __VA_ARGS__ }), \
                              contract::backendName<contract::DeviceBackend>)

#define OSTREL_AUDIO_CONTRACT(name, ...)                                                                       \
    INSTANTIATE_TEST_SUITE_P (name, AudioContract,                                                 \
                              testing::Values (contract::AudioBackendFactory { #name, __VA_ARGS__ }), \
                              contract::backendName<contract::AudioBackend>)
