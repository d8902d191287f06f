/*
 * Carries writes from the bus to the panel's runtime, and the runtime's state back to the bus as
 * words and numbers. A setter turns down a malformed argument first, then asks needsInputs() or
 * needsOutput() whether the device can take the change, and only then calls the runtime; an empty
 * Outcome means the write was accepted. Input, phantom power and loopback wait until the inputs
 * are shown, while volume, mute and sample rate need just a connection. No setting is cached here:
 * state is read from the runtime on each call.
 */
#include "service/PanelControls.h"

#include "bus/BusNames.h"
#include "runtime/PanelRuntime.h"
#include "settings/SampleRates.h"
#include "settings/SettingWords.h"

#include <cmath>

namespace
{
const std::string accessProblemText = "The Ostrel is connected, but this user may not use it: install the udev rule "
                                      "70-ostrel.rules, then plug the Ostrel in again.";

std::string decibelText (double decibels)
{
    return juce::String (decibels).toStdString() + " dB";
}
} // namespace

PanelControls::PanelControls (PanelRuntime& runtimeToDrive) : runtime (runtimeToDrive) {}

ControlValues PanelControls::values() const
{
    return valuesOf (runtime.state().values());
}

ControlValues PanelControls::valuesOf (const PanelValues& v)
{
    ControlValues shown;
    shown.connected = v.connected;
    // Empty unless the inputs are shown and an input is known, so a reader never gets a stale or
    // guessed name.
    shown.input = v.inputsShown() && v.input ? std::string (settingWords::nameOf (*v.input)) : std::string();
    shown.phantom = v.inputsShown() && v.phantomPower;
    shown.loopback = std::string (settingWords::nameOf (v.loopback));
    shown.volume = v.volumes;
    shown.mute = v.muted;
    // Rounded to whole hertz, so 44099.6 would read 44100; 0 stands for no known rate.
    shown.sampleRate = v.sampleRate ? (std::uint32_t) std::lround (*v.sampleRate) : 0u;
    shown.accessProblem = v.accessRefused ? accessProblemText : std::string();
    shown.settingsProblem = v.settingsProblem.toStdString();
    return shown;
}

PanelControls::Outcome PanelControls::needsInputs() const
{
    const auto& v = runtime.state().values();

    // Both refusals carry the same error name, so only the message tells an absent device from one
    // still settling.
    if (! v.connected)
        return Refusal { busName::error::noInterface, "No Ostrel is connected." };
    if (! v.inputsShown())
        return Refusal { busName::error::noInterface, "The Ostrel has just arrived; its settings come back in a moment." };
    return std::nullopt;
}

PanelControls::Outcome PanelControls::needsOutput() const
{
    if (! runtime.state().values().connected)
        return Refusal { busName::error::noInterface, "No Ostrel is connected." };
    return std::nullopt;
}

PanelControls::Outcome PanelControls::setInput (std::string_view name)
{
    // Parsed before the device is checked: a wrong word is reported as such even with nothing
    // connected.
    const auto input = settingWords::inputOf (name);
    if (! input)
        return Refusal { busName::error::unknownValue, "No input '" + std::string (name) + "': the inputs are " + settingWords::inputNames() + "." };
    if (auto refused = needsInputs())
        return refused;

    runtime.chooseInput (*input);
    return std::nullopt;
}

PanelControls::Outcome PanelControls::setPhantom (bool on)
{
    if (auto refused = needsInputs())
        return refused;

    const auto& v = runtime.state().values();
    // togglePhantom() flips the state, so a request that already matches has to stop here or it
    // would switch +48V the wrong way.
    if (v.phantomPower == on)
        return std::nullopt;
    if (on && ! v.phantomAllowed())
        return Refusal { busName::error::phantomNeedsMic, "+48V needs the MIC or MIC/HI-Z input." };

    runtime.togglePhantom();
    return std::nullopt;
}

PanelControls::Outcome PanelControls::setLoopback (std::string_view name)
{
    // "none" is refused here like any unknown word, although values() can report it.
    const auto pair = settingWords::loopbackOf (name);
    if (! pair)
        return Refusal { busName::error::unknownValue, "No loopback '" + std::string (name) + "': the pairs are virtual|hardware." };
    if (auto refused = needsInputs())
        return refused;

    if (runtime.state().values().loopback != *pair)
        runtime.chooseLoopback (*pair);
    return std::nullopt;
}

PanelControls::Outcome PanelControls::setVolume (const std::vector<double>& decibels)
{
    if (decibels.size() != 2)
        return Refusal { busName::error::outOfRange, "The volume takes two values, left and right, in dB." };

    const auto fader = PanelState::faderRange();
    // The range test is negated so that NaN, which fails every comparison, is refused as well. NaN
    // and the infinities are worded as "given" rather than printed as numbers.
    for (const auto value : decibels)
        if (! (value >= fader.start && value <= fader.end))
            return Refusal { busName::error::outOfRange,
                             "The volume " + (std::isfinite (value) ? decibelText (value) : std::string ("given")) + " is outside "
                                 + decibelText (fader.start) + " … " + decibelText (fader.end) + "." };

    if (auto refused = needsOutput())
        return refused;

    // Reached only when both values have passed, so a bad right value cannot leave the left fader
    // moved.
    for (std::size_t channel = 0; channel < decibels.size(); ++channel)
    {
        const double step = fader.snapToLegalValue (decibels[channel]);
        if (step != runtime.state().values().volumes[channel])
            runtime.setVolume (channel, step);
    }
    return std::nullopt;
}

PanelControls::Outcome PanelControls::setMute (bool muted)
{
    if (auto refused = needsOutput())
        return refused;

    // A toggle again: calling it when the state already matches would undo what was asked.
    if (runtime.state().values().muted != muted)
        runtime.toggleMute();
    return std::nullopt;
}

PanelControls::Outcome PanelControls::setSampleRate (std::uint32_t hertz)
{
    // 32000 is refused here, even though values() can show that rate when another program has set
    // it.
    if (! isOfferedSampleRate (hertz))
    {
        std::string offered;
        for (const auto rate : offeredSampleRates)
            offered += (offered.empty() ? "" : ", ") + std::to_string (rate);
        return Refusal { busName::error::rateNotOffered, "The panel offers no rate of " + std::to_string (hertz) + " Hz: it offers " + offered + " Hz." };
    }
    if (auto refused = needsOutput())
        return refused;

    // Unlike volume and mute, this is passed on even when the rate is already the current one.
    runtime.chooseSampleRate ((double) hertz);
    return std::nullopt;
}
