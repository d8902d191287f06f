#pragma once

#include <algorithm>
#include <string>

/** Which of the host's audio devices (or sound cards) belong to the interface. Two interfaces of one
    make carry the same names, so where they sit decides: given the path of the interface's USB device
    (HidNode::devicePath), the ones that lie below it are the interface's, whatever their names. Only
    where none does (the host tells no places) one of no place whose name and maker are the interface's
    is; without a path for the interface, name and maker decide. */
class InterfaceMatch
{
public:
    /** Over a list of things with devicePath, name and manufacturer. */
    template <typename List>
    InterfaceMatch (const List& all, std::string interfacePath)
        : path (std::move (interfacePath)),
          byPlace (std::any_of (all.begin(), all.end(), [this] (const auto& item) { return liesBelow (item.devicePath, path); }))
    {
    }

    template <typename Item>
    bool matches (const Item& item) const
    {
        return byPlace ? liesBelow (item.devicePath, path)
                       : (path.empty() || item.devicePath.empty()) && namedAsTheInterface (item.name, item.manufacturer);
    }

    /** Whether a path lies below (or is) the path of a USB device; false for either empty. */
    static bool liesBelow (const std::string& devicePath, const std::string& usbDevicePath);

    /** The name equals the interface's ignoring case, or is a beginning of it (an empty one is not), and
        the maker equals the interface's ignoring case. */
    static bool namedAsTheInterface (const std::string& name, const std::string& manufacturer);

private:
    const std::string path;
    const bool byPlace;
};
