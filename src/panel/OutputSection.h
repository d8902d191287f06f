#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "runtime/PanelRuntime.h"
#include "widgets/FaderLook.h"
#include "widgets/LevelLabelLook.h"
#include "widgets/LitArtwork.h"
#include "widgets/PictureButton.h"
#include "widgets/ReadoutLabel.h"
#include "widgets/StereoFaderGroup.h"

/** The output: the left and right faders with their dB read-outs, and MUTE. It spans the panel's
    picture and lets clicks beside its controls through; a move or a click goes to the runtime. */
class OutputSection : public juce::Component
{
public:
    explicit OutputSection (PanelRuntime&);
    ~OutputSection() override;

    void show (const PanelValues&);
    bool showsButtons() const { return mute.isVisible(); }
    /** MUTE's lit picture from the artwork, at its current place. */
    void takeLitPictures (LitArtwork&);

    void resized() override;

    /** The number text of the read-outs: at most six significant digits, no trailing zeros. */
    static juce::String formatNumber (double value);
    /** A level as the read-outs show it and a screen reader says it, e.g. "-12 dB". */
    static juce::String levelText (double decibels);

private:
    void faderMoved (std::size_t channel);

    PanelRuntime& runtime;
    FaderLook faderLook;
    LevelLabelLook readOutLook;
    juce::Slider left, right;
    ReadoutLabel readOutLeft, readOutRight;
    PictureButton mute { PictureButton::Kind::toggle, "MuteOut" };
    /** Made after the faders it holds, and goes before them. */
    std::unique_ptr<StereoFaderGroup> faders;
};
