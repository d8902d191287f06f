/*
 * Runs the shared platform contracts against the simulator, through two adapters that forward the
 * contract's calls to a SimulatedPlatform. The factories at the end build a new adapter at each
 * call, and each adapter owns its simulator, so no plug state or received report carries over from
 * one to the next.
 */
#include "platform/PlatformContract.h"
#include "host/sim/SimulatedPlatform.h"

namespace
{
class SimulatedDevices : public contract::DeviceBackend
{
public:
    platform::HidDevices& hid() override { return simulator.hid(); }
    platform::Power& power() override { return simulator.power(); }

    void plug() override { simulator.plug(); }
    void unplug() override { simulator.unplug(); }

    bool sleepAndWake() override
    {
        simulator.sleep();
        simulator.wake();
        return true;
    }

    bool addHidDevice (int vendorId, int productId) override
    {
        // The contract passes only the ids; the simulator also wants a name, so a fixed one is
        // filled in.
        simulator.addHidDevice (vendorId, productId, "Other");
        return true;
    }

    std::vector<std::vector<std::uint8_t>> receivedOutputReports() override { return simulator.device().receivedOutputReports(); }

private:
    sim::SimulatedPlatform simulator;
};

class SimulatedAudio : public contract::AudioBackend
{
public:
    platform::AudioService& audio() override { return simulator.audio(); }
    void plug() override { simulator.plug(); }
    void unplug() override { simulator.unplug(); }

private:
    sim::SimulatedPlatform simulator;
};
} // namespace

OSTREL_DEVICE_CONTRACT (Simulated, [] { return std::make_unique<SimulatedDevices>(); });
OSTREL_AUDIO_CONTRACT (Simulated, [] { return std::make_unique<SimulatedAudio>(); });
