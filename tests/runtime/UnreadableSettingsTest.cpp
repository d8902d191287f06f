#include "runtime/UnreadableSettings.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

namespace
{
TEST (UnreadableSettings, AFileOfMalformedUtf8IsSetAsideWholeAndAValidOneLeft)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto file = folder.getFile().getChildFile ("Ostrel.settings");
    const auto aside = folder.getFile().getChildFile ("Ostrel.settings.unreadable");

    const juce::String valid = juce::String::fromUTF8 ("<PROPERTIES><VALUE name=\"n\" val=\"\xc3\xa9\"/></PROPERTIES>");
    ASSERT_TRUE (file.replaceWithText (valid));
    EXPECT_FALSE (setAsideUnreadableSettings (file));
    EXPECT_EQ (file.loadFileAsString(), valid);

    // Cut inside a four-byte sequence at the end: what made JUCE's reader run past its buffer.
    const char damaged[] = "<PROPERTIES>\n  <V\xff" "c0E name=\"x\"/>\n  <VALU</XR\x01 ERTIES\xbe\xf5";
    ASSERT_TRUE (file.replaceWithData (damaged, sizeof (damaged) - 1));

    testing::internal::CaptureStderr();
    EXPECT_TRUE (setAsideUnreadableSettings (file));
    const auto told = testing::internal::GetCapturedStderr();

    EXPECT_FALSE (file.exists());
    juce::MemoryBlock kept;
    ASSERT_TRUE (aside.loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (damaged, sizeof (damaged) - 1));
    EXPECT_NE (told.find ("is not one the panel can read"), std::string::npos) << told;
    EXPECT_FALSE (setAsideUnreadableSettings (file)) << "no file, nothing to set aside";

    // A second declaration inside an element: JUCE's reader never came back from it.
    const juce::String looping ("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"input_select\" <?xml version=\"1.0\"?>9\"/>\n</PROPERTIES>");
    ASSERT_TRUE (file.replaceWithText (looping));
    const auto written = file.loadFileAsString();
    testing::internal::CaptureStderr();
    EXPECT_TRUE (setAsideUnreadableSettings (file));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ (aside.loadFileAsString(), written);

    // JUCE's UTF-8 check ends at a NUL byte: what follows it went to JUCE's binary loader unchecked,
    // whose entry count of 0x80000000 overflowed.
    const char binary[] = "PROP\0\0\0\x80\xff\xff~\xab";
    ASSERT_TRUE (file.replaceWithData (binary, sizeof (binary) - 1));
    testing::internal::CaptureStderr();
    EXPECT_TRUE (setAsideUnreadableSettings (file));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE (file.exists());
    folder.getFile().deleteRecursively();
}

TEST (UnreadableSettings, OnlyWhatJucesWriterMakesReachesTheReader)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto file = folder.getFile().getChildFile ("Ostrel.settings");

    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile written (file, options);
        written.setValue ("every escape", juce::String ("& \" ' < > \x01 \t") + juce::String::charToString (0x1f3b5));
        ASSERT_TRUE (written.save());
    }
    EXPECT_FALSE (setAsideUnreadableSettings (file)) << file.loadFileAsString();

    const char* const setAside[] = {
        // JUCE parsed the unknown entity's name "<a>&#x" as XML, stepped over its terminator after
        // the hexadecimal reference without digits and read past the name (AddressSanitizer).
        "<PROPERTIES>&<a>&#x;</PROPERTIES>",
        "<PROPERTIES>&#x;</PROPERTIES>",
        "<PROPERTIES>&#xg;</PROPERTIES>",
        "<PROPERTIES>&#1114112;</PROPERTIES>",
        "<PROPERTIES>&#0;</PROPERTIES>",
        "<PROPERTIES>&amp</PROPERTIES>",
        // Values as content: JUCE's loader wrote "<c><d/></c>" after the text back with a null line
        // break, and the panel crashed at start.
        "<PROPERTIES><VALUE name=\"a\"><b>x<c><d/></c></b></VALUE></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"a\">x</VALUE></PROPERTIES>",
    };

    for (const auto* text : setAside)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        testing::internal::CaptureStderr();
        EXPECT_TRUE (setAsideUnreadableSettings (file)) << text;
        testing::internal::GetCapturedStderr();
    }

    folder.getFile().deleteRecursively();
}
} // namespace
