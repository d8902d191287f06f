#include "panel/PanelCommands.h"

#include "panel/AudioSettingsLauncher.h"
#include "runtime/PanelRuntime.h"

#include <iterator>

namespace
{
struct MenuRate
{
    PanelCommands::Command command;
    double hertz;
    const char* text;
};

constexpr MenuRate menuRates[] = { { PanelCommands::rate44100, 44100.0, "44100  Hz" },   { PanelCommands::rate48000, 48000.0, "48000  Hz" },
                                   { PanelCommands::rate88200, 88200.0, "88200  Hz" },   { PanelCommands::rate96000, 96000.0, "96000  Hz" },
                                   { PanelCommands::rate176400, 176400.0, "176400 Hz" }, { PanelCommands::rate192000, 192000.0, "192000 Hz" } };

const MenuRate* rateOf (juce::CommandID command)
{
    for (const auto& rate : menuRates)
        if (rate.command == command)
            return &rate;

    return nullptr;
}

constexpr PanelCommands::Command menuOpeners[] = { PanelCommands::showFileMenu, PanelCommands::showConfigMenu,
                                                   PanelCommands::showPatchWeaveMenu, PanelCommands::showHelpMenu };

/** The index in the menu bar of the menu a command opens, or -1. */
int menuOpenedBy (juce::CommandID command)
{
    for (int index = 0; index < (int) std::size (menuOpeners); ++index)
        if (menuOpeners[index] == command)
            return index;

    return -1;
}
} // namespace

PanelCommands::PanelCommands (PanelRuntime& runtimeToUse, juce::Component& panelToServe, Actions actionsToTake)
    : runtime (runtimeToUse), panel (panelToServe), actions (std::move (actionsToTake))
{
    commandManager.registerAllCommandsForTarget (this);
    commandManager.setFirstCommandTarget (this);
    setApplicationCommandManagerToWatch (&commandManager);
}

PanelCommands::~PanelCommands()
{
    setApplicationCommandManagerToWatch (nullptr);
    commandManager.setFirstCommandTarget (nullptr);
}

void PanelCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ alwaysOnTop, audioSettings, close, factoryDefaults, rate44100, rate48000, rate88200, rate96000,
                         rate176400, rate192000, loopback, loopbackReset, about });
    commands.addArray (menuOpeners, (int) std::size (menuOpeners));
}

void PanelCommands::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info)
{
    if (const auto* rate = rateOf (command))
    {
        info.setInfo (rate->text, "Runs the interface at this rate", "Config", 0);
        info.setTicked (runtime.hostSampleRate() == rate->hertz);
        return;
    }

    if (const auto menu = menuOpenedBy (command); menu >= 0)
    {
        // The menu's first letter is its mnemonic, as a desktop's menu bar has it; the names'
        // first letters differ.
        const auto name = getMenuBarNames()[menu];
        info.setInfo (name + " menu", "Opens the " + name + " menu", "Menus", 0);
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
    if (const auto* rate = rateOf (invocation.commandID))
    {
        runtime.chooseSampleRate (rate->hertz);
    }
    else if (const auto menu = menuOpenedBy (invocation.commandID); menu >= 0)
    {
        actions.showMenu (menu);
        return true;
    }
    else
    {
        switch (invocation.commandID)
        {
            case alwaysOnTop:
                if (auto* window = panel.getTopLevelComponent(); window != &panel)
                    window->setAlwaysOnTop (! window->isAlwaysOnTop());
                break;

            case audioSettings:
                audioSettingsLauncher::open();
                break;

            case close:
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
                return false;
        }
    }

    // Ticks and enabled states are read again when a menu next opens.
    commandManager.commandStatusChanged();
    return true;
}

juce::StringArray PanelCommands::getMenuBarNames()
{
    return { "File", "Config", "PatchWEAVE", "Help" };
}

juce::PopupMenu PanelCommands::getMenuForIndex (int menuIndex, const juce::String&)
{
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
            for (const auto& rate : menuRates)
                rates.addCommandItem (&commandManager, rate.command);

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

        default:
            break;
    }

    return menu;
}
