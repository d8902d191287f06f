/*
 * Builds the four menus and carries out the item chosen in them. getMenuForIndex reads the window,
 * the host's audio and the panel state each time it builds a menu, so no tick is stored here. The
 * item's id is the only link between the two halves: getMenuForIndex puts it on the item and
 * menuItemSelected switches on it. Most choices go on to the controller.
 */
#include "panel/MainComponent.h"

#include "panel/AudioSettingsLauncher.h"
#include "routing/LoopbackDialogPlacement.h"
#include "widgets/AboutDialogWindow.h"

namespace
{
// The sample rate items take consecutive ids from firstSampleRateItem, one for each entry of
// menuSampleRates: 8448 to 8453 for the six rates. No other item may use an id in that span.
enum MenuItem : int
{
    alwaysOnTopItem = 8192,
    audioSettingsItem = 8193,
    closeItem = 8194,
    factoryDefaultsItem = 8195,
    loopbackItem = 8197,
    aboutItem = 8198,
    firstSampleRateItem = 8448,
    loopbackResetItem = 9218
};

// The rates and their texts are matched by index, so both arrays need the same length and order.
constexpr double menuSampleRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr const char* menuSampleRateTexts[] = { "44100  Hz", "48000  Hz", "88200  Hz", "96000  Hz", "176400 Hz", "192000 Hz" };
} // namespace

juce::StringArray MainComponent::getMenuBarNames()
{
    // The position of a name is the menuIndex that getMenuForIndex switches on, so a menu added or
    // moved here needs its case changed too.
    return { "File", "Config", "PatchWEAVE", "Help" };
}

juce::PopupMenu MainComponent::getMenuForIndex (int menuIndex, const juce::String&)
{
    juce::PopupMenu menu;

    switch (menuIndex)
    {
        case 0:
        {
            auto* window = getTopLevelComponent();
            // Without a parent, getTopLevelComponent returns the panel itself; the item then shows
            // no tick, and choosing it does nothing.
            menu.addItem (alwaysOnTopItem, "Always on top", true, window != this && window->isAlwaysOnTop());
            menu.addSeparator();
            menu.addItem (audioSettingsItem, "Audio Settings");
            menu.addSeparator();
            menu.addItem (closeItem, "Close");
            break;
        }

        case 1:
        {
            menu.addItem (factoryDefaultsItem, "Factory Defaults");
            menu.addSeparator();

            const double rate = readHostAudio().sampleRate;
            juce::PopupMenu rates;

            // The tick needs an exact match, so a rate outside the list leaves every item
            // unticked.
            for (int i = 0; i < (int) std::size (menuSampleRates); ++i)
                rates.addItem (firstSampleRateItem + i, menuSampleRateTexts[i], true, rate == menuSampleRates[i]);

            menu.addSubMenu ("Sample rate", rates);
            break;
        }

        case 2:
        {
            const bool enabled = isEnabled();
            const bool ticked = state.values().loopback != 1;
            menu.addItem (loopbackItem, "Loopback", enabled, ticked);
            menu.addItem (loopbackResetItem, "Reset", enabled, false);
            break;
        }

        case 3:
            menu.addItem (aboutItem, "About");
            break;

        default:
            break;
    }

    return menu;
}

void MainComponent::menuItemSelected (int menuItemID, int)
{
    switch (menuItemID)
    {
        case alwaysOnTopItem:
            if (auto* window = getTopLevelComponent(); window != this)
                window->setAlwaysOnTop (! window->isAlwaysOnTop());
            break;

        case audioSettingsItem:
            audioSettingsLauncher::open();
            break;

        case closeItem:
            if (auto* app = juce::JUCEApplication::getInstance())
                app->systemRequestedQuit();
            break;

        case factoryDefaultsItem:
            setFactoryDefaults();
            break;

        case loopbackItem:
            // Made and laid out before the choice times its report, so that making it does not delay it.
            builtLoopbackDialog();
            controller->loopbackFromDevice();
            // loopbackDialogWindow is null until builtLoopbackDialog has run, so that call must
            // stay ahead of this one.
            showLoopbackWindow (*this, *loopbackDialogWindow);
            break;

        case loopbackResetItem:
            controller->loopbackReset();
            break;

        case aboutItem:
            runAboutDialog (*this, builtAboutWindow());
            break;

        default:
            // Turns the id back into an index: 8451 - 8448 = 3, which is 96000 Hz. An id outside
            // the span does nothing.
            if (menuItemID >= firstSampleRateItem && menuItemID < firstSampleRateItem + (int) std::size (menuSampleRates))
            {
                controller->sampleRateChosen (menuSampleRates[menuItemID - firstSampleRateItem]);
            }
            break;
    }

    menuItemsChanged();
}
