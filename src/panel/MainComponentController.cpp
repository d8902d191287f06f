#include "panel/MainComponent.h"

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
        controller->inputClicked ((int) (input - inputs.begin()));
    }
    else if (button == phantomButton.get())
    {
        const bool refused = ! state.values().phantomAllowed();
        controller->phantomClicked();

        // Pressed on mouse down: a refused press must not stay lit under the pointer.
        if (refused)
            phantomButton->setState (juce::Button::buttonNormal);
    }
    else if (button == muteButton.get())
    {
        controller->muteClicked();
    }
    else if (button == &loopbackDialog->hardwareButton || button == &loopbackDialog->virtualButton)
    {
        controller->loopbackChosen (button == &loopbackDialog->hardwareButton ? 0 : 1);
        menuItemsChanged();
    }
}

void MainComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == sliderOutLeft.get() || slider == sliderOutRight.get())
        controller->faderMoved (slider == sliderOutLeft.get() ? 0 : 1, slider->getValue());
}
