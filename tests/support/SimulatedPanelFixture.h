#pragma once

#include "panel/MainComponent.h"
#include "routing/LoopbackDialog.h"
#include "support/SimulatedRuntimeFixture.h"

/** LINE, MIC, HI-Z, MIC/HI-Z: the input buttons' component IDs, indexed by their input code. */
inline const char* const inputButtonIds[] = { "line", "mic", "hiz", "micHiz" };

/** The panel's window content showing a runtime of SimulatedRuntimeFixture's. Its controls are found
    by their component IDs. */
class SimulatedPanelFixture : public SimulatedRuntimeFixture
{
protected:
    using SimulatedRuntimeFixture::SimulatedRuntimeFixture;

    /** Skips the test without a display: the panel's dialog windows need an X server (the test runner
        gives each shard one). */
    void SetUp() override;

    /** Made, with the runtime, the first time it is asked for. */
    MainComponent& panel();
    /** The panel once restored from its settings, with nothing in flight and no report noted yet. */
    MainComponent& restoredPanel();
    /** The panel goes first, then the runtime, as the application ends them. */
    void destroyRuntime() override;
    void beforeStart (PanelRuntime&) override;

    /** The panel's control with this component ID, at any depth; the test fails without one. */
    template <typename Control>
    Control& control (const juce::String& id)
    {
        auto* found = dynamic_cast<Control*> (findControl (panel(), id));

        if (found == nullptr)
            throw std::runtime_error ("no control " + id.toStdString());

        return *found;
    }

    juce::ImageButton& button (const juce::String& id) { return control<juce::ImageButton> (id); }
    juce::Slider& fader (std::size_t channel) { return control<juce::Slider> (channel == 0 ? "faderLeft" : "faderRight"); }
    juce::Label& label (const juce::String& id) { return control<juce::Label> (id); }

    /** A control's bounds in the panel's coordinates, and in those of the picture below its menu strip. */
    juce::Rectangle<int> inPanel (juce::Component& c) { return panel().getLocalArea (&c, c.getLocalBounds()); }
    juce::Rectangle<int> inPicture (juce::Component& c) { return inPanel (c).translated (0, -panel().menuStripHeight()); }

private:
    static juce::Component* findControl (juce::Component& parent, const juce::String& id);

    std::unique_ptr<MainComponent> thePanel;
};
