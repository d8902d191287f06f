#pragma once

#include <string>
#include <sys/types.h>

/** logind, mocked by python3-dbusmock on a private bus that DBUS_SYSTEM_BUS_ADDRESS names for as long
    as this lives. */
class LogindMock
{
public:
    enum class Start
    {
        busAndLogind,
        busOnly,
        nothing
    };

    explicit LogindMock (Start = Start::busAndLogind);
    ~LogindMock();

    /** PrepareForSleep(true) for sleep, (false) for wake. */
    void prepareForSleep (bool sleeping);
    /** Inhibitors of any kind held now; -1 while logind is not there. */
    int inhibitors();
    /** Connections listening for PrepareForSleep. */
    int sleepListeners();

private:
    std::string directory;
    std::string previousAddress;
    bool hadAddress = false;
    pid_t busDaemon = -1;
    pid_t logind = -1;
};
