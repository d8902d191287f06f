#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <set>
#include <utility>
#include <vector>

#include "platform/RunLoop.h"

namespace runloop
{
/** The run loop of a thread other than the message thread: poll() over its file-descriptor sources and
    an eventfd that perform() writes to, with one-shot timers kept in deadline order. */
class PollRunLoop : public platform::RunLoop
{
public:
    PollRunLoop();
    ~PollRunLoop() override;

    void run() override;
    void runFor (double seconds) override;
    bool runOnce() override;
    void stop() override;

    TimerId addTimer (double delaySeconds, std::function<void()> callback) override;
    void cancelTimer (TimerId) override;

    SourceId addReadableSource (int fd, std::function<void()> callback) override;
    void removeSource (SourceId) override;

    void perform (std::function<void()> function) override;

private:
    struct Timer
    {
        double deadlineMs;
        std::function<void()> callback;
    };

    struct Source
    {
        int fd;
        std::shared_ptr<std::function<void()>> callback;
    };

    /** Handles one source, waiting for one until the time given (on nowMs()'s clock; -infinity: no
        wait, +infinity: no end); false when none came by then. */
    bool handleOne (double waitUntilMs);
    bool runDueTimer();
    bool runPerformed();
    int millisecondsToWait (double untilMs) const;

    int wakeFd = -1;
    std::mutex performLock;
    std::deque<std::function<void()>> performed;

    std::map<TimerId, Timer> timers;
    std::set<std::pair<double, TimerId>> timerOrder;
    std::map<SourceId, Source> sources;
    SourceId nextSourceToTry = 0;
    std::vector<pollfd> fds;
    std::vector<SourceId> fdIds;
    std::uint64_t nextId = 1;

    std::vector<bool*> stopFlags;
};
} // namespace runloop
