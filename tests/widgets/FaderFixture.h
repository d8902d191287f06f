/*
 * Builds two vertical sliders that share one look and joins them in a group, for tests that need
 * working faders. The group and the sliders keep pointers to the other members, so the order of
 * declaration matters: the look comes first and is destroyed last.
 */
#pragma once

#include "TelvBinaryData.h"
#include "widgets/StereoFaderGroup.h"
#include "widgets/FaderLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The two output faders, their look and their group, set up as the panel sets them up. */
struct FaderFixture
{
    FaderFixture()
    {
        const auto decode = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
        look.knobs1x = { decode (TELVBIN::knob_1x_png, TELVBIN::knob_1x_pngSize),
                         decode (TELVBIN::knob_linked_1x_png, TELVBIN::knob_linked_1x_pngSize) };
        look.knobs2x = { decode (TELVBIN::knob_2x_png, TELVBIN::knob_2x_pngSize),
                         decode (TELVBIN::knob_linked_2x_png, TELVBIN::knob_linked_2x_pngSize) };
        /* Scales the pictures set above to the knob's size, so it has to follow them. */
        look.resizeKnobImages (22, 33);

        for (auto* fader : { &left, &right })
        {
            fader->setSliderStyle (juce::Slider::LinearVertical);
            fader->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            /* From -45 to 0 in steps of 3, which makes 16 positions. */
            fader->setRange (-45.0, 0.0, 3.0);
            fader->setLookAndFeel (&look);
            fader->setScrollWheelEnabled (true);
            fader->setSliderSnapsToMousePosition (false);
        }

        group = std::make_unique<StereoFaderGroup> ("sliderOutGroup", &left, &right, &look);
        group->setBounds (40, 40, 56, 323);
    }

    /* The group goes while the faders and the look it points to still exist. */
    ~FaderFixture() { group.reset(); }

    FaderLook look;
    juce::Slider left { "sliderOutLeft" };
    juce::Slider right { "sliderOutRight" };
    std::unique_ptr<StereoFaderGroup> group;
};
