/*
 * Maps the run loop interface onto JUCE's message dispatching. Running is a series of short
 * dispatch slices, between which the deadline and a stop flag are looked at. Each run in progress
 * has its own flag on a stack, so nested runs can be stopped one at a time. Timers and descriptor
 * sources are kept by id, which is how they are later cancelled or unregistered.
 */
#include "host/runloop/MessageRunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/runloop/JuceDispatch.h"
#include "host/runloop/LiveRunLoops.h"

namespace runloop
{
namespace
{
    /** How long one nested dispatch slice lasts: bounds how late run() notices stop(). */
    constexpr int sliceMs = 5;
} // namespace

MessageRunLoop::MessageRunLoop()
{
    LiveRunLoops::add (*this);
}

MessageRunLoop::~MessageRunLoop()
{
    // Taken off the register first, so that no work arrives through LiveRunLoops while the sources
    // are being unregistered.
    LiveRunLoops::remove (*this);

    for (const auto& [id, fd] : sources)
        juce::LinuxEventLoop::unregisterFdCallback (fd);
}

void MessageRunLoop::run()
{
    runFor (std::numeric_limits<double>::infinity());
}

void MessageRunLoop::runFor (double seconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + std::max (0.0, seconds) * 1000.0;
    bool stopped = false;
    stopFlags.push_back (&stopped);

    for (;;)
    {
        const auto remaining = deadline - juce::Time::getMillisecondCounterHiRes();

        if (stopped || remaining <= 0)
            break;

        // Rounded up so that a slice is never 0 while time remains: 0.3 ms left gives 1, 3.2 gives
        // 4, and an endless run gives 5.
        if (! juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) std::ceil (std::min ((double) sliceMs, remaining))))
            break; // the application is quitting: nothing will be dispatched any more
    }

    stopFlags.pop_back();
}

bool MessageRunLoop::runOnce()
{
    return juce::dispatchNextMessageOnSystemQueue (true);
}

void MessageRunLoop::stop()
{
    // Ends the innermost run only; with no run in progress the request is not remembered.
    if (! stopFlags.empty())
        *stopFlags.back() = true;
}

platform::RunLoop::TimerId MessageRunLoop::addTimer (double delaySeconds, std::function<void()> callback)
{
    const auto id = nextId++;
    auto timer = std::make_unique<DeadlineTimer> ([this, id, callback = std::move (callback)]
                                                  {
                                                      // Erasing the timer can destroy this lambda and its
                                                      // captures, so the callback is held in a local
                                                      // first. As the id is gone before the call,
                                                      // cancelling it from inside the callback does
                                                      // nothing.
                                                      const auto keep = std::move (callback);
                                                      timers.erase (id);
                                                      keep();
                                                  });
    timer->start (delaySeconds * 1000.0);
    timers[id] = std::move (timer);
    return id;
}

void MessageRunLoop::cancelTimer (TimerId id)
{
    timers.erase (id);
}

platform::RunLoop::SourceId MessageRunLoop::addReadableSource (int fd, std::function<void()> callback)
{
    // Timers and sources draw on the same counter, so an id is not shared between the two.
    const auto id = nextId++;
    sources[id] = fd;
    juce::LinuxEventLoop::registerFdCallback (fd, [callback = std::move (callback)] (int) { callback(); });
    return id;
}

void MessageRunLoop::removeSource (SourceId id)
{
    const auto it = sources.find (id);

    if (it == sources.end())
        return;

    juce::LinuxEventLoop::unregisterFdCallback (it->second);
    sources.erase (it);
}

void MessageRunLoop::perform (std::function<void()> function)
{
    juce::MessageManager::callAsync (std::move (function));
}
} // namespace runloop
