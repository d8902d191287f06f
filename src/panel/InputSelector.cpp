/*
 * Turns clicks on the four input buttons and phantom power into runtime calls, and shows the
 * state's values on the same buttons. A click only asks: which button stays lit is settled when
 * show next runs with the state. One number ties the parts together, being a button's index in the
 * table, its index in inputs and its InputSource code.
 */
#include "panel/InputSelector.h"

#include "panel/PanelGeometry.h"

#include <algorithm>

namespace
{
struct InputButton
{
    const char* name;
    const char* id;
    const char* title;
    const char* description;
    const RelativeBounds& place;
};

// The order is the input code: the third row, index 2, is placed at hizButton and its click
// chooses InputSource (2).
const InputButton inputButtons[] = { { "Line", "line", "Input LINE", "Line input", panelGeometry::lineButton },
                                     { "Mic", "mic", "Input MIC", "Microphone input", panelGeometry::micButton },
                                     { "HIZ", "hiz", "Input HI-Z", "Instrument input", panelGeometry::hizButton },
                                     { "MicHIZ", "micHiz", "Input MIC/HI-Z", "Microphone and instrument input", panelGeometry::micHizButton } };
} // namespace

InputSelector::InputSelector (PanelRuntime& runtimeToUse) : runtime (runtimeToUse)
{
    setInterceptsMouseClicks (false, true);

    // The buttons show only once the state says so: until then they take no lit picture.
    for (int code = 0; code < (int) inputs.size(); ++code)
    {
        auto& button = inputs[(size_t) code];
        button.setName (inputButtons[code].name);
        button.setComponentID (inputButtons[code].id);
        button.setTitle (inputButtons[code].title);
        button.setDescription (inputButtons[code].description);
        button.setClickingTogglesState (true);
        // The code is captured by value, since the loop variable is gone when a click comes.
        button.onClick = [this, code] { runtime.chooseInput (InputSource (code)); };
        addChildComponent (button);
    }

    phantom.setComponentID ("phantom");
    phantom.setTitle ("+48V phantom power");
    phantom.setDescription ("Powers a condenser microphone");
    phantom.setHelpText ("Only with the MIC or MIC/HI-Z input");
    phantom.setTriggeredOnMouseDown (true);
    phantom.setClickingTogglesState (true);
    phantom.onClick = [this]
    {
        // Asked before togglePhantom, so that the answer describes the state the press met, not
        // one the call may have changed.
        const bool refused = ! runtime.state().values().phantomAllowed();
        runtime.togglePhantom();

        // Pressed on mouse down: a refused press must not stay lit under the pointer.
        if (refused)
            phantom.setState (juce::Button::buttonNormal);
    };
    addChildComponent (phantom);
}

void InputSelector::show (const PanelValues& v)
{
    for (size_t code = 0; code < inputs.size(); ++code)
    {
        // Without a notification no onClick runs, so showing a state never sends it back to the
        // runtime as a choice.
        inputs[code].setToggleState (v.input == InputSource (code), juce::dontSendNotification);
        inputs[code].setVisible (v.inputsShown());
    }

    phantom.setToggleState (v.phantomPower, juce::dontSendNotification);
    phantom.setVisible (v.inputsShown());
}

bool InputSelector::showsButtons() const
{
    return phantom.isVisible() || std::any_of (inputs.begin(), inputs.end(), [] (auto& b) { return b.isVisible(); });
}

void InputSelector::takeLitPictures (LitArtwork& artwork)
{
    for (auto& button : inputs)
        artwork.lightUp (button);

    artwork.lightUp (phantom);
}

void InputSelector::resized()
{
    // The top offset is 0 because this component already starts below the menu strip; adding the
    // strip's height here would shift the buttons down twice.
    for (size_t code = 0; code < inputs.size(); ++code)
        inputs[code].setBounds (inputButtons[code].place.toPixels (getWidth(), getHeight(), 0));

    phantom.setBounds (panelGeometry::phantomButton.toPixels (getWidth(), getHeight(), 0));
}
