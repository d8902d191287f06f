/*
 * Serves the panel's menus and keys from one set of commands held by a
 * juce::ApplicationCommandManager. Registration collects the IDs and their descriptions; menu
 * items carry only an ID, so choosing one and pressing its key both end in perform. From there a
 * command goes to the runtime, to the window or application, or to one of the callbacks in
 * Actions. The sample rates and the menu openers are found by arithmetic on their IDs, so the
 * order of the Command enum is part of the logic.
 */
#include "panel/PanelCommands.h"

#include "panel/AudioSettingsLauncher.h"
#include "runtime/PanelRuntime.h"
#include "settings/SampleRates.h"

#include <optional>

namespace
{
// The rate commands follow the offered rates' order.
static_assert (PanelCommands::rate192000 - PanelCommands::rate44100 + 1 == (int) offeredSampleRates.size());

/** The rate a command chooses, or nothing for any other command. */
std::optional<double> rateOf (juce::CommandID command)
{
    // CommandID is a signed int, so commands before the rates give a negative index. rate96000 is
    // 8 and rate44100 is 5, which gives index 3, the fourth offered rate; loopback gives 6, past
    // the end. The static_assert above checks only the count, so the order must be kept by hand.
    const auto index = command - PanelCommands::rate44100;
    if (index < 0 || index >= (int) offeredSampleRates.size())
        return std::nullopt;

    return (double) offeredSampleRates[(std::size_t) index];
}

/** Padded so that the numbers line up in the menu: "44100  Hz", "176400 Hz". */
juce::String menuText (double hertz)
{
    return juce::String ((int) hertz).paddedRight (' ', 6) + " Hz";
}

/** The index in the menu bar of the menu a command opens, or -1: the openers follow the menus' order. */
int menuOpenedBy (juce::CommandID command)
{
    // showPatchWeaveMenu is 16 and showFileMenu 14, which gives 2: the index of "PatchWEAVE" in
    // getMenuBarNames and its case in getMenuForIndex. A menu added or moved must change in all
    // three places.
    if (command < PanelCommands::showFileMenu || command > PanelCommands::showHelpMenu)
        return -1;

    return command - PanelCommands::showFileMenu;
}
} // namespace

PanelCommands::PanelCommands (PanelRuntime& runtimeToUse, juce::Component& panelToServe, Actions actionsToTake)
    : runtime (runtimeToUse), panel (panelToServe), actions (std::move (actionsToTake))
{
    // This calls getAllCommands and getCommandInfo at once, so the runtime and the panel must
    // already be usable here.
    commandManager.registerAllCommandsForTarget (this);
    // Commands start at this object whichever component has the keyboard focus.
    commandManager.setFirstCommandTarget (this);
    setApplicationCommandManagerToWatch (&commandManager);
}

PanelCommands::~PanelCommands()
{
    // Must happen here: the MenuBarModel base is destroyed after the commandManager member, and
    // would otherwise still be registered with a manager that is gone.
    setApplicationCommandManagerToWatch (nullptr);
    commandManager.setFirstCommandTarget (nullptr);
}

void PanelCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Walks the IDs from 1 to 17. A command placed after showHelpMenu would not be registered, and
    // a gap would register an ID that getCommandInfo leaves blank.
    for (juce::CommandID command = alwaysOnTop; command <= showHelpMenu; ++command)
        commands.add (command);
}

void PanelCommands::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info)
{
    if (const auto rate = rateOf (command))
    {
        info.setInfo (menuText (*rate), "Runs the interface at this rate", "Config", 0);
        // Whole-number rates are exact as doubles, so equality is enough. A host rate that matches
        // no offered one leaves them all unticked.
        info.setTicked (runtime.hostSampleRate() == *rate);
        return;
    }

    if (const auto menu = menuOpenedBy (command); menu >= 0)
    {
        // The menu's first letter is its mnemonic, as a desktop's menu bar has it; the names'
        // first letters differ.
        const auto name = getMenuBarNames()[menu];
        info.setInfo (name + " menu", "Opens the " + name + " menu", "Menus", 0);
        // The key comes from the name, "File" giving Alt+F, so renaming a menu changes its key and
        // must not repeat another's first letter.
        info.addDefaultKeypress ((int) juce::CharacterFunctions::toLowerCase (name[0]), juce::ModifierKeys::altModifier);

        if (menu == 0)
            info.addDefaultKeypress (juce::KeyPress::F10Key, juce::ModifierKeys::noModifiers);

        return;
    }

    switch (command)
    {
        case alwaysOnTop:
        {
            info.setInfo ("Always on top", "Keeps the panel's window above the others", "File", 0);
            auto* window = panel.getTopLevelComponent();
            // A panel not yet in a window is its own top-level component; the item is then
            // unticked, as it can be at registration.
            info.setTicked (window != &panel && window->isAlwaysOnTop());
            break;
        }

        case audioSettings:
            info.setInfo ("Audio Settings", "Opens the desktop's sound settings", "File", 0);
            break;

        case close:
            info.setInfo ("Close", "Quits the panel", "File", 0);
            info.addDefaultKeypress ('q', juce::ModifierKeys::ctrlModifier);
            info.addDefaultKeypress ('w', juce::ModifierKeys::ctrlModifier);
            break;

        case factoryDefaults:
            info.setInfo ("Factory Defaults", "Sets the interface and the panel to their factory defaults", "Config", 0);
            break;

        case loopback:
            info.setInfo ("Loopback", "Chooses the playback pair recorded on channels 3 and 4", "PatchWEAVE", 0);
            info.setActive (panel.isEnabled());
            // Ticked for any choice but the virtual pair, which is what loopbackReset returns to.
            info.setTicked (runtime.state().values().loopback != Loopback::virtualPair);
            break;

        case loopbackReset:
            info.setInfo ("Reset", "Records the virtual playback pair again", "PatchWEAVE", 0);
            info.setActive (panel.isEnabled());
            break;

        case about:
            info.setInfo ("About", "Shows the panel's version and maker", "Help", 0);
            info.addDefaultKeypress (juce::KeyPress::F1Key, juce::ModifierKeys::noModifiers);
            break;

        default:
            break;
    }
}

bool PanelCommands::perform (const InvocationInfo& invocation)
{
    if (const auto rate = rateOf (invocation.commandID))
    {
        runtime.chooseSampleRate (*rate);
    }
    else if (const auto menu = menuOpenedBy (invocation.commandID); menu >= 0)
    {
        // Calling an empty std::function throws, so whoever builds Actions must fill in every
        // callback. Opening a menu changes no tick or enabled state, hence the return ahead of the
        // status update.
        actions.showMenu (menu);
        return true;
    }
    else
    {
        switch (invocation.commandID)
        {
            case alwaysOnTop:
                // Without a window around the panel the command does nothing, yet counts as
                // handled.
                if (auto* window = panel.getTopLevelComponent(); window != &panel)
                    window->setAlwaysOnTop (! window->isAlwaysOnTop());
                break;

            case audioSettings:
                audioSettingsLauncher::open();
                break;

            case close:
                // The application decides how to quit; there is no instance when the code does not
                // run as a JUCE application.
                if (auto* app = juce::JUCEApplication::getInstance())
                    app->systemRequestedQuit();
                break;

            case factoryDefaults:
                actions.factoryDefaults();
                break;

            case loopback:
                actions.showLoopback();
                break;

            case loopbackReset:
                runtime.resetLoopback();
                break;

            case about:
                actions.showAbout();
                break;

            default:
                // Tells JUCE that the command was not handled here.
                return false;
        }
    }

    // Ticks and enabled states are read again when a menu next opens.
    commandManager.commandStatusChanged();
    return true;
}

juce::StringArray PanelCommands::getMenuBarNames()
{
    // The position of a name is its menu's index everywhere else in this class.
    return { "File", "Config", "PatchWEAVE", "Help" };
}

juce::PopupMenu PanelCommands::getMenuForIndex (int menuIndex, const juce::String&)
{
    // Built afresh on each call: addCommandItem takes an item's text, tick and enabled state from
    // getCommandInfo, so the menu shows the state at that moment.
    juce::PopupMenu menu;

    switch (menuIndex)
    {
        case 0:
            menu.addCommandItem (&commandManager, alwaysOnTop);
            menu.addSeparator();
            menu.addCommandItem (&commandManager, audioSettings);
            menu.addSeparator();
            menu.addCommandItem (&commandManager, close);
            break;

        case 1:
        {
            menu.addCommandItem (&commandManager, factoryDefaults);
            menu.addSeparator();

            juce::PopupMenu rates;
            // The reverse of rateOf: index 4 gives command 9, rate176400.
            for (int index = 0; index < (int) offeredSampleRates.size(); ++index)
                rates.addCommandItem (&commandManager, rate44100 + index);

            menu.addSubMenu ("Sample rate", rates);
            break;
        }

        case 2:
            menu.addCommandItem (&commandManager, loopback);
            menu.addCommandItem (&commandManager, loopbackReset);
            break;

        case 3:
            menu.addCommandItem (&commandManager, about);
            break;

        // An unknown index gives an empty menu.
        default:
            break;
    }

    return menu;
}
