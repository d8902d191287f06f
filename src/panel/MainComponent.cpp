#include "panel/MainComponent.h"

#include "TelvBinaryData.h"

#include "routing/LoopbackDialogPlacement.h"
#include "widgets/AboutDialogWindow.h"

namespace
{
// Not through juce::ImageCache, whose timer would wake the idle panel (see RescaledArtwork.cpp).
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

const juce::Colour readOutColour { 0xFFD0D0D1 };
} // namespace

MainComponent::MainComponent (PanelRuntime& runtimeToShow)
    : muteButton (std::make_unique<juce::ImageButton> ("MuteOut")),
      lineButton (std::make_unique<juce::ImageButton> ("Line")),
      micButton (std::make_unique<juce::ImageButton> ("Mic")),
      phantomButton (std::make_unique<juce::ImageButton> ("phantompower")),
      hizButton (std::make_unique<juce::ImageButton> ("HIZ")),
      micHizButton (std::make_unique<juce::ImageButton> ("MicHIZ")),
      sliderOutLeft (std::make_unique<juce::Slider>()),
      sliderOutRight (std::make_unique<juce::Slider>()),
      levelLabelLeft (std::make_unique<juce::Label>()),
      levelLabelRight (std::make_unique<juce::Label>()),
      sampleRateLabel (std::make_unique<juce::Label>()),
      menuBar (std::make_unique<juce::MenuBarComponent>()),
      smallArtworkOff (TELVBIN::panel_off_1x_png, TELVBIN::panel_off_1x_pngSize),
      smallArtworkOn (TELVBIN::panel_on_1x_png, TELVBIN::panel_on_1x_pngSize),
      largeArtworkOff (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize),
      largeArtworkOn (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize),
      runtime (runtimeToShow),
      commands (runtime, *this,
                { [this] { setFactoryDefaults(); },
                  [this]
                  {
                      // Made and laid out before the choice times its report, so that making it does not delay it.
                      builtLoopbackDialog();
                      runtime.takeLoopbackFromInterface();
                      showLoopbackWindow (*this, *loopbackDialogWindow);
                  },
                  [this] { runAboutDialog (*this, builtAboutWindow()); } })
{
    // There is no global menu bar on Linux: the menus live in a strip at the top of the panel, and
    // every picture and control sits below it.
    menuBar->setModel (&commands);
    menuBar->setLookAndFeel (&menuBarLook);
    addAndMakeVisible (*menuBar);
    menuBarHeight = getLookAndFeel().getDefaultMenuBarHeight();

    pictureSize = { largeArtworkOff.size().getWidth(), largeArtworkOff.size().getHeight() };
    buttonImageOrigin = { 0, menuBarHeight };

    defaultPanelWidth = pictureSize.x * 0.75;
    defaultPanelHeight = pictureSize.y * 0.75;

    for (auto [control, id] : { std::pair<juce::Component*, const char*> { lineButton.get(), "line" }, { micButton.get(), "mic" },
                                { hizButton.get(), "hiz" }, { micHizButton.get(), "micHiz" }, { phantomButton.get(), "phantom" },
                                { muteButton.get(), "mute" }, { sliderOutLeft.get(), "faderLeft" }, { sliderOutRight.get(), "faderRight" },
                                { levelLabelLeft.get(), "readOutLeft" }, { levelLabelRight.get(), "readOutRight" },
                                { sampleRateLabel.get(), "sampleRate" } })
        control->setComponentID (id);

    // The buttons show only once the state says so (see showState): until then they take no lit picture.
    for (auto* button : { lineButton.get(), micButton.get(), hizButton.get(), micHizButton.get() })
    {
        button->setClickingTogglesState (true);
        addChildComponent (*button);
        button->addListener (this);
        button->setEnabled (true);
    }

    muteButton->setClickingTogglesState (true);
    addChildComponent (*muteButton);
    muteButton->addListener (this);

    addChildComponent (*phantomButton);
    phantomButton->addListener (this);
    phantomButton->setEnabled (true);
    phantomButton->setTriggeredOnMouseDown (true);
    phantomButton->setClickingTogglesState (true);

    const juce::Image knob1x = decode (TELVBIN::knob_1x_png, TELVBIN::knob_1x_pngSize);
    const juce::Image linked1x = decode (TELVBIN::knob_linked_1x_png, TELVBIN::knob_linked_1x_pngSize);
    const juce::Image knob2x = decode (TELVBIN::knob_2x_png, TELVBIN::knob_2x_pngSize);
    const juce::Image linked2x = decode (TELVBIN::knob_linked_2x_png, TELVBIN::knob_linked_2x_pngSize);
    const juce::Image knobs[] = { knob1x, knob2x, knob2x };
    const juce::Image linkedKnobs[] = { linked1x, linked2x, linked2x };

    for (int sizeClass = 0; sizeClass < 3; ++sizeClass)
    {
        sliderLook.currentKnobSources[sizeClass] = knobs[sizeClass];
        sliderLook.normalKnobSources[sizeClass] = knobs[sizeClass];
        sliderLook.linkedKnobSources[sizeClass] = linkedKnobs[sizeClass];
    }

    sliderLook.resizeKnobImages (22, 33);

    for (auto [slider, name] : { std::pair { sliderOutLeft.get(), "sliderOutLeft" },
                                 std::pair { sliderOutRight.get(), "sliderOutRight" } })
    {
        slider->setName (name);
        slider->setSliderStyle (juce::Slider::LinearVertical);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->setNormalisableRange (PanelState::faderRange());
        addAndMakeVisible (*slider);
        slider->setEnabled (true);
        slider->setLookAndFeel (&sliderLook);
        slider->addListener (this);
        slider->setScrollWheelEnabled (true);
        slider->setSliderSnapsToMousePosition (false);
    }

    sliderOutGroup = std::make_unique<StereoFaderGroup> ("sliderOutGroup", sliderOutLeft.get(), sliderOutRight.get(), &sliderLook);
    sliderOutGroup->setName ("sliderOutGroup");
    sliderOutGroup->setComponentID ("faders");
    menuBar->setComponentID ("menuBar");
    settingsNote.setComponentID ("settingsNote");
    accessNote.setComponentID ("accessNote");

    setSize (defaultSize().getWidth(), defaultSize().getHeight());

    addAndMakeVisible (*sliderOutGroup);
    addAndMakeVisible (*levelLabelRight);
    addAndMakeVisible (*levelLabelLeft);
    addAndMakeVisible (*sampleRateLabel);
    addChildComponent (settingsNote);

    for (auto* label : { levelLabelRight.get(), levelLabelLeft.get(), sampleRateLabel.get() })
        label->setColour (juce::Label::textColourId, readOutColour);

    sampleRateLabel->setJustificationType (juce::Justification::centred);

    for (auto* label : { levelLabelLeft.get(), levelLabelRight.get() })
    {
        label->setLookAndFeel (&levelLabelLook);
        label->setJustificationType (juce::Justification::centred);
    }

    accessNote.setText ("The Ostrel is connected, but this user may not use it. Install the udev rule 70-ostrel.rules "
                        "(see the README), then plug the Ostrel in again.");
    addChildComponent (accessNote);
    runtime.state().addListener (this);
    runtime.addInterfaceListener (this);
    showState();

    // An interface already plugged in arrived while the runtime was made.
    if (runtime.hasInterface())
        interfaceArriving();

    resized();
}

MainComponent::~MainComponent()
{
    runtime.removeInterfaceListener (this);
    runtime.state().removeListener (this);

    menuBar->setModel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();

    sliderOutGroup.reset();
    menuBar.reset();
    aboutComponent.reset();
    aboutDialogWindow.reset();
}

void MainComponent::interfaceArriving()
{
    // The lit picture is decoded now, before the arrival's timers start: decoded when the restore shows
    // the buttons, it came between the restore's report and the timer of the one after it.
    if (! buttonImagesCut)
        cutButtonImages();
}

void MainComponent::interfaceLeaving()
{
    if (aboutDialogWindow != nullptr)
        aboutDialogWindow->setVisible (false);
}

void MainComponent::setFactoryDefaults()
{
    runtime.setFactoryDefaults();
    setSize (defaultSize().getWidth(), defaultSize().getHeight());
}
