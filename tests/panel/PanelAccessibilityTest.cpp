/*
 * Checks the panel as assistive technology meets it, through the accessibility handlers that JUCE
 * gives its components. The fixture puts the restored panel into a real window first, since there
 * are no handlers without one. Names, roles, values and states are compared as one-line rows from
 * describe, while presses, toggles and new values are invoked through the handlers and followed
 * into the panel's state, its control reports and the simulated sound card. The notes, both
 * dialogs and the menu bar are covered as well.
 */
#include "support/SimulatedPanelFixture.h"
#include "widgets/AboutWindow.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
/** What assistive technology reads of a control, as one line: "role | title | value | flags", where
    "keys" says that the control takes the keyboard focus. */
std::string describe (juce::Component& control)
{
    auto* handler = control.getAccessibilityHandler();

    if (handler == nullptr)
        return "no handler";

    const std::pair<juce::AccessibilityRole, const char*> roles[] = {
        { juce::AccessibilityRole::button, "button" },       { juce::AccessibilityRole::toggleButton, "toggle" },
        { juce::AccessibilityRole::radioButton, "radio" },   { juce::AccessibilityRole::slider, "slider" },
        { juce::AccessibilityRole::staticText, "text" },     { juce::AccessibilityRole::hyperlink, "link" },
    };
    // Stays for a role missing from the table, so a row beginning with "other" means that the
    // control has an unexpected role and not that it lacks a handler.
    const char* role = "other";

    for (const auto& [r, name] : roles)
        if (r == handler->getRole())
            role = name;

    const auto state = handler->getCurrentState();
    // The bar after the title is written even when no value follows. A button without a value
    // interface therefore reads "radio | Input LINE | | checked | keys", while a fader reads
    // "slider | Output left | -12 dB | keys".
    juce::String row = juce::String (role) + " | " + handler->getTitle() + " |";

    if (auto* value = handler->getValueInterface())
        row << " " << value->getCurrentValueAsString();

    if (state.isCheckable())
        row << (state.isChecked() ? " | checked" : " | unchecked");

    if (control.getWantsKeyboardFocus())
        row << " | keys";

    // Only the lack of a description is written. An expected row without this flag therefore also
    // requires the control to have one, though its wording is not compared.
    if (handler->getDescription().isEmpty())
        row << " | no description";

    return row.toStdString();
}

class PanelAccessibilityTest : public SimulatedPanelFixture
{
protected:
    PanelAccessibilityTest() : SimulatedPanelFixture (true) {}

    /** JUCE makes a control's handler only once the control is in a window on the desktop. */
    void show()
    {
        window = std::make_unique<juce::DocumentWindow> ("Ostrel", juce::Colours::black, 0, true);
        window->setUsingNativeTitleBar (true);
        // The window shows the panel but does not own it; the second argument makes the window
        // take the panel's size.
        window->setContentNonOwned (&restoredPanel(), true);
        window->setVisible (true);
        runFor (100);
    }

    void TearDown() override
    {
        // Detaches the panel while both it and the window still exist. The window is null if the
        // test ended before show() made it.
        if (window != nullptr)
            window->clearContentComponent();
    }

    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (PanelAccessibilityTest, EveryControlAndReadOutSaysWhatItIsInThePanelsWords)
{
    show();
    // Two different levels tell the faders apart: a left and a right that were swapped would show
    // up, and the pair's fader is expected to read the right side's -21 dB.
    runtime().state().change ([] (PanelValues& v) { v.volumes = { -12.0, -21.0 }; });

    const std::vector<std::pair<const char*, std::string>> expected {
        { "line", "radio | Input LINE | | checked | keys" },
        { "mic", "radio | Input MIC | | unchecked | keys" },
        { "hiz", "radio | Input HI-Z | | unchecked | keys" },
        { "micHiz", "radio | Input MIC/HI-Z | | unchecked | keys" },
        { "phantom", "toggle | +48V phantom power | | unchecked | keys" },
        { "faderLeft", "slider | Output left | -12 dB | keys" },
        { "faderPair", "slider | Output left and right | -21 dB | keys" },
        { "faderRight", "slider | Output right | -21 dB | keys" },
        { "mute", "toggle | Mute | | unchecked | keys" },
        { "readOutLeft", "text | Output left level | -12 dB" },
        { "readOutRight", "text | Output right level | -21 dB" },
        { "sampleRate", "text | Sample rate | 48 kHz" },
    };

    for (const auto& [id, row] : expected)
        EXPECT_EQ (describe (control<juce::Component> (id)), row) << id;
}

TEST_F (PanelAccessibilityTest, TheInputsCheckedStateIsWhatTheInterfaceReports)
{
    show();
    const auto checked = [this] (const char* id) { return button (id).getAccessibilityHandler()->getCurrentState().isChecked(); };

    // The two reports differ in both input and phantom power, so each state is seen to go on and
    // then off again. No button is clicked: the change comes from the device alone.
    simulator().device().sendStatus ({ InputSource::mic, true, Loopback::virtualPair });
    ASSERT_TRUE (runUntil ([&] { return checked ("mic"); }, 2000)) << "MIC after the interface reports it";
    EXPECT_FALSE (checked ("line"));
    EXPECT_TRUE (checked ("phantom"));

    simulator().device().sendStatus ({ InputSource::line, false, Loopback::virtualPair });
    ASSERT_TRUE (runUntil ([&] { return checked ("line"); }, 2000)) << "LINE after the interface reports it";
    EXPECT_FALSE (checked ("mic"));
    EXPECT_FALSE (checked ("phantom"));
}

TEST_F (PanelAccessibilityTest, PressingAButtonIsItsClickAndSettingAFaderIsItsMove)
{
    show();
    // The restore inside show() may have sent reports of its own; they must not count towards the
    // single one expected from the press.
    forgetReports();

    // The press goes through the click's rules and timers: one report, a 100 ms timer later.
    const auto pressedAt = now();
    // invoke returns false when the control offers no such action, so this also checks that the
    // button can be pressed at all.
    ASSERT_TRUE (button ("mic").getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    runNoting (400);
    expectOneReportAfter (pressedAt, controlBytes (1, 0, 1));

    // +48V's toggle is its click too: allowed with MIC, so on.
    ASSERT_TRUE (button ("phantom").getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::toggle));
    ASSERT_TRUE (runUntil ([this] { return runtime().state().values().phantomPower; }, 1000));

    const auto setValue = [this] (const char* id, double decibels)
    {
        control<juce::Component> (id).getAccessibilityHandler()->getValueInterface()->setValue (decibels);
    };

    setValue ("faderLeft", -21.0);
    ASSERT_TRUE (runUntil ([this] { return runtime().state().values().volumes[0] == -21.0; }, 1000));
    // The -12 dB is the level from the restore. Only the pair's fader, tried next, may move both
    // sides.
    EXPECT_EQ (runtime().state().values().volumes[1], -12.0) << "the right output moved with the left";

    setValue ("faderPair", -30.0);
    ASSERT_TRUE (runUntil ([this] { return runtime().state().values().volumes == std::array<double, 2> { -30.0, -30.0 }; }, 1000));
}

TEST_F (PanelAccessibilityTest, TheNotesAreTextThatSaysTheirMessage)
{
    show();
    auto& note = control<juce::Component> ("accessNote");
    // Shown by hand, so the note's text can be checked without bringing about the condition that
    // it reports.
    note.setVisible (true);
    auto* handler = note.getAccessibilityHandler();

    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_TRUE (handler->getTitle().startsWith ("The Ostrel is connected, but this user may not use it.")) << handler->getTitle();
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), handler->getTitle());
}

TEST_F (PanelAccessibilityTest, TheProfileNoteIsAButtonAndTheLastKeyboardStopWhileItOffersTheSwitch)
{
    show();
    auto& note = control<PanelNote> ("profileNote");
    auto& card = simulator().audio();
    // Asks for the keyboard order afresh on each call, because the note joins or leaves it as it
    // is shown or hidden.
    const auto traversed = [this]
    { return panel().createKeyboardFocusTraverser()->getAllComponents (&panel()); };
    const auto hidden = traversed();
    EXPECT_EQ (std::count (hidden.begin(), hidden.end(), &note), 0) << "hidden, the note is no stop";

    const auto offer = [&]
    {
        card.hostSetProfile (0); // switched off in the sound settings
        ASSERT_TRUE (runUntil ([&] { return note.isVisible(); }, 2000));
    };
    // The profile is looked at once and without waiting, so the press or key has to have switched
    // the card by the time it returns; only the note's disappearance is given time.
    const auto switched = [&] { return card.cards().at (0).activeProfile == 1 && runUntil ([&] { return ! note.isVisible(); }, 2000); };

    offer();
    // Two separators stand together because the note has no value, and the missing description is
    // part of the expected row.
    EXPECT_EQ (describe (note), "button | The Ostrel is connected, but its sound is switched off. Click here to switch it to "
                                "\"Analog Stereo Duplex\". | | keys | no description");
    EXPECT_EQ (traversed().back(), &note) << "after every control";
    ASSERT_TRUE (note.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (switched());

    // The keys press it as the click does, and as Space and Enter press a button; others pass.
    for (const auto key : { juce::KeyPress::spaceKey, juce::KeyPress::returnKey })
    {
        offer();
        // A false result lets the key go on to other components. Neither a plain letter nor Space
        // or Enter held with Ctrl may switch the profile, which the next check confirms is still
        // 0.
        EXPECT_FALSE (note.keyPressed (juce::KeyPress ('a')));
        EXPECT_FALSE (note.keyPressed (juce::KeyPress (key, juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_EQ (card.cards().at (0).activeProfile, 0);
        EXPECT_TRUE (note.keyPressed (juce::KeyPress (key)));
        EXPECT_TRUE (switched()) << key;
    }

    // A note that only tells is text again, and no stop.
    note.setOnClick (nullptr);
    // The last successful switch has hidden the note, so it is shown again by hand. With no click
    // handler it has to change its role and drop out of the keyboard order by itself.
    note.setVisible (true);
    EXPECT_EQ (describe (note).substr (0, 7), "text | ");
    EXPECT_FALSE (note.getWantsKeyboardFocus());
    EXPECT_FALSE (note.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
}

TEST_F (PanelAccessibilityTest, TheDialogsControlsAreNamedAsTheirPicturesPrintThem)
{
    show();
    auto& loopback = panel().builtLoopbackDialog();
    // The dialog has a window of its own, apart from the panel's, and its controls get their
    // handlers only once that window is up.
    loopback.getTopLevelComponent()->setVisible (true);
    runFor (100);

    const auto find = [] (juce::Component& parent, const char* id) -> juce::Component&
    {
        // Searches direct children only, and throws with the ID in the message because a reference
        // cannot stand for a missing control.
        for (auto* child : parent.getChildren())
            if (child->getComponentID() == id)
                return *child;

        throw std::runtime_error (std::string ("no control ") + id);
    };

    EXPECT_EQ (describe (find (loopback, "hardwarePair")), "radio | Playback HARDWARE | | unchecked | keys");
    EXPECT_EQ (describe (find (loopback, "virtualPair")), "radio | Playback VIRTUAL | | checked | keys");
    loopback.getTopLevelComponent()->setVisible (false);

    auto& aboutWindow = panel().builtAboutWindow();
    aboutWindow.setVisible (true);
    runFor (100);
    auto* about = dynamic_cast<AboutWindow*> (aboutWindow.getContentComponent());
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (describe (about->getCloseButton()), "button | Close | | keys");
    EXPECT_EQ (describe (about->getWebLink()), "link | www.example.com/telv-audio/ostrel | | keys");
    // The about window gives its version text as its own description, so a screen reader can tell
    // the version without visiting a control.
    EXPECT_EQ (about->getAccessibilityHandler()->getDescription(), about->getVersionText());
    aboutWindow.setVisible (false);
}

TEST_F (PanelAccessibilityTest, TheMenuBarNamesItsMenus)
{
    show();
    juce::StringArray names;

    // The bar's items are reached as plain child components and read through their handlers; a
    // child without a handler adds no name, so the comparison below would come up short.
    for (auto* item : control<juce::MenuBarComponent> ("menuBar").getChildren())
        if (auto* handler = item->getAccessibilityHandler())
            names.add (handler->getTitle());

    EXPECT_EQ (names, juce::StringArray ({ "File", "Config", "PatchWEAVE", "Help" }));
}
} // namespace
