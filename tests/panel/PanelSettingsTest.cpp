/*
 * Follows the selection of input, phantom power and loopback between the settings, the controls
 * and the reports sent to the simulated device, across start, removal, replug and factory
 * defaults. A test writes the file before panel() builds the panel, lets the restore happen or
 * interrupts it, then compares what is shown, saved and sent. The same integer codes are used in
 * the file, in Saved and in controlBytes(). Timing is part of what is checked, because both the
 * restore and the reports are delayed.
 */
#include "support/SimulatedPanelFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Phantom power is an int here and not a bool, so that a missing key can be told apart from a
// saved 0.
struct Saved
{
    int input, phantom, loopback;

    bool operator== (const Saved& other) const
    {
        return input == other.input && phantom == other.phantom && loopback == other.loopback;
    }
};

void PrintTo (const Saved& s, std::ostream* os)
{
    *os << "{input " << s.input << ", phantom " << s.phantom << ", loopback " << s.loopback << "}";
}

class PluggedSettingsTest : public SimulatedPanelFixture
{
protected:
    PluggedSettingsTest() : SimulatedPanelFixture (true) {}

    /** The input code the buttons show, -1 for none and -2 for more than one. */
    int shownInput()
    {
        // A second active button turns the result into -2, and it stays there: with codes 1 and 3
        // on, the value goes from -1 to 1 to -2.
        int shown = -1;

        for (int code = 0; code < 4; ++code)
            if (button (inputButtonIds[code]).getToggleState())
                shown = shown == -1 ? code : -2;

        return shown;
    }

public:
    Saved saved()
    {
        // Reads the settings held in memory, which can be ahead of the file on disk. The default
        // of -9 equals no code the tests expect, so a key that was not saved makes the comparison
        // fail.
        auto& settings = runtime().settings();
        return { settings.getIntValue ("input_select", -9), settings.getIntValue ("phantom_power", -9),
                 settings.getIntValue ("input_loop", -9) };
    }
};

//==============================================================================
struct RestoreCase
{
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // the other cases' names.
    const char* name;
    // Without a value no file is written at all, which differs from a file with unusable content.
    // The members after it are the expected results, not inputs.
    std::optional<juce::String> file;
    int input;
    bool phantom;
    int loopback;
};

void PrintTo (const RestoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class RestoreFromFileTest : public PluggedSettingsTest, public testing::WithParamInterface<RestoreCase>
{
};

TEST_P (RestoreFromFileTest, RestoresTheSelectionAndSendsItWithTheLoopbackUpdateFollowing)
{
    const auto& c = GetParam();

    if (c.file.has_value())
        writeSettingsFile (*c.file);

    auto& p = panel();
    ASSERT_TRUE (waitForRestore());
    // Leaves time for the follow-up report of about 100 ms, and for a third one that should not
    // come to be noticed.
    runNoting (400);

    EXPECT_EQ (shownInput(), c.input);
    EXPECT_EQ (button ("phantom").getToggleState(), c.phantom);
    EXPECT_EQ (codeOf (p.builtLoopbackDialog().loopback()), c.loopback);

    // The panel starts with no loopback selected, so restoring any state changes it and its update
    // sends the set once more.
    const auto sent = controlReports();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].bytes, controlBytes (c.input, c.phantom ? 1 : 0, c.loopback));
    EXPECT_EQ (sent[1].bytes, sent[0].bytes);
    // About 100 ms apart: the follow-up waits out a timer of its own.
    EXPECT_GE (sent[1].atMilliseconds - sent[0].atMilliseconds, 100.0);
    EXPECT_LE (sent[1].atMilliseconds - sent[0].atMilliseconds, withSlack (160.0));
}

// Each value falls back on its own: input 9 becomes 0 while the phantom power saved beside it
// stays on, and loopbacks -1 and 5 become 1 while 0 is kept. The truncated file yields defaults
// even for its complete input entry. 4294967297 is 2 to the power of 32 plus 1 and would become 1
// if cut to 32 bits, so the expected 0 shows that it is rejected.
INSTANTIATE_TEST_SUITE_P (
    Files,
    RestoreFromFileTest,
    testing::Values (
        RestoreCase { "NoFile", std::nullopt, 0, false, 1 },
        RestoreCase { "HiZWithPhantom", SimulatedPanelFixture::settingsXml ({ { "input_select", "2" }, { "phantom_power", "1" } }), 2, true, 1 },
        RestoreCase { "LoopMinusOne", SimulatedPanelFixture::settingsXml ({ { "input_loop", "-1" } }), 0, false, 1 },
        RestoreCase { "LoopFive", SimulatedPanelFixture::settingsXml ({ { "input_loop", "5" } }), 0, false, 1 },
        RestoreCase { "LoopZero", SimulatedPanelFixture::settingsXml ({ { "input_select", "3" }, { "input_loop", "0" } }), 3, false, 0 },
        RestoreCase { "InputOutOfRange", SimulatedPanelFixture::settingsXml ({ { "input_select", "9" }, { "phantom_power", "1" } }), 0, true, 1 },
        RestoreCase { "NotXml", juce::String ("<PROPERTIES><VALUE name=\"input_select\" val=\"2\"/><VALUE name=\"input_loop\" val=\"0\""), 0, false, 1 },
        RestoreCase { "WrongKinds",
                      SimulatedPanelFixture::settingsXml ({ { "input_select", "HI-Z" }, { "phantom_power", "on" }, { "input_loop", "hardware" } }),
                      0, false, 1 },
        RestoreCase { "Overflowing",
                      SimulatedPanelFixture::settingsXml ({ { "input_select", "4294967297" }, { "phantom_power", "4294967297" } }),
                      0, false, 1 }),
    [] (const testing::TestParamInfo<RestoreCase>& instance) { return std::string (instance.param.name); });

//==============================================================================
TEST_F (PluggedSettingsTest, AnUnreadableFileIsReplacedOnlyByTheNextSaveAndThenWithValidXml)
{
    const juce::String unreadable ("<PROPERTIES><VALUE name=\"input_select\"");
    writeSettingsFile (unreadable);

    panel();
    ASSERT_TRUE (waitForRestore());
    button ("mic").triggerClick();
    // triggerClick() acts through the message loop, so the button's state has to be waited for.
    // The file is compared straight afterwards, while the delayed write is still to come.
    ASSERT_TRUE (runUntil ([this] { return button ("mic").getToggleState(); }, 1000));
    EXPECT_EQ (settingsFile().loadFileAsString(), unreadable) << "written before its delay";

    std::unique_ptr<juce::XmlElement> written;
    EXPECT_TRUE (runUntil ([&]
                           {
                               // Parsing gives null as long as the old, broken content is there,
                               // so the wait ends with the first well-formed file that has the
                               // right root element.
                               written = juce::parseXMLIfTagMatches (settingsFile(), "PROPERTIES");
                               return written != nullptr;
                           },
                           4000));
    ASSERT_NE (written, nullptr);

    juce::StringPairArray values;
    for (auto* value : written->getChildWithTagNameIterator ("VALUE"))
        values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

    // The click selected mic, code 1. The other two values are the defaults that stood in for the
    // unreadable file.
    EXPECT_EQ (values["input_select"], "1");
    EXPECT_EQ (values["phantom_power"], "0");
    EXPECT_EQ (values["input_loop"], "1");
}

TEST_F (PluggedSettingsTest, ARemovalSavesTheControlsAndTheReplugRestoresThem2800MsLater)
{
    auto& p = panel();
    ASSERT_TRUE (waitForRestore());
    settle();

    // Changed without a click, so that only the removal can save them.
    runtime().state().change ([] (PanelValues& v)
                    {
                        v.input = InputSource::micHiZ;
                        v.phantomPower = true;
                    });
    p.builtLoopbackDialog().setLoopback (Loopback::hardwarePair);
    settle();
    // Makes sure nothing has saved the new input yet, so that the values found after the removal
    // must come from the removal itself.
    EXPECT_FALSE (runtime().settings().containsKey ("input_select"));

    ASSERT_TRUE (unplugAndWait());
    EXPECT_EQ (saved(), (Saved { 3, 1, 0 }));

    forgetReports();
    // Taken just before plugging in, so the 2800 ms measured below cover the whole wait from the
    // arrival to the first report.
    const auto pluggedAt = now();
    simulator().plug();
    ASSERT_TRUE (waitForRestore());

    EXPECT_EQ (shownInput(), 3);
    EXPECT_TRUE (button ("phantom").getToggleState());
    EXPECT_EQ (p.builtLoopbackDialog().loopback(), Loopback::hardwarePair);

    const auto sent = controlReports();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent[0].bytes, controlBytes (3, 1, 0));
    EXPECT_GE (sent[0].atMilliseconds - pluggedAt, 2800.0);
    EXPECT_LE (sent[0].atMilliseconds - pluggedAt, withSlack (3100.0));
}

TEST_F (PluggedSettingsTest, FactoryDefaultsSendOneReportWithMicAndLeaveTheFileUntilTheNextSave)
{
    auto& p = panel();
    ASSERT_TRUE (waitForRestore());
    auto& service = simulator().audio();
    const auto ostrel = service.ostrelDevice();

    // Loopback, input, rate, volume and mute are all moved away from their defaults first, so that
    // each has something to return to.
    p.builtLoopbackDialog().setLoopback (Loopback::hardwarePair);
    settle();
    button ("hiz").triggerClick();
    service.hostSetRate (ostrel, 44100.0);
    service.hostSetVolume (ostrel, 1, -30.0f);
    service.hostSetMute (ostrel, true);
    settle();
    ASSERT_EQ (saved(), (Saved { 2, 0, 0 }));
    forgetReports();

    const auto chosenAt = now();
    p.commandManager().invokeDirectly (PanelCommands::factoryDefaults, false);
    runNoting (500);

    const auto sent = controlReports();
    ASSERT_EQ (sent.size(), 1u) << "the loopback update and the defaults share one report";
    // The factory input is mic, code 1, whereas a start without a settings file selects line, code
    // 0. The two sets of defaults are not the same.
    EXPECT_EQ (sent[0].bytes, controlBytes (1, 0, 1));
    EXPECT_GE (sent[0].atMilliseconds - chosenAt, 100.0);
    EXPECT_LE (sent[0].atMilliseconds - chosenAt, withSlack (160.0));

    EXPECT_EQ (shownInput(), 1);
    EXPECT_FALSE (button ("phantom").getToggleState());
    EXPECT_EQ (service.values (ostrel)->sampleRate, 48000.0);
    EXPECT_EQ (service.values (ostrel)->outputVolumes, (std::vector<float> { 0.0f, 0.0f }));
    EXPECT_EQ (service.values (ostrel)->outputMute, false);
    EXPECT_EQ (p.getWidth(), 268);
    EXPECT_EQ (p.getHeight(), 411 + p.menuStripHeight());
    // Still the selection saved by the click on HI-Z: applying the defaults does not count as a
    // save.
    EXPECT_EQ (saved(), (Saved { 2, 0, 0 }));
}

//==============================================================================
class SaveBeforeRestoreTest;

struct MendCase
{
    const char* name;
    /** Brings the panel to an arrival whose restore is still pending, then causes a save. */
    void (*interrupt) (SaveBeforeRestoreTest&);
    // The position expected after the interruption; "none" is the fallback the test reads when no
    // position was saved.
    juce::String windowPosition;
};

void PrintTo (const MendCase& c, std::ostream* os)
{
    *os << c.name;
}

// The cases' functions are plain lambdas outside the class, so the fixture members they call are
// made public here.
class SaveBeforeRestoreTest : public PluggedSettingsTest, public testing::WithParamInterface<MendCase>
{
public:
    using PluggedSettingsTest::runNoting;
    using PluggedSettingsTest::runtime;
    using PluggedSettingsTest::simulator;
    using PluggedSettingsTest::unplugAndWait;
    using PluggedSettingsTest::waitForRestore;
};

TEST_P (SaveBeforeRestoreTest, KeepsTheSelectionSavedBefore)
{
    // Each value differs from its default of 0, 0 and 1, so a save that wrote the controls before
    // their restore would be seen in any of the three.
    writeSettingsFile (settingsXml ({ { "input_select", "2" }, { "phantom_power", "1" }, { "input_loop", "0" } }));
    panel();

    GetParam().interrupt (*this);

    EXPECT_EQ (saved(), (Saved { 2, 1, 0 }));
    EXPECT_EQ (runtime().settings().getValue ("WindowPosition", "none"), GetParam().windowPosition);
}

// The 500 ms pauses end long before a restore is due, so each interruption meets a pending one.
// The last case restores once, then removes the interface again during the wait after the replug,
// when an earlier restore must not make the new arrival count as restored.
INSTANTIATE_TEST_SUITE_P (
    Interruptions,
    SaveBeforeRestoreTest,
    testing::Values (
        MendCase { "RemovalBeforeTheFirstRestore",
                   [] (SaveBeforeRestoreTest& test)
                   {
                       test.runNoting (500);
                       EXPECT_TRUE (test.unplugAndWait());
                   },
                   "none" },
        MendCase { "WindowClosedBeforeTheFirstRestore",
                   [] (SaveBeforeRestoreTest& test)
                   {
                       test.runNoting (500);
                       test.runtime().saveWindowPosition ("120 80 268 431");
                   },
                   "120 80 268 431" },
        MendCase { "RemovalBetweenAReplugAndItsRestore",
                   [] (SaveBeforeRestoreTest& test)
                   {
                       EXPECT_TRUE (test.waitForRestore());
                       EXPECT_TRUE (test.unplugAndWait());
                       test.simulator().plug();
                       test.runNoting (500);
                       EXPECT_TRUE (test.unplugAndWait());
                   },
                   "none" }),
    [] (const testing::TestParamInfo<MendCase>& instance) { return std::string (instance.param.name); });
} // namespace

TEST_F (PluggedSettingsTest, ARemovalBeforeTheRestoreCancelsIt)
{
    panel();
    // Waits until the interface has been opened, so that the removal meets an arrival whose
    // restore is under way.
    ASSERT_TRUE (runUntil ([&] { return runtime().hidLink() != nullptr; }, 2000));

    ASSERT_TRUE (unplugAndWait());
    forgetReports();
    // Longer than the 2800 to 3100 ms a restore takes after plugging in, so one that had not been
    // cancelled would have shown the controls and sent its report by now.
    runFor (3200);

    EXPECT_FALSE (button ("line").isVisible());
    EXPECT_FALSE (control<juce::Component> ("faders").isVisible());
    EXPECT_TRUE (controlReports().empty());
}
