#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "identity/OstrelIdentity.h"
#include "support/TestPaths.h"

// The udev rule and the metainfo are written by the build from the identity header.

namespace
{
juce::String generated (const char* name)
{
    return juce::File (packagingDirectory()).getChildFile (name).loadFileAsString();
}

juce::String hex4 (int value)
{
    return juce::String::toHexString (value).paddedLeft ('0', 4);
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
    EXPECT_EQ (modalias->getAllSubText(), "usb:v" + hex4 (ostrelVendorId).toUpperCase() + "p" + hex4 (ostrelProductId).toUpperCase() + "*");
}
