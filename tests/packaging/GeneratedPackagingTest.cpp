/*
 * Checks the packaging files that the build generated against the places their values come from.
 * The udev rule must have one active line with the identity's vendor and product ids, and the
 * metainfo must carry the same ids in its modalias. Its releases are compared with what
 * dpkg-parsechangelog reads from the changelog, so that test needs this program installed. A
 * generated file that can't be read yields an empty string, which fails the first assertion on its
 * content.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "identity/OstrelIdentity.h"
#include "support/TestPaths.h"

#include <ctime>

// The udev rule and the metainfo are written by the build from the identity header, the metainfo's
// releases from the Debian changelog.

namespace
{
juce::String generated (const char* name)
{
    return juce::File (packagingDirectory()).getChildFile (name).loadFileAsString();
}

// Lower-case digits with leading zeros, as sysfs writes the ids: 0x5ac gives "05ac". The udev rule
// compares text, so a missing zero would keep it from matching.
juce::String hex4 (int value)
{
    return juce::String::toHexString (value).paddedLeft ('0', 4);
}

struct Release
{
    juce::String version, date;
    bool operator== (const Release& other) const { return version == other.version && date == other.date; }
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison of the lists shows
// versions and days instead of raw bytes.
void PrintTo (const Release& release, std::ostream* out)
{
    *out << release.version << " of " << release.date;
}

/** The changelog's entries as dpkg reads them, each dated on the day its sign-off line names (the
    timestamp moved by the line's zone offset). */
std::vector<Release> changelogEntries()
{
    const auto changelog = juce::File (testSourceDirectory()).getSiblingFile ("debian").getChildFile ("changelog");
    juce::ChildProcess dpkg;
    // Without --all, dpkg-parsechangelog gives only the newest entry.
    if (! dpkg.start (juce::StringArray { "dpkg-parsechangelog", "--format", "rfc822", "--all", "-l", changelog.getFullPathName() }))
        return {};
    // The pipe is drained before the exit code is asked for, so the child can't block on a full
    // pipe.
    const auto output = dpkg.readAllProcessOutput();
    if (dpkg.getExitCode() != 0)
        return {};

    // A blank line separates the entries. Starting with one empty paragraph makes back() valid
    // from the first line on; lines that begin with a space continue a field and are skipped.
    std::vector<juce::StringPairArray> paragraphs (1);
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (line.isEmpty())
            paragraphs.emplace_back();
        else if (! line.startsWith (" "))
            paragraphs.back().set (line.upToFirstOccurrenceOf (": ", false, false), line.fromFirstOccurrenceOf (": ", false, false));
    }

    std::vector<Release> entries;
    for (const auto& fields : paragraphs)
    {
        // Blank lines at the end of the output leave paragraphs without fields.
        if (fields["Version"].isEmpty())
            continue;

        const auto offset = fields["Date"].fromLastOccurrenceOf (" ", false, false);
        // "+0230" gives 230, which splits into 2 * 3600 + 30 * 60 = 9000 seconds. An entry signed
        // at 00:30 in that zone is 22:00 UTC of the day before; adding 9000 seconds and formatting
        // with gmtime gives the signer's day again.
        const auto hhmm = offset.substring (1).getIntValue();
        const auto local = (std::time_t) fields["Timestamp"].getLargeIntValue()
                         + (offset.startsWith ("-") ? -1 : 1) * ((hhmm / 100) * 3600 + (hhmm % 100) * 60);
        char day[11] {};
        std::strftime (day, sizeof (day), "%Y-%m-%d", std::gmtime (&local));
        entries.push_back ({ fields["Version"], day });
    }
    return entries;
}
} // namespace

TEST (GeneratedPackaging, TheUdevRuleGivesTheSeatTheInterfacesHidrawNodeOnly)
{
    const auto rules = juce::StringArray::fromLines (generated ("70-ostrel.rules"));
    juce::StringArray active;

    for (const auto& line : rules)
        if (line.trim().isNotEmpty() && ! line.trim().startsWith ("#"))
            active.add (line);

    ASSERT_EQ (active.size(), 1);
    const auto expected = "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + hex4 (ostrelVendorId) + "\", ATTRS{idProduct}==\""
                        + hex4 (ostrelProductId) + "\", TAG+=\"uaccess\"";
    EXPECT_EQ (active[0], expected);
}

TEST (GeneratedPackaging, TheMetainfoProvidesTheInterfacesModalias)
{
    const auto metainfo = juce::parseXML (generated ("com.example.telvaudio.Ostrel.metainfo.xml"));
    ASSERT_NE (metainfo, nullptr);

    const auto* provides = metainfo->getChildByName ("provides");
    ASSERT_NE (provides, nullptr);
    const auto* modalias = provides->getChildByName ("modalias");
    ASSERT_NE (modalias, nullptr);
    // A modalias writes its hex digits in upper case, unlike the udev rule, and the asterisk
    // matches the rest of the device's alias.
    EXPECT_EQ (modalias->getAllSubText(), "usb:v" + hex4 (ostrelVendorId).toUpperCase() + "p" + hex4 (ostrelProductId).toUpperCase() + "*");
}

TEST (GeneratedPackaging, TheMetainfoHasAReleasePerChangelogEntryNewestFirst)
{
    const auto metainfo = juce::parseXML (generated ("com.example.telvaudio.Ostrel.metainfo.xml"));
    ASSERT_NE (metainfo, nullptr);
    const auto* releases = metainfo->getChildByName ("releases");
    ASSERT_NE (releases, nullptr);

    std::vector<Release> listed;
    for (const auto* release : releases->getChildWithTagNameIterator ("release"))
        listed.push_back ({ release->getStringAttribute ("version"), release->getStringAttribute ("date") });

    const auto entries = changelogEntries();
    // Without this check a failed dpkg run would equal a metainfo that lists no releases.
    ASSERT_FALSE (entries.empty()) << "dpkg-parsechangelog read no entry";
    // Comparing the vectors checks the order and the number of releases as well as their contents.
    EXPECT_EQ (listed, entries);
}
