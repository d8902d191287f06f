#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PanelRuntime;

/** The panel's menus and keys as commands: the menu bar is built from them, and the window's keys
    reach them through the command manager's key mappings. */
class PanelCommands : public juce::ApplicationCommandTarget,
                      public juce::MenuBarModel
{
public:
    /** Every command, without gaps: the rates in the offered rates' order, the openers in the bar's. */
    enum Command : juce::CommandID
    {
        alwaysOnTop = 1,
        audioSettings,
        close,
        factoryDefaults,
        rate44100,
        rate48000,
        rate88200,
        rate96000,
        rate176400,
        rate192000,
        loopback,
        loopbackReset,
        about,
        /** Open a menu of the bar from the keyboard: Alt with the menu's first letter, or F10 for the first. */
        showFileMenu,
        showConfigMenu,
        showPatchWeaveMenu,
        showHelpMenu
    };

    /** What the panel does for a command beyond the runtime's gestures. */
    struct Actions
    {
        std::function<void()> factoryDefaults;
        /** Opens the loopback dialog. */
        std::function<void()> showLoopback;
        std::function<void()> showAbout;
        /** Opens the menu bar's menu of this index, as a click on its name does. */
        std::function<void (int menuIndex)> showMenu;
    };

    /** panel: the component the menus belong to; its window is the one kept on top. */
    PanelCommands (PanelRuntime&, juce::Component& panel, Actions);
    ~PanelCommands() override;

    juce::ApplicationCommandManager& manager() { return commandManager; }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>&) override;
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform (const InvocationInfo&) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int menuIndex, const juce::String& menuName) override;
    /** Chosen items are performed as commands. */
    void menuItemSelected (int, int) override {}

private:
    PanelRuntime& runtime;
    juce::Component& panel;
    const Actions actions;
    juce::ApplicationCommandManager commandManager;
};
