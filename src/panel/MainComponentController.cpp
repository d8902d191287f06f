#include "panel/MainComponent.h"

#include <algorithm>
#include <locale>
#include <sstream>

juce::String MainComponent::formatNumber (double value)
{
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << value;
    return text.str();
}

std::array<juce::ImageButton*, 4> MainComponent::inputButtons() const
{
    return { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get() };
}

void MainComponent::buttonClicked (juce::Button* button)
{
    const auto inputs = inputButtons();

    if (const auto input = std::find (inputs.begin(), inputs.end(), button); input != inputs.end())
    {
        runtime.chooseInput ((int) (input - inputs.begin()));
    }
    else if (button == phantomButton.get())
    {
        const bool refused = ! runtime.state().values().phantomAllowed();
        runtime.togglePhantom();

        // Pressed on mouse down: a refused press must not stay lit under the pointer.
        if (refused)
            phantomButton->setState (juce::Button::buttonNormal);
    }
    else if (button == muteButton.get())
    {
        runtime.toggleMute();
    }
    else if (loopbackDialog != nullptr && (button == &loopbackDialog->hardwareButton || button == &loopbackDialog->virtualButton))
    {
        runtime.chooseLoopback (button == &loopbackDialog->hardwareButton ? 0 : 1);
    }
}

void MainComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != sliderOutLeft.get() && slider != sliderOutRight.get())
        return;

    // A notice can arrive after the fader has been shown a value from the host (linking sends it
    // later); only a value the state does not hold yet is the user's move.
    const std::size_t channel = slider == sliderOutLeft.get() ? 0 : 1;

    if (slider->getValue() != runtime.state().values().volumes[channel])
        runtime.setVolume (channel, slider->getValue());
}
