/*
 * Supplies the two tests behind the match, one by path and one by name and maker.
 */
#include "interface/InterfaceMatch.h"

#include <juce_core/juce_core.h>

#include "identity/OstrelIdentity.h"

bool InterfaceMatch::liesBelow (const std::string& devicePath, const std::string& usbDevicePath)
{
    if (devicePath.empty() || usbDevicePath.empty() || devicePath.compare (0, usbDevicePath.size(), usbDevicePath) != 0)
        return false;

    // A shared beginning is not enough: "/usb1/1-10" begins with "/usb1/1-1", but the next
    // character is "0", not "/".
    return devicePath.size() == usbDevicePath.size() || devicePath[usbDevicePath.size()] == '/';
}

bool InterfaceMatch::namedAsTheInterface (const std::string& name, const std::string& manufacturer)
{
    const auto deviceName = juce::String::fromUTF8 (name.c_str());
    const juce::String expectedName (ostrelProductName);
    // The beginning is compared with case: "Ost" matches, "ost" does not, while the full "ostrel"
    // does.
    const bool nameMatches = deviceName.equalsIgnoreCase (expectedName) || (deviceName.isNotEmpty() && expectedName.startsWith (deviceName));
    return nameMatches && juce::String::fromUTF8 (manufacturer.c_str()).equalsIgnoreCase (ostrelManufacturer);
}
