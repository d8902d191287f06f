#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "runtime/PanelRuntime.h"
#include "widgets/LitArtwork.h"
#include "widgets/PictureButton.h"

/** The input buttons (LINE, MIC, HI-Z, MIC/HI-Z) and +48V. It spans the panel's picture and lets
    clicks beside its buttons through; a click goes to the runtime. */
class InputSelector : public juce::Component
{
public:
    explicit InputSelector (PanelRuntime&);

    void show (const PanelValues&);
    bool showsButtons() const;
    /** The buttons' lit pictures from the artwork, at their current places. */
    void takeLitPictures (LitArtwork&);

    void resized() override;

private:
    PanelRuntime& runtime;
    /** Indexed by their input code: one choice of four, which the state checks. */
    std::array<PictureButton, 4> inputs { { PictureButton (PictureButton::Kind::choice), PictureButton (PictureButton::Kind::choice),
                                            PictureButton (PictureButton::Kind::choice), PictureButton (PictureButton::Kind::choice) } };
    PictureButton phantom { PictureButton::Kind::toggle, "phantompower" };
};
