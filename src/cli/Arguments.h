#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** The words that start the panel, as they always were: each must stand alone, in any letter case. */
enum class StartWord
{
    none,
    shutdown,
    defaults,
    init
};

/** One change the command line asks of the running panel. */
struct ControlRequest
{
    enum class What
    {
        input,
        phantom,
        mute,
        volume,
        rate,
        loopback
    };

    What what;
    /** input and loopback: the name as given. */
    std::string name;
    /** phantom and mute: on or off. */
    bool on = false;
    /** mute only: the other way round from now. */
    bool toggle = false;
    /** volume: left and right. */
    std::vector<double> decibels;
    std::uint32_t hertz = 0;
};

/** What a start of the program is asked to do. */
struct Invocation
{
    enum class Kind
    {
        start,      ///< run the panel, or raise (or pass word to) the one that runs
        background, ///< run the panel without a window, or leave the one that runs as it is
        help,
        version,
        status,
        watch,
        control,
        badUsage
    };

    Kind kind = Kind::start;
    StartWord word = StartWord::none;
    bool json = false;
    /** In the order given. */
    std::vector<ControlRequest> requests;
    /** badUsage: why. */
    std::string problem;
};

/** The program's arguments, without its own name. Anything it does not know is bad usage: an unknown
    argument never starts a panel. */
Invocation parseArguments (const std::vector<std::string>& arguments);

/** What --help prints. */
std::string usageText();
