#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct pw_loop;
struct spa_source;

namespace linuxhost
{
/** Tells, on a PipeWire loop's thread, each time PipeWire's socket appears: the daemon started (or
    systemd set up its socket), so a client without a connection can connect now instead of trying
    again and again. The socket is where libpipewire looks for it: PIPEWIRE_REMOTE (a name, or an
    absolute path) in PIPEWIRE_RUNTIME_DIR, else XDG_RUNTIME_DIR, else USERPROFILE. Where there is no
    such folder, or it cannot be watched, nothing is ever told. Made and destroyed with the loop's lock
    held. */
class PipeWireSocketWatch
{
public:
    PipeWireSocketWatch (pw_loop*, std::function<void()> onAppeared);
    ~PipeWireSocketWatch();

    PipeWireSocketWatch (const PipeWireSocketWatch&) = delete;
    PipeWireSocketWatch& operator= (const PipeWireSocketWatch&) = delete;

private:
    static void readEvents (void* data, int fd, std::uint32_t mask);

    pw_loop* const loop;
    const std::function<void()> onAppeared;
    std::string name;
    int fd = -1;
    spa_source* source = nullptr;
};
} // namespace linuxhost
