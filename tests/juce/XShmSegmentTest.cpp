#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <sys/shm.h>
#include <unistd.h>

#include "support/Dispatch.h"

// A window's image in X shared memory as the build patches it (cmake/juce/juce_linux_XWindowSystem.patch):
// its System V segment is marked for removal while in use, so that no segment outlives a killed panel.
namespace
{
/** The identifiers of the shared-memory segments this process created, as the kernel lists them. */
std::vector<int> segmentsCreatedHere()
{
    std::ifstream table ("/proc/sysvipc/shm");
    std::string line;
    std::getline (table, line); // the column names

    std::vector<int> segments;
    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        long key = 0, size = 0;
        int id = 0, creator = 0;
        std::string permissions;
        fields >> key >> id >> permissions >> size >> creator;
        if (creator == (int) getpid())
            segments.push_back (id);
    }
    return segments;
}
} // namespace

TEST (JuceXShm, AWindowsImageSegmentIsMarkedForRemovalWhileInUse)
{
    juce::DocumentWindow window ("painted", juce::Colours::grey, juce::DocumentWindow::allButtons);
    window.setUsingNativeTitleBar (true);
    window.setSize (300, 200);
    window.setVisible (true);

    // JUCE drops a window's image a few seconds after its last paint: the window keeps painting.
    std::vector<int> segments;
    ASSERT_TRUE (dispatchUntil ([&]
                                {
                                    window.repaint();
                                    segments = segmentsCreatedHere();
                                    return ! segments.empty();
                                },
                                (int) withSlack (2000)))
        << "the window drew without shared memory (is the system's table of segments full? see ipcs -m)";

    for (const auto id : segments)
    {
        shmid_ds status {};
        ASSERT_EQ (shmctl (id, IPC_STAT, &status), 0) << "segment " << id;
        EXPECT_NE (status.shm_perm.mode & SHM_DEST, 0u) << "segment " << id << " would outlive a killed process";
        EXPECT_GE (status.shm_nattch, 2u) << "this process and the X server both hold segment " << id;
    }
}
