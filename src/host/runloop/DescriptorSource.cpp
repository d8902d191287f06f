#include "host/runloop/DescriptorSource.h"

#include <atomic>
#include <unistd.h>

namespace runloop
{
/** Held by the owner, by the loop's source and by work queued for the loop: whoever lets go last
    closes the descriptor, so it is closed exactly once whether or not the loop outlives the owner. */
struct DescriptorSource::Shared
{
    Shared (int descriptor, std::function<void()> callback) : fd (descriptor), onReadable (std::move (callback)) {}
    ~Shared() { ::close (fd); }

    const int fd;
    const std::function<void()> onReadable;
    std::atomic<bool> closed { false };
    // Touched on the loop's thread only.
    platform::RunLoop::SourceId id = 0;
    bool added = false;
};

DescriptorSource::DescriptorSource (platform::RunLoop& runLoop, int fd, std::function<void()> onReadable)
    : loop (LiveRunLoops::refer (runLoop)), shared (std::make_shared<Shared> (fd, std::move (onReadable)))
{
    LiveRunLoops::perform (loop, [s = shared, target = loop.loop]
                           {
                               if (s->closed)
                                   return;

                               s->id = target->addReadableSource (s->fd, [weak = std::weak_ptr<Shared> (s)]
                                                                  {
                                                                      if (const auto held = weak.lock(); held != nullptr && ! held->closed)
                                                                          held->onReadable();
                                                                  });
                               s->added = true;
                           });
}

DescriptorSource::~DescriptorSource()
{
    close();
}

void DescriptorSource::close()
{
    if (shared == nullptr)
        return;

    shared->closed = true;

    // When the loop is gone, this was the last holder and the descriptor closes as it is released here.
    LiveRunLoops::perform (loop, [s = std::move (shared), target = loop.loop]
                           {
                               if (s->added)
                                   target->removeSource (s->id);
                           });
}
} // namespace runloop
