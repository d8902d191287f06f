#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <spa/utils/hook.h>

#include "host/linux/PipeWireGraph.h"
#include "host/linux/PipeWireSocketWatch.h"

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_registry;
struct spa_source;

namespace linuxhost
{
struct Events;

/** A connection to the user's PipeWire on a thread loop of its own. It keeps the audio nodes, the sound
    cards and the settings metadata of the graph, and hands a copy of what it knows to the callback after
    every change, on its loop thread with the loop lock held. The callback may send params and metadata
    (the loop lock is recursive) but must not destroy the connection.
    Without PipeWire it waits for PipeWire's socket to appear, so a PipeWire that starts or restarts is
    found. */
class PipeWireConnection
{
public:
    using GraphCallback = std::function<void (PipeWireConnection&, const Graph&)>;

    explicit PipeWireConnection (GraphCallback);
    ~PipeWireConnection();

    PipeWireConnection (const PipeWireConnection&) = delete;
    PipeWireConnection& operator= (const PipeWireConnection&) = delete;

    enum class Kind { node, device, metadata };

    /** Sends a param to a node or a device; false when no node or device of that kind has the id. PipeWire
        applies it later. */
    bool setParam (std::uint32_t globalId, Kind, std::uint32_t paramId, const std::vector<std::uint8_t>& pod);

    /** Writes clock.force-rate to the settings metadata (0 lets the graph choose again); false without it. */
    bool setForceRate (double rate);

    /** Waits, at most a second, until PipeWire has handled everything sent so far. */
    void sync();

    struct Bound;

private:
    friend struct Events;

    void connect();
    void disconnect();
    void socketAppeared();
    void scheduleRetry (int milliseconds);
    void publish();

    GraphCallback callback;
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    spa_source* retryTimer = nullptr;
    /** Tries left after PipeWire's socket appeared: its daemon may not listen on it quite yet. */
    int triesLeft = 0;
    std::unique_ptr<PipeWireSocketWatch> socketWatch;
    spa_hook coreListener {};
    spa_hook registryListener {};
    std::map<std::uint32_t, std::unique_ptr<Bound>> bound;
    std::uint32_t settingsId = 0;
    int syncSeq = -1;
    bool synced = false;
    Graph graph;
};
} // namespace linuxhost
