#include "panel/MainComponent.h"

#include "panel/PanelGeometry.h"
#include "routing/LoopbackDialog.h"
#include "routing/LoopbackDialogPlacement.h"
#include "routing/LoopbackDialogWindow.h"
#include "TelvBinaryData.h"
#include "widgets/AboutDialogWindow.h"
#include "widgets/AboutWindow.h"

namespace
{
/** The amber of the notes' frame: it stands out from the dark face and from every lit button. */
const juce::Colour focusMarkColour { 0xFFFFB13D };
} // namespace

MainComponent::MainComponent (PanelRuntime& runtimeToShow)
    : runtime (runtimeToShow),
      commands (runtime, *this, { [this] { setFactoryDefaults(); }, [this] { showLoopbackDialog(); },
                                  [this] { showAboutDialog(); },
                                  [this] (int menu) { menuBar.showMenu (menu); } }),
      menuBarHeight (getLookAndFeel().getDefaultMenuBarHeight()),
      artwork ({ TELVBIN::panel_off_1x_png, TELVBIN::panel_off_1x_pngSize }, { TELVBIN::panel_on_1x_png, TELVBIN::panel_on_1x_pngSize },
               { TELVBIN::panel_off_2x_png, TELVBIN::panel_off_2x_pngSize }, { TELVBIN::panel_on_2x_png, TELVBIN::panel_on_2x_pngSize },
               panelGeometry::widestSmallArtwork),
      keyboardFocus (*this, focusMarkColour)
{
    // There is no global menu bar on Linux: the menus live in a strip at the top of the panel, and
    // every picture and control sits below it.
    menuBar.setComponentID ("menuBar");
    menuBar.setModel (&commands);
    menuBar.setLookAndFeel (&menuBarLook);
    addAndMakeVisible (menuBar);

    for (auto* part : std::initializer_list<juce::Component*> { &inputSelector, &outputSection, &sampleRate })
        addAndMakeVisible (part);

    settingsNote.setComponentID ("settingsNote");
    addChildComponent (settingsNote);
    accessNote.setComponentID ("accessNote");
    accessNote.setText ("The Ostrel is connected, but this user may not use it. Install the udev rule 70-ostrel.rules "
                        "(see the README), then plug the Ostrel in again.");
    addChildComponent (accessNote);
    profileNote.setComponentID ("profileNote");
    profileNote.setOnClick ([this] { runtime.switchCardProfile(); });
    addChildComponent (profileNote);

    setSize (defaultSize().getWidth(), defaultSize().getHeight());

    runtime.state().addListener (this);
    runtime.addInterfaceListener (this);
    showState();
    resized();
}

MainComponent::~MainComponent()
{
    runtime.removeInterfaceListener (this);
    runtime.state().removeListener (this);
    menuBar.setModel (nullptr);
    menuBar.setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
}

juce::Rectangle<int> MainComponent::defaultSize() const
{
    const auto large = artwork.largeSize();
    return { (int) (large.getWidth() * 0.75), (int) (large.getHeight() * 0.75) + menuBarHeight };
}

void MainComponent::setFactoryDefaults()
{
    runtime.setFactoryDefaults();
    setSize (defaultSize().getWidth(), defaultSize().getHeight());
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

void MainComponent::showState()
{
    const auto& v = runtime.state().values();
    inputSelector.show (v);
    outputSection.show (v);
    sampleRate.show (v);
    cutButtonImagesWhenShown();

    accessNote.setVisible (v.accessRefused);

    if (v.offeredCardProfile.isNotEmpty())
        profileNote.setText ((v.activeCardProfile.isEmpty() ? juce::String ("The Ostrel is connected, but its sound is switched off.")
                                                            : "The Ostrel is connected, but its sound profile \"" + v.activeCardProfile
                                                                  + "\" has no input and output together.")
                             + " Click here to switch it to \"" + v.offeredCardProfile + "\".");
    profileNote.setVisible (v.offeredCardProfile.isNotEmpty());

    if (v.settingsProblem != shownSettingsProblem)
    {
        shownSettingsProblem = v.settingsProblem;
        settingsNote.setText ("Settings cannot be saved (" + v.settingsProblem + "):", runtime.settings().getFile().getFullPathName());
        settingsNote.setVisible (v.settingsProblem.isNotEmpty());
        settingsNote.toFront (false);
    }
}

void MainComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int strip = juce::jmin (height, menuBarHeight);

    menuBar.setBounds (0, 0, width, strip);

    if (width > panelGeometry::widestPanel)
    {
        setSize (panelGeometry::widestPanel, panelGeometry::tallestPanel + menuBarHeight);
        return;
    }

    const int contentHeight = height - strip;

    // Only the size is taken here: the whole unlit picture is resampled when it is first painted, and
    // the lit one only where a button shows it, which keeps a frame drag's layouts cheap.
    if (width > 0 && contentHeight > 0)
        artwork.setPictureSize ({ width, contentHeight });

    const juce::Rectangle<int> picture { 0, menuBarHeight, width, contentHeight };
    inputSelector.setBounds (picture);
    outputSection.setBounds (picture);
    sampleRate.setBounds (panelGeometry::sampleRateLabel.toPixels (width, contentHeight, menuBarHeight));
    preparePictures();

    for (auto* note : { &settingsNote, &accessNote, &profileNote })
        note->placeIn ({ 0, strip, width, contentHeight });
}

void MainComponent::paint (juce::Graphics& g)
{
    const auto picture = artwork.unlitPicture();
    const auto size = artwork.drawnSize();

    if (picture.isValid())
        g.drawImageTransformed (picture, juce::AffineTransform::scale ((float) size.x / (float) picture.getWidth(),
                                                                       (float) size.y / (float) picture.getHeight())
                                             .translated (0.0f, (float) menuBarHeight));
}

void MainComponent::preparePictures()
{
    artwork.setScale (displayScale::of (*this));
    buttonImagesCut = false;
    cutButtonImagesWhenShown();
}

void MainComponent::cutButtonImagesWhenShown()
{
    // Every button is hidden until an interface is there: decoding the lit picture for them would
    // cost a good part of the start, for a picture most starts never show.
    if (! buttonImagesCut && (inputSelector.showsButtons() || outputSection.showsButtons()))
        cutButtonImages();
}

void MainComponent::cutButtonImages()
{
    buttonImagesCut = true;
    outputSection.takeLitPictures (artwork);
    inputSelector.takeLitPictures (artwork);
}

void MainComponent::showLoopbackDialog()
{
    // Made and laid out before the choice times its report, so that making it does not delay it.
    builtLoopbackDialog();
    runtime.takeLoopbackFromInterface();
    showLoopbackWindow (*this, *loopbackDialogWindow);
}

void MainComponent::showAboutDialog()
{
    auto& window = builtAboutWindow();
    const auto node = runtime.connectedNode();
    juce::String place;

    // Which of two identical interfaces the panel works: where it is plugged in, and its serial number.
    if (node && ! node->port.empty())
        place = "USB port " + juce::String::fromUTF8 (node->port.c_str())
              + (node->serial.empty() ? juce::String() : ", serial " + juce::String::fromUTF8 (node->serial.c_str()));

    aboutComponent->setInterfaceText (place);
    runAboutDialog (*this, window);
}

LoopbackDialog& MainComponent::builtLoopbackDialog()
{
    if (loopbackDialog == nullptr)
    {
        loopbackDialog = std::make_unique<LoopbackDialog> (runtime.state(), [this] (Loopback pair) { runtime.chooseLoopback (pair); });
        loopbackDialogWindow = createLoopbackDialogWindow (*loopbackDialog);
    }

    return *loopbackDialog;
}

juce::DialogWindow& MainComponent::builtAboutWindow()
{
    if (aboutDialogWindow == nullptr)
    {
        aboutComponent = std::make_unique<AboutWindow>();
        aboutDialogWindow = createAboutDialogWindow (*aboutComponent);
    }

    return *aboutDialogWindow;
}
