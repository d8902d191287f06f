#include <gtest/gtest.h>

#include "host/linux/LinuxTestSystem.h"
#include "interface/InterfacePresence.h"
#include "support/Dispatch.h"
#include "support/PresenceRecord.h"

namespace
{
/** The panel's presence logic on the Linux backend, the interface's audio devices already there when
    its node comes. A node this user may not open arrives too: the panel says why it cannot use it. */
TEST (LinuxPresence, EachPlugIsOneArrivalWithItsNodeAndEachUnplugOneRemoval)
{
    LinuxTestSystem system;
    PresenceRecord record;
    InterfacePresence presence (*system.platform, record.callbacks());

    for (long plug = 1; plug <= 4; ++plug)
    {
        SCOPED_TRACE (plug);
        system.devices.plugOstrel ({ plug % 2 == 0 ? UmockdevSystem::Access::denied : UmockdevSystem::Access::granted });
        ASSERT_TRUE (dispatchUntil ([&] { return record.count ("arrived") == plug; }));
        EXPECT_EQ (presence.nodeInUse()->id, system.devices.ostrelNode());
        dispatchFor (200); // udev's events of the same plug
        EXPECT_EQ (record.count ("arrived"), plug);

        system.devices.unplugOstrel();
        ASSERT_TRUE (dispatchUntil ([&] { return record.count ("left") == plug; }));
        dispatchFor (200);
        EXPECT_EQ (record.count ("left"), plug);
        EXPECT_FALSE (presence.nodeInUse());
    }
}
} // namespace
