#pragma once

/** The panel's names on the session bus, shared by the panel that serves them and the command line
    that calls them. The control interface carries its version in its name: a change that breaks a
    caller gets a new interface beside this one. */
namespace busName
{
/** The app id: the desktop entry's name and the well-known name the running panel owns. */
inline constexpr const char* appId = "com.example.telvaudio.Ostrel";
inline constexpr const char* objectPath = "/com/example/telvaudio/Ostrel";
inline constexpr const char* controlInterface = "com.example.telvaudio.Ostrel1";
inline constexpr const char* applicationInterface = "org.freedesktop.Application";

namespace property
{
inline constexpr const char* connected = "Connected";
inline constexpr const char* input = "Input";
inline constexpr const char* phantom = "Phantom";
inline constexpr const char* loopback = "Loopback";
inline constexpr const char* volume = "Volume";
inline constexpr const char* mute = "Mute";
inline constexpr const char* sampleRate = "SampleRate";
inline constexpr const char* accessProblem = "AccessProblem";
inline constexpr const char* settingsProblem = "SettingsProblem";
} // namespace property

/** The refusals of a write, each a named D-Bus error whose message says why. */
namespace error
{
inline constexpr const char* noInterface = "com.example.telvaudio.Ostrel1.Error.NoInterface";
inline constexpr const char* phantomNeedsMic = "com.example.telvaudio.Ostrel1.Error.PhantomNeedsMic";
inline constexpr const char* outOfRange = "com.example.telvaudio.Ostrel1.Error.OutOfRange";
inline constexpr const char* rateNotOffered = "com.example.telvaudio.Ostrel1.Error.RateNotOffered";
inline constexpr const char* unknownValue = "com.example.telvaudio.Ostrel1.Error.UnknownValue";
inline constexpr const char* tooManyWrites = "com.example.telvaudio.Ostrel1.Error.TooManyWrites";
} // namespace error

/** The actions of org.freedesktop.Application the panel takes. */
namespace action
{
inline constexpr const char* quit = "quit";
inline constexpr const char* factoryDefaults = "factory-defaults";
} // namespace action
} // namespace busName
