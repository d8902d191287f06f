/*
 * Checks the menu bar's entries, shortcuts, ticks and enabled states, and what the commands behind
 * them do. Each check asks the menu model for a fresh menu and flattens it to text rows or ids, so
 * it sees the state of that moment. Commands are invoked synchronously through the command
 * manager, after which the tests read the dialogs, the simulated audio service or the reports the
 * simulated device received. Tests that count reports first let earlier ones pass and forget them,
 * so that what remains belongs to the chosen command.
 */
#include "support/SimulatedPanelFixture.h"
#include "widgets/AboutWindow.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/** One menu entry as text: "menu | id | text | flags", so that a mismatch reads as a table row. */
std::vector<std::string> describeMenu (juce::MenuBarModel& menus, int menuIndex)
{
    const auto menuName = menus.getMenuBarNames()[menuIndex];
    const auto menu = menus.getMenuForIndex (menuIndex, menuName);
    std::vector<std::string> rows;

    // The second argument makes the iterator descend into submenus. The entries of a submenu
    // therefore follow their parent directly, and their rows still carry the name of the top menu,
    // as the sample rates do under "Config".
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
    {
        const auto& item = items.getItem();
        juce::String row = menuName + " | " + juce::String (item.itemID) + " | " + item.text + " |";

        // The flags are appended in a fixed order, which the expected rows have to follow: an item
        // that is enabled and ticked ends in "enabled ticked", never the other way round.
        if (item.isSeparator)
            row << " separator";
        if (item.isEnabled)
            row << " enabled";
        if (item.isTicked)
            row << " ticked";
        if (item.subMenu != nullptr)
            row << " submenu";
        // The expected table has no row with this word, so a shortcut text, image or colour that
        // finds its way onto an item shows up as a mismatch.
        if (item.shortcutKeyDescription.isNotEmpty() || item.image != nullptr || item.colour != juce::Colour())
            row << " decorated";

        rows.push_back (row.toStdString());
    }

    return rows;
}

// Collects ids from submenus too, so a ticked sample rate is found under the Config menu. The
// menu's name is passed empty, which leaves the index alone to select the menu.
std::set<int> tickedIds (juce::MenuBarModel& menus, int menuIndex)
{
    std::set<int> ticked;
    const auto menu = menus.getMenuForIndex (menuIndex, {});

    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().isTicked)
            ticked.insert (items.getItem().itemID);

    return ticked;
}

// The first item with the id decides. A missing item is recorded as a failure besides returning
// false, because a caller that expects false would otherwise pass without the item being there.
bool isEnabled (juce::MenuBarModel& menus, int menuIndex, int itemId)
{
    const auto menu = menus.getMenuForIndex (menuIndex, {});

    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == itemId)
            return items.getItem().isEnabled;

    ADD_FAILURE() << "no item " << itemId;
    return false;
}

// These values are passed as menu indexes and must follow the order of the bar's names, File,
// Config, PatchWEAVE, Help, from 0 to 3. The table test also loops from the first to the last, so
// a new menu belongs here at its own position.
enum : int
{
    fileMenu,
    configMenu,
    patchWeaveMenu,
    helpMenu
};

class PanelMenuTest : public SimulatedPanelFixture
{
protected:
    // The argument starts the fixture with the interface plugged in, so these tests can wait for
    // the restore without calling plug() first.
    PanelMenuTest() : SimulatedPanelFixture (true) {}

    /** The panel as the content of a main window on the desktop, as the application shows it. */
    std::unique_ptr<juce::DocumentWindow> showInWindow (MainComponent& p)
    {
        auto window = std::make_unique<juce::DocumentWindow> ("Ostrel", juce::Colours::black, 0, true);
        window->setUsingNativeTitleBar (true);
        // The window does not own the panel, so destroying the window leaves the panel to the
        // fixture. The second argument makes the window take the panel's size.
        window->setContentNonOwned (&p, true);
        window->setTopLeftPosition (140, 90);
        window->setVisible (true);
        // Lets the message loop run, so that the window system can act on the new window before a
        // test asks for its position or state.
        runFor (200);
        return window;
    }

    /** The model of the panel's menu bar. */
    juce::MenuBarModel& menus() { return *control<juce::MenuBarComponent> ("menuBar").getModel(); }

    /** Chooses a menu's item, as a click on it does once its menu has closed. */
    void choose (PanelCommands::Command command) { panel().commandManager().invokeDirectly (command, false); }
};

TEST_F (PanelMenuTest, EveryItemWithItsIdTextEnabledStateAndTick)
{
    restoredPanel();

    EXPECT_EQ (menus().getMenuBarNames(), juce::StringArray ({ "File", "Config", "PatchWEAVE", "Help" }));

    std::vector<std::string> rows;
    for (int menu = fileMenu; menu <= helpMenu; ++menu)
        for (auto& row : describeMenu (menus(), menu))
            rows.push_back (row);

    // The ids come from the command constants, so renumbering the commands does not break the
    // table. Separators and the submenu's parent have the id 0, and the empty text of a separator
    // leaves two spaces between its bars.
    const auto row = [] (const char* menu, int command, const char* rest) { return std::string (menu) + " | " + std::to_string (command) + " | " + rest; };
    const std::vector<std::string> expected {
        row ("File", PanelCommands::alwaysOnTop, "Always on top | enabled"),
        "File | 0 |  | separator enabled",
        row ("File", PanelCommands::audioSettings, "Audio Settings | enabled"),
        "File | 0 |  | separator enabled",
        row ("File", PanelCommands::close, "Close | enabled"),
        row ("Config", PanelCommands::factoryDefaults, "Factory Defaults | enabled"),
        "Config | 0 |  | separator enabled",
        "Config | 0 | Sample rate | enabled submenu",
        row ("Config", PanelCommands::rate44100, "44100  Hz | enabled"),
        row ("Config", PanelCommands::rate48000, "48000  Hz | enabled ticked"),
        row ("Config", PanelCommands::rate88200, "88200  Hz | enabled"),
        row ("Config", PanelCommands::rate96000, "96000  Hz | enabled"),
        row ("Config", PanelCommands::rate176400, "176400 Hz | enabled"),
        row ("Config", PanelCommands::rate192000, "192000 Hz | enabled"),
        row ("PatchWEAVE", PanelCommands::loopback, "Loopback | enabled"),
        row ("PatchWEAVE", PanelCommands::loopbackReset, "Reset | enabled"),
        row ("Help", PanelCommands::about, "About | enabled"),
    };
    EXPECT_EQ (rows, expected);
    // An index just past Help must give an empty menu.
    EXPECT_EQ (menus().getMenuForIndex (4, {}).getNumItems(), 0);
}

TEST_F (PanelMenuTest, TheKeysALinuxUserExpects)
{
    auto& keys = *panel().commandManager().getKeyMappings();
    const auto keysOf = [&keys] (PanelCommands::Command command) { return keys.getKeyPressesAssignedToCommand (command); };

    // The arrays are compared in order, so Ctrl+Q has to be assigned before Ctrl+W. The text
    // character of 0 keeps the typed character out of the comparison.
    EXPECT_EQ (keysOf (PanelCommands::close),
               (juce::Array<juce::KeyPress> { juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0),
                                              juce::KeyPress ('w', juce::ModifierKeys::ctrlModifier, 0) }));
    EXPECT_EQ (keysOf (PanelCommands::about), juce::Array<juce::KeyPress> { juce::KeyPress (juce::KeyPress::F1Key) });

    // Commands that change the device or the window have to be chosen from the menu: a default key
    // assigned to one of these makes the test fail.
    for (auto command : { PanelCommands::alwaysOnTop, PanelCommands::audioSettings, PanelCommands::factoryDefaults,
                          PanelCommands::rate48000, PanelCommands::loopback, PanelCommands::loopbackReset })
        EXPECT_TRUE (keysOf (command).isEmpty()) << command;
    // Each menu of the bar opens with Alt and its first letter, the first also with F10.
    const auto alt = [] (char letter) { return juce::KeyPress (letter, juce::ModifierKeys::altModifier, 0); };
    EXPECT_EQ (keysOf (PanelCommands::showFileMenu), (juce::Array<juce::KeyPress> { alt ('f'), juce::KeyPress (juce::KeyPress::F10Key) }));
    EXPECT_EQ (keysOf (PanelCommands::showConfigMenu), juce::Array<juce::KeyPress> { alt ('c') });
    EXPECT_EQ (keysOf (PanelCommands::showPatchWeaveMenu), juce::Array<juce::KeyPress> { alt ('p') });
    EXPECT_EQ (keysOf (PanelCommands::showHelpMenu), juce::Array<juce::KeyPress> { alt ('h') });
}

TEST_F (PanelMenuTest, TicksAndEnabledStatesFollowThePanelTheDialogAndTheRate)
{
    // panel() is used here instead of restoredPanel(), because the first checks need the time
    // before the restore. After 500 ms the restore is still pending.
    auto& p = panel();
    runNoting (500);
    EXPECT_EQ (p.builtLoopbackDialog().loopback(), Loopback::none) << "before the first restore";
    EXPECT_EQ (tickedIds (menus(), patchWeaveMenu), std::set<int> { PanelCommands::loopback });

    ASSERT_TRUE (waitForRestore());
    // The item is ticked whenever the selection is not the virtual pair: none ticks it before the
    // restore, the restored virtual pair clears it, and the hardware pair ticks it again.
    EXPECT_EQ (tickedIds (menus(), patchWeaveMenu), std::set<int> {});
    p.builtLoopbackDialog().setLoopback (Loopback::hardwarePair);
    EXPECT_EQ (tickedIds (menus(), patchWeaveMenu), std::set<int> { PanelCommands::loopback });

    // The host tells its change a moment later, as PipeWire does from its own thread.
    simulator().audio().hostSetRate (simulator().audio().ostrelDevice(), 176400.0);
    EXPECT_TRUE (runUntil ([&] { return tickedIds (menus(), configMenu) == std::set<int> { PanelCommands::rate176400 }; }, 1000));

    // Disabling the panel must reach the PatchWEAVE items but leave About and Factory Defaults
    // usable.
    p.setEnabled (false);
    EXPECT_FALSE (isEnabled (menus(), patchWeaveMenu, PanelCommands::loopback));
    EXPECT_FALSE (isEnabled (menus(), patchWeaveMenu, PanelCommands::loopbackReset));
    EXPECT_TRUE (isEnabled (menus(), helpMenu, PanelCommands::about));
    EXPECT_TRUE (isEnabled (menus(), configMenu, PanelCommands::factoryDefaults));

    ASSERT_TRUE (unplugAndWait());
    EXPECT_EQ (tickedIds (menus(), configMenu), std::set<int> {}) << "no rate to read";
}

TEST_F (PanelMenuTest, ASampleRateTheInterfaceRefusesShowsTheRateReadBack)
{
    struct Case
    {
        PanelCommands::Command item;
        const char* shown;
        double rate;
        int ticked;
    };

    // The order matters, since a refused rate leaves the one before it in place. After 96000 is
    // accepted, 176400 and 192000 are refused, so both rows expect 96 kHz and the tick at 96000;
    // 48000 then shows that a change still works after refusals.
    const Case cases[] = {
        { PanelCommands::rate44100, "44.1 kHz", 44100.0, PanelCommands::rate44100 },
        { PanelCommands::rate96000, "96 kHz", 96000.0, PanelCommands::rate96000 },
        { PanelCommands::rate176400, "96 kHz", 96000.0, PanelCommands::rate96000 },
        { PanelCommands::rate192000, "96 kHz", 96000.0, PanelCommands::rate96000 },
        { PanelCommands::rate48000, "48 kHz", 48000.0, PanelCommands::rate48000 },
    };

    restoredPanel();
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();
    service.acceptRates (ostrel, { 44100.0, 48000.0, 88200.0, 96000.0 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        choose (c.item);

        // Read before the message loop runs again, so the label must already show the rate by the
        // time the command returns. The tick may follow later and is waited for.
        EXPECT_EQ (label ("sampleRate").getText(), c.shown) << "at once";
        EXPECT_EQ (service.values (ostrel)->sampleRate, c.rate);
        EXPECT_TRUE (runUntil ([&] { return tickedIds (menus(), configMenu) == std::set<int> { c.ticked }; }, 1000));
        // Leaves time for the host's change notice to arrive, which must not put the refused rate
        // or any other text into the label.
        runNoting (100);
        EXPECT_EQ (label ("sampleRate").getText(), c.shown) << "after the host's change notice";
    }
}

TEST_F (PanelMenuTest, LoopbackTakesTheStateTheDeviceReportedShowsTheDialogAndSendsIt)
{
    auto& p = restoredPanel();
    // The dialog has to start from the other pair, otherwise taking over the device's hardware
    // pair would change nothing that could be seen.
    ASSERT_EQ (p.builtLoopbackDialog().loopback(), Loopback::virtualPair);

    simulator().device().sendStatus ({ InputSource::line, false, Loopback::hardwarePair });
    // The status needs time to arrive. Choosing the item before it is in the reported state would
    // test the old value.
    ASSERT_TRUE (runUntil ([this] { return runtime().state().values().reported.loopback == Loopback::hardwarePair; }, 1000));
    settle();
    forgetReports();

    // The times on both sides of the synchronous call enclose the moment at which the command
    // started the report's delay, which gives the report's timing a lower and an upper reference.
    const auto chosenAt = now();
    choose (PanelCommands::loopback);
    const auto shownAt = now();

    EXPECT_EQ (p.builtLoopbackDialog().loopback(), Loopback::hardwarePair);
    EXPECT_TRUE (p.builtLoopbackDialog().isShowing());
    EXPECT_EQ (tickedIds (menus(), patchWeaveMenu), std::set<int> { PanelCommands::loopback });

    runNoting (400);
    // The bytes stand for input, phantom power and loopback in this order: line is 0, off is 0 and
    // the hardware pair is 0.
    expectOneReportAfter (chosenAt, shownAt, controlBytes (0, 0, 0));
}

TEST_F (PanelMenuTest, ResetSelectsTheVirtualPairAndSendsOnlyWhenThatChangesTheState)
{
    auto& p = restoredPanel();

    for (const auto before : { Loopback::virtualPair, Loopback::hardwarePair })
    {
        SCOPED_TRACE (codeOf (before));
        // Setting the loopback sends a report of its own. It has to be gone before the command is
        // chosen, or it would be counted as the reset's.
        p.builtLoopbackDialog().setLoopback (before);
        settle();
        forgetReports();

        const auto chosenAt = now();
        choose (PanelCommands::loopbackReset);
        runNoting (400);

        EXPECT_EQ (p.builtLoopbackDialog().loopback(), Loopback::virtualPair);

        // From the virtual pair the reset changes nothing and must stay silent. From the hardware
        // pair it sends one report, with loopback code 1 for the virtual pair. The 400 ms before
        // this are long enough for a delayed report to turn up.
        if (before == Loopback::virtualPair)
            EXPECT_TRUE (controlReports().empty());
        else
            expectOneReportAfter (chosenAt, controlBytes (0, 0, 1));
    }
}

TEST_F (PanelMenuTest, AlwaysOnTopChosenTwiceReturnsTheWindowToNormalWithTheTickFollowing)
{
    auto& p = restoredPanel();
    EXPECT_EQ (tickedIds (menus(), fileMenu), std::set<int> {}) << "without a window";

    auto window = showInWindow (p);

    // The first choice must switch the state on and the second off. The window must still be on
    // the desktop after each of them.
    for (const bool onTop : { true, false })
    {
        choose (PanelCommands::alwaysOnTop);
        runFor (50);

        EXPECT_EQ (window->isAlwaysOnTop(), onTop);
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_EQ (tickedIds (menus(), fileMenu), onTop ? std::set<int> { PanelCommands::alwaysOnTop } : std::set<int> {});
    }
}

TEST_F (PanelMenuTest, AboutOpensModally50PixelsBelowThePanelsCornerWhereverItWasBefore)
{
    auto& p = restoredPanel();
    auto window = showInWindow (p);
    auto& about = p.builtAboutWindow();
    // Puts the window somewhere else first, so that the expected position cannot be there by
    // chance.
    about.setTopLeftPosition (500, 20);

    /** Notes where the About window is once it runs modally, then ends its modal state. */
    struct Watcher : juce::Timer
    {
        explicit Watcher (juce::Component& w) : watched (w) {}

        void timerCallback() override
        {
            // Waits until the window is modal, but for at most 150 ticks of 20 ms, about 3
            // seconds. After that it goes on with wasModal false, so the test fails on its
            // expectation.
            if (! watched.isCurrentlyModal() && ++ticks < 150)
                return;

            wasModal = watched.isCurrentlyModal();
            shownAt = watched.getScreenPosition();
            stopTimer();
            // Position and modal state are noted before this call, since it hides the window and
            // lets the blocked command return.
            watched.exitModalState (0);
        }

        juce::Component& watched;
        int ticks = 0;
        bool wasModal = false;
        juce::Point<int> shownAt;
    } watcher (about);

    // The timer has to run before the command is chosen: choose() does not return until the modal
    // state has ended, and it is the watcher that ends it.
    watcher.startTimer (20);
    choose (PanelCommands::about);

    EXPECT_TRUE (watcher.wasModal);
    // Measured from the panel's own corner on the screen, which lies below the title bar, and not
    // from the corner of the main window.
    EXPECT_EQ (watcher.shownAt, p.getScreenPosition() + juce::Point<int> (0, 50));
    EXPECT_FALSE (about.isResizable());
    EXPECT_FALSE (about.isVisible()) << "hidden once its modal state ends";

    // Which interface the panel works, where two identical ones could be plugged in.
    const auto* content = dynamic_cast<AboutWindow*> (about.getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getInterfaceText(), "USB port 1-1");
}
} // namespace
