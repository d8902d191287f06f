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

    if (std::find (inputs.begin(), inputs.end(), button) != inputs.end())
        handleInputClick (button);
    else if (button == phantomButton.get())
        handlePhantomClick();
    else if (button == muteButton.get())
        handleMuteClick();
}

void MainComponent::handleInputClick (juce::Button* clicked)
{
    const bool keepsPhantom = clicked == micButton.get() || clicked == micHizButton.get();
    const bool phantomWasOn = phantomButton->getToggleState();

    unselectInputButtons (clicked);

    if (keepsPhantom)
        phantomButton->setToggleState (phantomWasOn, juce::dontSendNotification);

    savePanelSettings();
    startPanelTimer (sendControlTimer, 100);
}

void MainComponent::handlePhantomClick()
{
    if (! (micHizButton->getToggleState() || micButton->getToggleState()))
    {
        phantomButton->setState (juce::Button::buttonNormal);
        phantomButton->setToggleState (false, juce::dontSendNotification);
    }

    savePanelSettings();
    startPanelTimer (sendControlTimer, 100);
}

void MainComponent::handleMuteClick()
{
    volumeChangePending = true;
    hostAudio().setOutputMute (muteButton->getToggleState());
    startPanelTimer (volumeSettleTimer, 50);
}

void MainComponent::sliderValueChanged (juce::Slider* slider)
{
    const bool left = slider == sliderOutLeft.get();

    if (! left && slider != sliderOutRight.get())
        return;

    const auto text = formatNumber (slider->getValue()) + " dB";
    hostAudio().setOutputVolume (left ? 0 : 1, (float) slider->getValue());
    (left ? levelLabelLeft : levelLabelRight)->setText (text, juce::dontSendNotification);

    if (muteButton->getToggleState())
        hostAudio().setOutputMute (false);
}

void MainComponent::actionListenerCallback (const juce::String& message)
{
    if (message != "loopback_update" || loopbackDialog == nullptr)
        return;

    startPanelTimer (sendControlTimer, 100);
    menuItemsChanged();
}

void MainComponent::applyDeviceStatus()
{
    unselectInputButtons (nullptr);

    if (myMixer.PhantomPower.load() == 1)
        phantomButton->setToggleState (true, juce::dontSendNotification);

    const auto input = myMixer.InputSeletion.load();

    if (input >= inputLine && input <= inputMicHiZ)
        inputButtons()[(size_t) input]->setToggleState (true, juce::dontSendNotification);
}

void MainComponent::setLevelLabels()
{
    if (! sliderOutGroup->isEnabled())
        return;

    levelLabelLeft->setText (formatNumber (sliderOutLeft->getValue()) + " dB", juce::dontSendNotification);
    levelLabelRight->setText (formatNumber (sliderOutRight->getValue()) + " dB", juce::dontSendNotification);
}

void MainComponent::initSampleRateLabel (const juce::String& kiloHertz)
{
    sampleRateLabel->setText (kiloHertz.isEmpty() ? juce::String() : kiloHertz + " kHz", juce::dontSendNotification);
}

void MainComponent::unselectInputButtons (juce::Button* selected)
{
    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setToggleState (false, juce::dontSendNotification);

    if (selected != nullptr)
        selected->setToggleState (true, juce::dontSendNotification);
}

void MainComponent::enabledButtons (bool)
{
    muteButton->setEnabled (false);
    aboutDialogWindow->setVisible (false);
    muteButton->setToggleState (false, juce::dontSendNotification);

    initSampleRateLabel ({});
    levelLabelLeft->setText ({}, juce::dontSendNotification);
    levelLabelRight->setText ({}, juce::dontSendNotification);

    sliderOutGroup->setEnabled (false);
    sliderOutGroup->setVisible (false);

    for (auto* button : { muteButton.get(), lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get(), phantomButton.get() })
        button->setVisible (false);
}

void MainComponent::getInputSelect (int& code) const
{
    code = inputLine;
    const auto inputs = inputButtons();

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (inputs[i]->getToggleState())
        {
            code = (int) i;
            return;
        }
    }
}
