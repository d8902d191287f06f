#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
/** One menu entry as text: "menu | id | text | flags", so that a mismatch reads as a table row. */
std::vector<std::string> describeMenu (MainComponent& p, int menuIndex)
{
    const auto menuName = p.getMenuBarNames()[menuIndex];
    const auto menu = p.getMenuForIndex (menuIndex, menuName);
    std::vector<std::string> rows;

    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
    {
        const auto& item = items.getItem();
        juce::String row = menuName + " | " + juce::String (item.itemID) + " | " + item.text + " |";

        if (item.isSeparator)
            row << " separator";
        if (item.isEnabled)
            row << " enabled";
        if (item.isTicked)
            row << " ticked";
        if (item.subMenu != nullptr)
            row << " submenu";
        if (item.shortcutKeyDescription.isNotEmpty() || item.image != nullptr || item.colour != juce::Colour())
            row << " decorated";

        rows.push_back (row.toStdString());
    }

    return rows;
}

std::set<int> tickedIds (MainComponent& p, int menuIndex)
{
    std::set<int> ticked;
    const auto menu = p.getMenuForIndex (menuIndex, {});

    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().isTicked)
            ticked.insert (items.getItem().itemID);

    return ticked;
}

bool isEnabled (MainComponent& p, int menuIndex, int itemId)
{
    const auto menu = p.getMenuForIndex (menuIndex, {});

    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == itemId)
            return items.getItem().isEnabled;

    ADD_FAILURE() << "no item " << itemId;
    return false;
}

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
    PanelMenuTest() : SimulatedPanelFixture (true) {}

    /** The panel as the content of a main window on the desktop, as the application shows it. */
    std::unique_ptr<juce::DocumentWindow> showInWindow (MainComponent& p)
    {
        auto window = std::make_unique<juce::DocumentWindow> ("Ostrel", juce::Colours::black, 0, true);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (&p, true);
        window->setTopLeftPosition (140, 90);
        window->setVisible (true);
        runFor (200);
        return window;
    }
};

TEST_F (PanelMenuTest, EveryItemWithItsIdTextEnabledStateAndTick)
{
    auto& p = restoredPanel();

    EXPECT_EQ (p.getMenuBarNames(), juce::StringArray ({ "File", "Config", "PatchWEAVE", "Help" }));

    std::vector<std::string> rows;
    for (int menu = fileMenu; menu <= helpMenu; ++menu)
        for (auto& row : describeMenu (p, menu))
            rows.push_back (row);

    const std::vector<std::string> expected {
        "File | 8192 | Always on top | enabled",
        "File | 0 |  | separator enabled",
        "File | 8193 | Audio Settings | enabled",
        "File | 0 |  | separator enabled",
        "File | 8194 | Close | enabled",
        "Config | 8195 | Factory Defaults | enabled",
        "Config | 0 |  | separator enabled",
        "Config | 0 | Sample rate | enabled submenu",
        "Config | 8448 | 44100  Hz | enabled",
        "Config | 8449 | 48000  Hz | enabled ticked",
        "Config | 8450 | 88200  Hz | enabled",
        "Config | 8451 | 96000  Hz | enabled",
        "Config | 8452 | 176400 Hz | enabled",
        "Config | 8453 | 192000 Hz | enabled",
        "PatchWEAVE | 8197 | Loopback | enabled",
        "PatchWEAVE | 9218 | Reset | enabled",
        "Help | 8198 | About | enabled",
    };
    EXPECT_EQ (rows, expected);
    EXPECT_EQ (p.getMenuForIndex (4, {}).getNumItems(), 0);
}

TEST_F (PanelMenuTest, TicksAndEnabledStatesFollowThePanelTheDialogAndTheRate)
{
    auto& p = panel();
    runNoting (500);
    EXPECT_EQ (p.builtLoopbackDialog().getLoopbackState(), -1) << "before the first restore";
    EXPECT_EQ (tickedIds (p, patchWeaveMenu), std::set<int> { 8197 });

    ASSERT_TRUE (waitForRestore());
    EXPECT_EQ (tickedIds (p, patchWeaveMenu), std::set<int> {});
    p.builtLoopbackDialog().setLoopbackState (0);
    EXPECT_EQ (tickedIds (p, patchWeaveMenu), std::set<int> { 8197 });

    simulator().audioService().hostSetRate (simulator().audioService().ostrelDevice(), 176400.0);
    EXPECT_EQ (tickedIds (p, configMenu), std::set<int> { 8452 });

    p.setEnabled (false);
    EXPECT_FALSE (isEnabled (p, patchWeaveMenu, 8197));
    EXPECT_FALSE (isEnabled (p, patchWeaveMenu, 9218));
    EXPECT_TRUE (isEnabled (p, helpMenu, 8198));
    EXPECT_TRUE (isEnabled (p, configMenu, 8195));

    ASSERT_TRUE (unplugAndWait());
    EXPECT_EQ (tickedIds (p, configMenu), std::set<int> {}) << "no rate to read";
}

TEST_F (PanelMenuTest, ASampleRateTheInterfaceRefusesShowsTheRateReadBack)
{
    struct Case
    {
        int item;
        const char* shown;
        double rate;
        int ticked;
    };

    const Case cases[] = {
        { 8448, "44.1 kHz", 44100.0, 8448 },
        { 8451, "96 kHz", 96000.0, 8451 },
        { 8452, "96 kHz", 96000.0, 8451 },
        { 8453, "96 kHz", 96000.0, 8451 },
        { 8449, "48 kHz", 48000.0, 8449 },
    };

    auto& p = restoredPanel();
    auto& service = simulator().audioService();
    const auto ostrel = service.ostrelDevice();
    service.acceptRates (ostrel, { 44100.0, 48000.0, 88200.0, 96000.0 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        p.menuItemSelected (c.item, configMenu);

        EXPECT_EQ (p.sampleRateLabel->getText(), c.shown);
        EXPECT_EQ (service.sampleRate (ostrel), c.rate);
        EXPECT_EQ (tickedIds (p, configMenu), std::set<int> { c.ticked });
        runNoting (100);
        EXPECT_EQ (p.sampleRateLabel->getText(), c.shown) << "after the host's change notice";
    }
}

TEST_F (PanelMenuTest, LoopbackTakesTheStateTheDeviceReportedShowsTheDialogAndSendsIt)
{
    auto& p = restoredPanel();
    ASSERT_EQ (p.builtLoopbackDialog().getLoopbackState(), 1);

    simulator().sendStatus (0, 0, 0);
    ASSERT_TRUE (runUntil ([&p] { return p.state.values().reported.loopback == 0; }, 1000));
    settle();
    forgetReports();

    const auto chosenAt = now();
    p.menuItemSelected (8197, patchWeaveMenu);
    const auto shownAt = now();

    EXPECT_EQ (p.builtLoopbackDialog().getLoopbackState(), 0);
    EXPECT_TRUE (p.loopbackDialogWindow->isVisible());
    EXPECT_EQ (tickedIds (p, patchWeaveMenu), std::set<int> { 8197 });

    runNoting (400);
    expectOneReportAfter (chosenAt, shownAt, controlBytes (0, 0, 0));
}

TEST_F (PanelMenuTest, ResetSelectsTheVirtualPairAndSendsOnlyWhenThatChangesTheState)
{
    auto& p = restoredPanel();

    for (const int before : { 1, 0 })
    {
        SCOPED_TRACE (before);
        p.builtLoopbackDialog().setLoopbackState (before);
        settle();
        forgetReports();

        const auto chosenAt = now();
        p.menuItemSelected (9218, patchWeaveMenu);
        runNoting (400);

        EXPECT_EQ (p.builtLoopbackDialog().getLoopbackState(), 1);

        if (before == 1)
            EXPECT_TRUE (controlReports().empty());
        else
            expectOneReportAfter (chosenAt, controlBytes (0, 0, 1));
    }
}

TEST_F (PanelMenuTest, AlwaysOnTopChosenTwiceReturnsTheWindowToNormalWithTheTickFollowing)
{
    auto& p = restoredPanel();
    EXPECT_EQ (tickedIds (p, fileMenu), std::set<int> {}) << "without a window";

    auto window = showInWindow (p);

    for (const bool onTop : { true, false })
    {
        p.menuItemSelected (8192, fileMenu);
        runFor (50);

        EXPECT_EQ (window->isAlwaysOnTop(), onTop);
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_EQ (tickedIds (p, fileMenu), onTop ? std::set<int> { 8192 } : std::set<int> {});
    }
}

TEST_F (PanelMenuTest, AboutOpensModally50PixelsBelowThePanelsCornerWhereverItWasBefore)
{
    auto& p = restoredPanel();
    auto window = showInWindow (p);
    auto& about = p.builtAboutWindow();
    about.setTopLeftPosition (500, 20);

    /** Notes where the About window is once it runs modally, then ends its modal state. */
    struct Watcher : juce::Timer
    {
        explicit Watcher (juce::Component& w) : watched (w) {}

        void timerCallback() override
        {
            if (! watched.isCurrentlyModal() && ++ticks < 150)
                return;

            wasModal = watched.isCurrentlyModal();
            shownAt = watched.getScreenPosition();
            stopTimer();
            watched.exitModalState (0);
        }

        juce::Component& watched;
        int ticks = 0;
        bool wasModal = false;
        juce::Point<int> shownAt;
    } watcher (about);

    watcher.startTimer (20);
    p.menuItemSelected (8198, helpMenu);

    EXPECT_TRUE (watcher.wasModal);
    EXPECT_EQ (watcher.shownAt, p.getScreenPosition() + juce::Point<int> (0, 50));
    EXPECT_FALSE (about.isResizable());
    EXPECT_FALSE (about.isVisible()) << "hidden once its modal state ends";
}
} // namespace
