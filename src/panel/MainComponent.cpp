#include "panel/MainComponent.h"

#include "interface/InterfacePresence.h"
#include "interface/InterfaceSession.h"
#include "panel/PanelSettingsOptions.h"
#include "panel/UnreadableSettings.h"
#include "TelvBinaryData.h"

namespace
{
/** Watched by the menu model and listened to for key presses; it holds no commands. */
std::unique_ptr<juce::ApplicationCommandManager> applicationCommandManager;

// Not through juce::ImageCache, whose timer would wake the idle panel (see RescaledArtwork.cpp).
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

const juce::Colour readOutColour { 0xFFD0D0D1 };
} // namespace

MainComponent::MainComponent (platform::Platform& systemToUse)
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
      menuBar (std::make_unique<juce::MenuBarComponent> (this)),
      smallArtworkOff (TELVBIN::panel_off_1x_png, TELVBIN::panel_off_1x_pngSize),
      smallArtworkOn (TELVBIN::panel_on_1x_png, TELVBIN::panel_on_1x_pngSize),
      largeArtworkOff (TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize),
      largeArtworkOn (TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize),
      system (systemToUse)
{
    properties.setStorageParameters (panelSettingsOptions());
    setAsideUnreadableSettings (panelSettingsOptions().getDefaultFile());
    controller = std::make_unique<PanelController> (state, *this, timers, userSettings());
    settingsSaver = std::make_unique<PanelSettingsSaver> (userSettings(), panelSettingsSaveDelayMs,
                                                          [this] (const juce::String& problem) { controller->settingsProblem (problem); });

    if (applicationCommandManager == nullptr)
        applicationCommandManager = std::make_unique<juce::ApplicationCommandManager>();

    addKeyListener (applicationCommandManager->getKeyMappings());
    setApplicationCommandManagerToWatch (applicationCommandManager.get());

    // There is no global menu bar on Linux: the menus live in a strip at the top of the panel, and
    // every picture and control sits below it.
    menuBar->setLookAndFeel (&menuBarLook);
    addAndMakeVisible (*menuBar);
    menuBarHeight = getLookAndFeel().getDefaultMenuBarHeight();

    pictureSize = { largeArtworkOff.size().getWidth(), largeArtworkOff.size().getHeight() };
    buttonImageOrigin = { 0, menuBarHeight };

    defaultPanelWidth = pictureSize.x * 0.75;
    defaultPanelHeight = pictureSize.y * 0.75;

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
    showState();
    watchInterface();
    resized();
}

MainComponent::~MainComponent()
{
    settingsSaver.reset();

    if (applicationCommandManager == nullptr)
        applicationCommandManager = std::make_unique<juce::ApplicationCommandManager>();

    removeKeyListener (applicationCommandManager->getKeyMappings());

    presence.reset();
    system.power().setWakeCallback (nullptr);
    session.reset();

    menuBar->setModel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();

    sliderOutGroup.reset();
    menuBar.reset();
    aboutComponent.reset();
    aboutDialogWindow.reset();

    setApplicationCommandManagerToWatch (nullptr);
    applicationCommandManager.reset();
}
