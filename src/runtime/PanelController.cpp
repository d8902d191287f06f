#include "runtime/PanelController.h"

#include <algorithm>
#include <iterator>

#include "runtime/StoredPanelSettings.h"

namespace
{
double onFaderScale (float decibels)
{
    return PanelState::faderRange().snapToLegalValue (decibels);
}

bool isKnownRate (const std::optional<double>& rate)
{
    constexpr double knownRates[] { 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
    return rate && std::find (std::begin (knownRates), std::end (knownRates), *rate) != std::end (knownRates);
}
} // namespace

PanelController::PanelController (PanelState& s, PanelOutputs& o, PanelTimers& t, juce::PropertySet& p)
    : state (s), outputs (o), timers (t), settings (p)
{
}

void PanelController::inputClicked (InputSource input)
{
    edit ([input] (PanelValues& v)
          {
              v.input = input;
              v.phantomPower = v.phantomPower && v.phantomAllowed();
          });
    saveSelection();
    timers.start (sendControlTimer, 100);
}

void PanelController::phantomClicked()
{
    edit ([] (PanelValues& v) { v.phantomPower = v.phantomAllowed() && ! v.phantomPower; });
    saveSelection();
    timers.start (sendControlTimer, 100);
}

void PanelController::loopbackChosen (Loopback loopback)
{
    edit ([loopback] (PanelValues& v) { v.loopback = loopback; });
    timers.start (sendControlTimer, 100);
}

void PanelController::loopbackFromDevice()
{
    selectLoopback (state.values().reported.loopback);
}

void PanelController::loopbackReset()
{
    selectLoopback (Loopback::virtualPair);
}

void PanelController::selectLoopback (Loopback loopback)
{
    if (state.values().loopback == loopback)
        return;

    loopbackChosen (loopback);
}

void PanelController::faderMoved (std::size_t channel, double decibels)
{
    edit ([channel, decibels] (PanelValues& v) { v.volumes[channel] = decibels; });

    // As for a mute: a refresh still due from a notice before the move would show the level from
    // before it until the move's own notice came, and a key's next step would start from there.
    volumeChangePending = true;
    outputs.setOutputVolume (channel, (float) decibels);

    // Moving a fader unmutes the device; the button follows when the host says so.
    if (state.values().muted)
        outputs.setOutputMute (false);

    timers.start (volumeSettleTimer, 50);
}

void PanelController::muteClicked()
{
    const bool muted = ! state.values().muted;
    edit ([muted] (PanelValues& v) { v.muted = muted; });

    // The host answers a mute with change notices of its own; until they have passed, a refresh
    // could show the state from before the click.
    volumeChangePending = true;
    outputs.setOutputMute (muted);
    timers.start (volumeSettleTimer, 50);
}

void PanelController::sampleRateChosen (double hertz)
{
    // With no interface there is no rate, and the box stays empty as in the disconnected look.
    if (! host)
        return;

    // The box shows what the interface runs at: the rate chosen once the host took it, else the one it
    // kept.
    const auto rate = outputs.setSampleRate (hertz) ? hertz : host->sampleRate.value_or (0.0);
    edit ([rate] (PanelValues& v) { v.sampleRate = rate; });
}

void PanelController::factoryDefaults()
{
    outputs.setOutputMute (true);
    outputs.setOutputMute (false);
    outputs.setSampleRate (48000.0);
    const bool volumesTaken[] { outputs.setOutputVolume (0, 0.0f), outputs.setOutputVolume (1, 0.0f) };
    outputs.setOutputMute (true);
    const bool unmuteTaken = outputs.setOutputMute (false);

    // The faders and MUTE show what the host now holds: what was written where it took it, else what it
    // kept; nothing goes back to it.
    const auto kept = host.value_or (platform::AudioDeviceValues {});

    edit ([&] (PanelValues& v)
          {
              v.reported.input = InputSource::mic;
              v.awaitingRestore = false;
              v.input = InputSource::mic;
              v.phantomPower = false;
              v.loopback = Loopback::virtualPair;

              for (std::size_t channel = 0; channel < v.volumes.size(); ++channel)
                  v.volumes[channel] = volumesTaken[channel] || channel >= kept.outputVolumes.size() ? 0.0 : onFaderScale (kept.outputVolumes[channel]);

              v.muted = ! unmuteTaken && kept.outputMute.value_or (false);
          });

    // Not saved: the file keeps the user's selection until the next change.
    timers.start (sendControlTimer, 100);
}

void PanelController::interfaceArrived (const platform::AudioDeviceValues& hostNow)
{
    host = hostNow;

    edit ([&hostNow] (PanelValues& v)
          {
              v.awaitingRestore = true;
              v.muted = hostNow.outputMute.value_or (false);
              v.input.reset();
              v.phantomPower = false;
              v.sampleRate = hostNow.sampleRate.value_or (0.0);
          });

    // The interface takes a while to settle after it arrives; the saved selection goes to it then.
    timers.start (restoreSettingsTimer, 2800);
}

void PanelController::interfaceRemoved()
{
    saveSelection();

    // A restore or a host refresh still pending from before would bring the connected look (or a
    // rate of 0 kHz) back with no interface there.
    timers.stop (restoreSettingsTimer);
    timers.stop (audioRefreshTimer);
    host.reset();

    edit ([] (PanelValues& v)
          {
              v.connected = false;
              v.muted = false;
              v.sampleRate.reset();
              v.accessRefused = false;
          });
}

void PanelController::linkOpened()
{
    timers.start (statusRequestTimer, 100);
}

void PanelController::linkAccess (bool refused)
{
    if (state.values().accessRefused != refused)
        edit ([refused] (PanelValues& v) { v.accessRefused = refused; });
}

void PanelController::cardProfileOffered (const juce::String& offered, const juce::String& active)
{
    edit ([&] (PanelValues& v)
          {
              v.offeredCardProfile = offered;
              v.activeCardProfile = active;
          });
}

void PanelController::statusReported (const DeviceSettings& status)
{
    edit ([&status] (PanelValues& v) { v.reported = status; });
    // Shown after the last of a burst.
    timers.start (deviceStatusTimer, 100);
}

void PanelController::hostAudioChanged (const platform::AudioDeviceValues& now)
{
    // A rate the interface does not run at (a passing value, or none while the graph is idle) is no
    // reason to show the host again; it is shown with the next change that is.
    const bool worthShowing = ! host || now.outputVolumes != host->outputVolumes || now.outputMute != host->outputMute
                           || (now.sampleRate != host->sampleRate && isKnownRate (now.sampleRate));
    host = now;

    // Shown 50 ms after the last of a burst: a desktop mixer's slider dragged sends many changes, a
    // mute answers with several, and a mute click holds them off until it has settled.
    if (worthShowing)
        timers.start (audioRefreshTimer, 50);
}

double PanelController::hostSampleRate() const
{
    return host ? host->sampleRate.value_or (0.0) : 0.0;
}

void PanelController::settingsProblem (const juce::String& problem)
{
    edit ([&problem] (PanelValues& v) { v.settingsProblem = problem; });
}

void PanelController::timerFired (PanelTimer timer)
{
    switch (timer)
    {
        case volumeSettleTimer:
            volumeChangePending = false;
            break;

        case deviceStatusTimer:
            showDeviceStatus();
            break;

        case sendControlTimer:
            sendSettings();
            timers.start (statusRequestTimer, 50);
            break;

        case restoreSettingsTimer:
            restoreSettings();
            break;

        case statusRequestTimer:
            outputs.sendStatusRequest();
            break;

        case audioRefreshTimer:
            showHostValues();
            break;
    }
}

void PanelController::saveSelection()
{
    // Between an arrival and its restore nothing is selected; storing that would throw away the
    // selection the user made before.
    if (! state.values().awaitingRestore)
        StoredPanelSettings::write (state.values().selection(), settings);
}

void PanelController::sendSettings()
{
    outputs.sendSettingsReport (state.values().selection());
}

void PanelController::restoreSettings()
{
    const auto stored = StoredPanelSettings::read (settings);
    const auto loopbackBefore = state.values().loopback;

    edit ([] (PanelValues& v)
          {
              v.connected = true;
              v.awaitingRestore = false;
          });
    selectLoopback (stored.loopback);
    edit ([&stored] (PanelValues& v)
          {
              v.phantomPower = stored.phantomPower;
              v.input = stored.input;
          });

    showHostValues();
    sendSettings();

    // The loopback's update follows the restore's report by a whole timer: counted from the report, not
    // from the choice made before the host's values were shown and the report sent.
    if (state.values().loopback != loopbackBefore)
        timers.start (sendControlTimer, 100);

    timers.start (statusRequestTimer, 50);
}

void PanelController::showHostValues()
{
    // Without the interface's audio device there is nothing to show: the panel keeps its disconnected look.
    if (volumeChangePending || ! host)
        return;

    // What the host holds is only shown: the faders take it to their scale and step, the read-outs say
    // what the faders show, and nothing goes back. Writing the fader's rounding back would overwrite
    // every volume the desktop's mixer sets (0 % would become an audible -45 dB).
    // A channel the host cannot tell leaves its fader where it is.
    edit ([this] (PanelValues& v)
          {
              for (std::size_t channel = 0; channel < v.volumes.size() && channel < host->outputVolumes.size(); ++channel)
                  v.volumes[channel] = onFaderScale (host->outputVolumes[channel]);

              v.sampleRate = host->sampleRate.value_or (0.0);

              if (host->outputMute)
                  v.muted = *host->outputMute;
          });
}

void PanelController::showDeviceStatus()
{
    edit ([] (PanelValues& v)
          {
              v.input = v.reported.input;
              v.phantomPower = v.reported.phantomPower;
          });
}
