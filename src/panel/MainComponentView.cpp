/*
 * Brings the buttons, faders, read-outs, notes and loopback dialog in line with the runtime's
 * current values. Controls are set without notification, so that showing a value is not taken for
 * a user's choice and sent back. showState can be repeated at any time, as it works from the whole
 * state and not from a change.
 */
#include "panel/MainComponent.h"

namespace
{
/** The dialog's own setter clicks its buttons, and a click is the user's choice: showing a state that
    came from elsewhere must not look like one. */
void showLoopback (LoopbackDialog& dialog, int loopback, bool available)
{
    if (dialog.getLoopbackState() != loopback)
    {
        // Both buttons are set from the same value, so a loopback that is neither 0 nor 1 turns
        // both off.
        dialog.hardwareButton.setToggleState (loopback == 0, juce::dontSendNotification);
        dialog.virtualButton.setToggleState (loopback == 1, juce::dontSendNotification);
        dialog.repaint();
    }

    if (dialog.virtualButton.isVisible() != available)
        dialog.setSourcesAvailable (available);
}
} // namespace

void MainComponent::showState()
{
    const auto& v = runtime.state().values();
    const auto inputs = inputButtons();

    // The input code is the index into inputButtons, the same one buttonClicked passes to
    // chooseInput: code 2 lights hizButton. A code outside 0 to 3 lights none.
    for (size_t code = 0; code < inputs.size(); ++code)
        inputs[code]->setToggleState (v.input == (int) code, juce::dontSendNotification);

    phantomButton->setToggleState (v.phantomPower, juce::dontSendNotification);

    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setVisible (v.inputsShown());

    muteButton->setToggleState (v.muted, juce::dontSendNotification);
    muteButton->setEnabled (v.connected);
    muteButton->setVisible (v.connected);
    sliderOutGroup->setEnabled (v.connected);
    sliderOutGroup->setVisible (v.connected);
    // Must follow the setVisible calls above: it cuts the lit pictures only if it finds a visible
    // button.
    cutButtonImagesWhenShown();

    // The read-outs say what the faders show, and only while they are live.
    const std::pair<juce::Slider*, juce::Label*> outputs[] = { { sliderOutLeft.get(), levelLabelLeft.get() },
                                                               { sliderOutRight.get(), levelLabelRight.get() } };

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto [slider, label] = outputs[channel];
        slider->setValue (v.volumes[channel], juce::dontSendNotification);
        label->setText (v.connected ? formatNumber (v.volumes[channel]) + " dB" : juce::String(), juce::dontSendNotification);
    }

    // The rate is held in hertz: 44100 reads "44.1 kHz". The text is empty while no rate is known.
    sampleRateLabel->setText (v.sampleRate ? formatNumber (*v.sampleRate / 1000.0) + " kHz" : juce::String(), juce::dontSendNotification);

    // The dialog may not be made yet; builtLoopbackDialog calls showState again once it is.
    if (loopbackDialog != nullptr)
        showLoopback (*loopbackDialog, v.loopback, v.connected);

    accessNote.setVisible (v.accessRefused);

    // The note is touched only when the problem changes. A problem that goes away is a change too:
    // the text is then empty and the note is hidden.
    if (v.settingsProblem != shownSettingsProblem)
    {
        shownSettingsProblem = v.settingsProblem;
        settingsNote.setText ("Settings cannot be saved (" + v.settingsProblem + "):", runtime.settings().getFile().getFullPathName());
        settingsNote.setVisible (v.settingsProblem.isNotEmpty());
        settingsNote.toFront (false);
    }
}
