/*
 * Builds the two output faders, their dB read-outs and the mute button, and carries values both
 * ways between them and the runtime. A user's move reaches faderMoved, which checks it against the
 * runtime's state before passing it on. Values to display arrive through show, which writes them
 * to the controls without notification, so that they do not return as moves. The wiring is done
 * once, in the constructor; resized places the controls from fractions of this component's size.
 */
#include "panel/OutputSection.h"

#include "panel/PanelGeometry.h"
#include "TelvBinaryData.h"

#include <locale>
#include <sstream>

namespace
{
// Not through juce::ImageCache, whose timer would wake the idle panel (see RescaledArtwork.cpp).
juce::Image decode (const char* data, int size)
{
    // Data that cannot be decoded gives an invalid juce::Image, not an error.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
} // namespace

OutputSection::OutputSection (PanelRuntime& runtimeToUse) : runtime (runtimeToUse)
{
    setInterceptsMouseClicks (false, true);

    faderLook.knobs1x = { decode (TELVBIN::knob_1x_png, TELVBIN::knob_1x_pngSize),
                          decode (TELVBIN::knob_linked_1x_png, TELVBIN::knob_linked_1x_pngSize) };
    faderLook.knobs2x = { decode (TELVBIN::knob_2x_png, TELVBIN::knob_2x_pngSize),
                          decode (TELVBIN::knob_linked_2x_png, TELVBIN::knob_linked_2x_pngSize) };
    faderLook.resizeKnobImages (22, 33);

    // Deduction turns the string literals into const char*, so both tuples have one type although
    // the texts differ in length. The channel is also the fader's index in the state's volumes.
    for (auto [fader, name, id, channel, title] : { std::tuple { &left, "sliderOutLeft", "faderLeft", std::size_t { 0 }, "Output left" },
                                                    std::tuple { &right, "sliderOutRight", "faderRight", std::size_t { 1 }, "Output right" } })
    {
        fader->setName (name);
        fader->setComponentID (id);
        fader->setTitle (title);
        fader->setDescription (juce::String ("Level of the ") + (channel == 0 ? "left" : "right") + " output");
        fader->setHelpText ("Arrow keys move it by 3 dB, Page Up and Page Down by 12 dB, Home and End to the ends");
        fader->textFromValueFunction = [] (double decibels) { return levelText (decibels); };
        fader->setSliderStyle (juce::Slider::LinearVertical);
        fader->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        fader->setNormalisableRange (PanelState::faderRange());
        fader->setLookAndFeel (&faderLook);
        fader->setScrollWheelEnabled (true);
        // A press on the track does not jump the level there; a drag moves it from where it was.
        fader->setSliderSnapsToMousePosition (false);
        // The channel is copied under a new name because a C++17 lambda cannot capture a
        // structured binding directly.
        fader->onValueChange = [this, c = channel] { faderMoved (c); };
    }

    faders = std::make_unique<StereoFaderGroup> ("sliderOutGroup", &left, &right, &faderLook);
    faders->setComponentID ("faders");
    auto& pair = faders->getPairHandle();
    pair.setComponentID ("faderPair");
    pair.setTitle ("Output left and right");
    pair.setDescription ("Level of both outputs, the lower of the two");
    pair.setHelpText ("Moves both outputs together, as a drag between the faders does");
    addAndMakeVisible (*faders);

    for (auto [label, id, title, description] : { std::tuple { &readOutRight, "readOutRight", "Output right level", "The right output's level in dB" },
                                                  std::tuple { &readOutLeft, "readOutLeft", "Output left level", "The left output's level in dB" } })
    {
        label->setComponentID (id);
        label->setTitle (title);
        label->setDescription (description);
        label->setColour (juce::Label::textColourId, juce::Colour (panelGeometry::readOutColour));
        label->setLookAndFeel (&readOutLook);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    mute.setComponentID ("mute");
    mute.setTitle ("Mute");
    mute.setDescription ("Silences both outputs");
    mute.setClickingTogglesState (true);
    // The click has already flipped the button's own state; show() later writes the state's value
    // over it.
    mute.onClick = [this] { runtime.toggleMute(); };
    addChildComponent (mute);
}

OutputSection::~OutputSection()
{
    // The group holds pointers to both faders, so it goes first. The looks are declared before the
    // components that use them and so outlive them; keep that order in the header.
    faders.reset();

    for (auto* label : { &readOutLeft, &readOutRight })
        label->setLookAndFeel (nullptr);
}

juce::String OutputSection::formatNumber (double value)
{
    std::ostringstream text;
    // A new stream takes the global locale, which may write a decimal comma. The classic one keeps
    // the point: -7.5 gives "-7.5" and -12.0 gives "-12".
    text.imbue (std::locale::classic());
    text << value;
    return text.str();
}

juce::String OutputSection::levelText (double decibels)
{
    return formatNumber (decibels) + " dB";
}

void OutputSection::faderMoved (std::size_t channel)
{
    // A notice can arrive after the fader has been shown a value from the host (linking sends it
    // later); only a value the state does not hold yet is the user's move.
    const auto value = (channel == 0 ? left : right).getValue();

    // If the host's -12 is already in the state, a late notice from a fader showing -12 sends
    // nothing; a drag to -15 differs and goes to the runtime.
    if (value != runtime.state().values().volumes[channel])
        runtime.setVolume (channel, value);
}

void OutputSection::show (const PanelValues& v)
{
    // With a notification this would run onClick and toggle the mute in the runtime again.
    mute.setToggleState (v.muted, juce::dontSendNotification);
    mute.setEnabled (v.connected);
    mute.setVisible (v.connected);
    faders->setEnabled (v.connected);
    faders->setVisible (v.connected);

    // The read-outs say what the faders show, and only while they are live.
    const std::pair<juce::Slider*, juce::Label*> outputs[] = { { &left, &readOutLeft }, { &right, &readOutRight } };

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto [fader, label] = outputs[channel];

        // Shown without a notice to the panel, which would take it for a move; a fader tells
        // assistive technology of its moves only, so of this one it is told here.
        if (fader->getValue() != v.volumes[channel])
        {
            fader->setValue (v.volumes[channel], juce::dontSendNotification);

            if (auto* handler = fader->getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        }

        // Without a connection the read-out is blanked, though the hidden fader has still taken
        // the value.
        label->setText (v.connected ? levelText (v.volumes[channel]) : juce::String(), juce::dontSendNotification);
    }

    // Told only after both channels are written, since the pair's level depends on both.
    faders->getPairHandle().valueMayHaveChanged();
}

void OutputSection::takeLitPictures (LitArtwork& artwork)
{
    // The lit picture is taken for the button's current bounds, so the layout must have placed it
    // first.
    artwork.lightUp (mute);
}

void OutputSection::resized()
{
    // The top is 0 because this component spans the picture alone. At 358 by 548, the mute
    // button's fractions come to about x 201, y 484, width 74 and height 40.
    const auto place = [this] (const RelativeBounds& bounds) { return bounds.toPixels (getWidth(), getHeight(), 0); };

    mute.setBounds (place (panelGeometry::muteButton));
    readOutLeft.setBounds (place (panelGeometry::levelLabelLeft));
    readOutRight.setBounds (place (panelGeometry::levelLabelRight));
    faders->setBounds (place (panelGeometry::sliderOutGroup));
}
