/*
 * Writes the missing-permission line to standard error and remembers each node it named in a set
 * until forget() drops it.
 */
#include "host/linux/HidAccessWarning.h"

#include <iostream>

namespace linuxhost
{
void HidAccessWarning::warnOnce (const std::string& devnode)
{
    // insert() reports true only for a node not yet in the set.
    if (warned.insert (devnode).second)
        std::cerr << line (devnode) << std::endl;
}

void HidAccessWarning::forget (const std::string& devnode)
{
    warned.erase (devnode);
}

std::string HidAccessWarning::line (const std::string& devnode)
{
    return "Ostrel: no permission to open " + devnode
         + ": install the udev rule 70-ostrel.rules into /etc/udev/rules.d (it gives the logged-in user the interface's "
           "hidraw node), then run 'udevadm control --reload' and plug the interface in again";
}
} // namespace linuxhost
