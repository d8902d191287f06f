/*
 * Compares the whole JSON and plain texts made from one ControlValues, so the order of fields, the
 * spacing and the number format are held to as well as the values.
 */
#include "cli/StatusText.h"

#include <gtest/gtest.h>

TEST (StatusText, JsonHoldsEveryValueAndEscapesTheProblems)
{
    ControlValues values;
    values.connected = true;
    values.input = "mic-hi-z";
    values.phantom = true;
    values.loopback = "hardware";
    values.volume = { -12.0, -4.5 };
    values.sampleRate = 44100;
    values.settingsProblem = "the disk is \"full\"\\\n";

    EXPECT_EQ (statusText::json (values),
               "{\"connected\":true,\"input\":\"mic-hi-z\",\"phantom\":true,\"loopback\":\"hardware\",\"volume\":[-12,-4.5],"
               "\"mute\":false,\"rate\":44100,\"access_problem\":null,\"settings_problem\":\"the disk is \\\"full\\\"\\\\\\u000a\"}");

    // With nothing connected there is no input and no rate to tell.
    const auto none = statusText::json ({});
    // npos is find's answer for text that is absent, so each line demands an explicit null rather
    // than a missing key.
    EXPECT_NE (none.find ("\"input\":null"), std::string::npos) << none;
    EXPECT_NE (none.find ("\"rate\":null"), std::string::npos) << none;
}

TEST (StatusText, PlainLinesNameEachValue)
{
    ControlValues values;
    values.connected = true;
    values.input = "line";
    values.volume = { -45.0, 0.0 };
    values.mute = true;
    values.sampleRate = 48000;

    EXPECT_EQ (statusText::plain (values), "connected: yes\ninput: line\nphantom: off\nloopback: none\nvolume: -45 dB, 0 dB\n"
                                           "mute: on\nrate: 48000 Hz\n");
}
