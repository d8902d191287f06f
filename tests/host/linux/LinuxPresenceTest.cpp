#include <gtest/gtest.h>

#include "host/linux/LinuxTestSystem.h"
#include "interface/InterfacePresence.h"
#include "support/Dispatch.h"
#include "support/PresenceRecord.h"

namespace
{
/** The panel's presence logic on the Linux backend: udev tells the interface's USB device before its
    HID node, and the interface's audio devices are already there when it does. */
TEST (LinuxPresence, EachPlugIsOneArrivalWithTheHidNodeKnownAndEachUnplugOneRemoval)
{
    LinuxTestSystem system;
    PresenceRecord record;
    InterfacePresence presence (*system.platform, record.callbacks());

    for (long plug = 1; plug <= 3; ++plug)
    {
        SCOPED_TRACE (plug);
        system.devices.plugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return record.count ("arrived") == plug && presence.nodeInUse(); }));
        dispatchFor (200); // the node's and the USB device's later events
        EXPECT_EQ (record.count ("arrived"), plug);

        system.devices.unplugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return record.count ("left") == plug; }));
        dispatchFor (200);
        EXPECT_EQ (record.count ("left"), plug);
        EXPECT_FALSE (presence.nodeInUse());
    }
}
} // namespace
