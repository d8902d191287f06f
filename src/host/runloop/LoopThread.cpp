/*
 * Runs a run loop on a thread of its own and passes work to it through the loop pointer. The
 * constructor blocks until the new thread has published its loop, so the other methods use that
 * pointer unchecked. The destructor queues a stop behind work already handed over, then joins.
 */
#include "host/runloop/LoopThread.h"

#include <future>
#include <memory>
#include <pthread.h>

#include "host/runloop/JuceDispatch.h"

namespace runloop
{
LoopThread::LoopThread (std::string name)
{
    auto started = std::make_shared<std::promise<platform::RunLoop*>>();
    auto startedLoop = started->get_future();

    thread = std::thread ([this, name, started]
                          {
                              // Linux refuses a thread name longer than 15 characters plus the
                              // terminator, so it is cut first.
                              pthread_setname_np (pthread_self(), name.substr (0, 15).c_str());
                              auto& own = platform::RunLoop::current();
                              started->set_value (&own);
                              own.run();
                              finished = true;
                          });

    loop = startedLoop.get();
}

LoopThread::~LoopThread()
{
    loop->perform ([] { platform::RunLoop::current().stop(); });

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        while (! finished)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

    thread.join();
}

void LoopThread::perform (std::function<void()> function)
{
    loop->perform (std::move (function));
}

void LoopThread::performAfter (double delayMs, std::function<void()> function)
{
    // The timer is added on the loop's thread, so the delay counts from when this function runs
    // there; 250 ms becomes 0.25 s.
    loop->perform ([delayMs, function = std::move (function)]
                   { platform::RunLoop::current().addTimer (delayMs / 1000.0, function); });
}

bool LoopThread::isCurrentThread() const
{
    return std::this_thread::get_id() == thread.get_id();
}
} // namespace runloop
