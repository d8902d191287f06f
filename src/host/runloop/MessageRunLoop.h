#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/RunLoop.h"
#include "host/runloop/DeadlineTimer.h"

namespace runloop
{
/** The message thread's run loop, mapped onto JUCE's: timers are guarded JUCE timers, file-descriptor
    sources are registered with JUCE's Linux event loop, perform() posts through callAsync.

    runOnce() dispatches one round of JUCE's event loop without waiting: every source that is ready at
    that moment (one queued message, ready descriptors) is handled. */
class MessageRunLoop : public platform::RunLoop
{
public:
    MessageRunLoop();
    ~MessageRunLoop() override;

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
    std::map<TimerId, std::unique_ptr<DeadlineTimer>> timers;
    std::map<SourceId, int> sources;
    std::uint64_t nextId = 1;
    std::vector<bool*> stopFlags;
};
} // namespace runloop
