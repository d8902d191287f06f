#pragma once

/** Input source codes, as the reports, the reported state and the settings carry them. */
enum InputSource : int
{
    inputLine = 0,
    inputMic = 1,
    inputHiZ = 2,
    inputMicHiZ = 3
};
