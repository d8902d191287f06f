#include <chrono>
#include <stdexcept>
#include <thread>

#include "PipeWireDesktop.h"
#include "host/linux/PipeWireAudioService.h"
#include "host/platform/PlatformContract.h"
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

    platform::AudioProperties& audio() override { return *service; }
    void plug() override { desktop.plugInterface(); }
    void unplug() override { desktop.unplugInterface(); }

private:
    /** Whether the device's streams of this scope are known yet: its nodes are reported one by one. */
    bool hasStreams (platform::AudioObjectId id, std::uint32_t scope)
    {
        using namespace platform;
        StreamConfiguration configuration {};
        std::uint32_t size = sizeof (configuration);
        return service->getData (id, { audio::streamConfiguration, scope, 0 }, size, &configuration) == audioSuccess
            && configuration.bufferCount > 0;
    }

    /** The interface's device with its volume and both directions' streams known, beside the decoy. */
    bool interfacePresent()
    {
        using namespace platform;
        std::uint32_t size = 0;
        service->getDataSize (systemAudioObject, { audio::devices, audio::scopeGlobal, 0 }, size);
        std::vector<AudioObjectId> ids (size / sizeof (AudioObjectId));
        service->getData (systemAudioObject, { audio::devices, audio::scopeGlobal, 0 }, size, ids.data());

        for (const auto id : ids)
        {
            std::string maker;
            float dB = 0;
            std::uint32_t volumeSize = sizeof (dB);

            if (ids.size() >= 2 && service->getText (id, { audio::manufacturer, audio::scopeOutput, 0 }, maker) == audioSuccess
                && maker == ostrelManufacturer
                && service->getData (id, { audio::volumeDecibels, audio::scopeOutput, 1 }, volumeSize, &dB) == audioSuccess
                && hasStreams (id, audio::scopeInput) && hasStreams (id, audio::scopeOutput))
                return true;
        }

        return false;
    }

    PipeWireDesktop desktop;
    std::unique_ptr<linuxhost::PipeWireAudioService> service; // ends before the desktop
};
} // namespace

OSTREL_AUDIO_CONTRACT (PipeWire, [] { return std::make_unique<PipeWireAudio>(); });
