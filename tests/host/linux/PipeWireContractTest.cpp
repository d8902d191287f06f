#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "PipeWireDesktop.h"
#include "host/linux/PipeWireAudioService.h"
#include "platform/PlatformContract.h"
#include "identity/OstrelIdentity.h"
#include "support/Dispatch.h"

namespace
{
/** The PipeWire service on a PipeWire desktop of its own, once it has found the interface's devices. */
class PipeWireAudio : public contract::AudioBackend
{
public:
    PipeWireAudio()
    {
        if (! desktop.ready())
            throw std::runtime_error (desktop.whyNotReady());

        service = std::make_unique<linuxhost::PipeWireAudioService>();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds ((int) withSlack (5000));

        while (! interfacePresent() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    platform::AudioService& audio() override { return *service; }
    void plug() override { desktop.plugInterface(); }
    void unplug() override { desktop.unplugInterface(); }

private:
    /** The interface's device with its volume and both directions known (its nodes are reported one
        by one), beside the decoy. */
    bool interfacePresent()
    {
        const auto devices = service->devices();

        return devices.size() >= 2
            && std::any_of (devices.begin(), devices.end(), [this] (const platform::AudioDeviceInfo& device)
                            { return device.manufacturer == ostrelManufacturer && device.hasInput && device.hasOutput
                                  && ! service->values (device.id).value_or (platform::AudioDeviceValues {}).outputVolumes.empty(); });
    }

    PipeWireDesktop desktop;
    std::unique_ptr<linuxhost::PipeWireAudioService> service; // ends before the desktop
};
} // namespace

OSTREL_AUDIO_CONTRACT (PipeWire, [] { return std::make_unique<PipeWireAudio>(); });
