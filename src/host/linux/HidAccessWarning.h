#pragma once

#include <set>
#include <string>

namespace linuxhost
{
/** The line on standard error that says why a present interface cannot be opened: once per arrival of
    a node, however often the panel tries again. Message thread only. */
class HidAccessWarning
{
public:
    /** Writes the line unless it was written since the node last arrived. */
    void warnOnce (const std::string& devnode);
    /** The node went: its next arrival may warn again. */
    void forget (const std::string& devnode);

    static std::string line (const std::string& devnode);

private:
    std::set<std::string> warned;
};
} // namespace linuxhost
