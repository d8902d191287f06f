/*
 * Mirrors the PipeWire daemon's audio nodes, cards and "settings" metadata in one graph and hands
 * the whole graph to a callback after each change. Connecting makes a core and a registry; for
 * each global that matters the registry handler binds a proxy, whose events write into the graph
 * and publish it. The graph, the bound objects and the settings id are shared, so they are touched
 * only on the loop's thread or with its lock held. A lost daemon empties the graph, and a timer or
 * the socket watch connects again. Writes from other threads take the loop lock and report only
 * whether they were handed over.
 */
#include "host/linux/PipeWireConnection.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <spa/param/param.h>
#include <spa/pod/pod.h>
#include <spa/utils/result.h>
#include <spa/utils/string.h>

namespace linuxhost
{
namespace
{
    /** A daemon listens on its socket a moment after it made it: a connection refused then is tried
        again a few times, soon. */
    constexpr int triesAfterAppearing = 5;
    // With five tries left, a refused connection is followed by up to five more, about 250 ms in
    // all.
    constexpr int retryMilliseconds = 50;

    void initialiseOnce()
    {
        static std::once_flag once;
        std::call_once (once, [] { pw_init (nullptr, nullptr); });
    }

    // Copies the strings, because the dict belongs to PipeWire and is only good during the
    // callback that brings it.
    Properties propertiesOf (const spa_dict* dict)
    {
        Properties properties;

        if (dict == nullptr)
            return properties;

        const spa_dict_item* item;
        spa_dict_for_each (item, dict)
            if (item->key != nullptr && item->value != nullptr)
                properties[item->key] = item->value;

        return properties;
    }

    // Exactly one parsed rate is taken; none or several give 0, which stands for no rate. A null
    // value is how metadata tells of a removed property.
    double rateOf (const char* value)
    {
        const auto rates = parseRateList (value != nullptr ? value : "");
        return rates.size() == 1 ? rates[0] : 0.0;
    }

    // PipeWire reuses global ids but not serials, so the serial tells a new object from an earlier
    // one with the same id. 0 when the property is missing.
    std::uint64_t serialOf (const spa_dict* props)
    {
        const char* serial = spa_dict_lookup (props, PW_KEY_OBJECT_SERIAL);
        return serial != nullptr ? std::strtoull (serial, nullptr, 10) : 0;
    }
} // namespace

// One bound global. Its address is the data pointer of its listener, so it must not move while it
// is listening. Destroy it with the loop lock held or on the loop's thread.
struct PipeWireConnection::Bound
{
    using Kind = PipeWireConnection::Kind;

    PipeWireConnection* owner = nullptr;
    Kind kind = Kind::node;
    std::uint32_t globalId = 0;
    std::uint64_t serial = 0;
    pw_proxy* proxy = nullptr;
    spa_hook listener {};
    std::map<std::uint32_t, int> paramRounds; // param id → the seq of the enumeration being received
    std::map<std::uint32_t, std::uint32_t> paramFlags; // param id → its flags as the object last told them
    int enumerationSeq = 1000; // our own enumerations' seqs, clear of the subscription's, each a round of its own

    ~Bound()
    {
        // The hook sits in a list inside the proxy, so it has to leave before the proxy goes.
        spa_hook_remove (&listener);
        pw_proxy_destroy (proxy);
    }

    /** True when the param starts a new enumeration round, whose values replace the old ones. */
    bool startsRound (std::uint32_t paramId, int seq)
    {
        // Rounds are kept per param id, so other params arriving in between do not break one. Seqs
        // 7, 7, 1001 for one id give true, false, true.
        auto [it, inserted] = paramRounds.emplace (paramId, seq);
        const bool fresh = inserted || it->second != seq;
        it->second = seq;
        return fresh;
    }
};

// The C callbacks given to PipeWire. The data pointer is a Bound for the events of nodes, devices
// and metadata, and the connection itself for the registry, the core and the timer.
struct Events
{
    static void nodeInfo (void* data, const pw_node_info* info)
    {
        auto* bound = static_cast<PipeWireConnection::Bound*> (data);
        auto& node = bound->owner->graph.nodes[bound->globalId];
        node.globalId = bound->globalId;
        node.serial = bound->serial;

        // An info event marks what changed in its mask; without the bit, the properties and the
        // sink flag known so far are kept.
        if ((info->change_mask & PW_NODE_CHANGE_MASK_PROPS) != 0)
        {
            node.properties = propertiesOf (info->props);
            node.sink = spa_strstartswith (spa_dict_lookup (info->props, PW_KEY_MEDIA_CLASS), "Audio/Sink");
        }

        // A suspended node has no format; its rate is then the graph's.
        if (info->state != PW_NODE_STATE_RUNNING && info->state != PW_NODE_STATE_IDLE)
            node.formatRate = 0;

        bound->owner->publish();
    }

    static void nodeParam (void* data, int seq, std::uint32_t id, std::uint32_t, std::uint32_t, const spa_pod* param)
    {
        auto* bound = static_cast<PipeWireConnection::Bound*> (data);
        if (param == nullptr)
            return;

        // Creates the entry if a param comes before the first info, so the callback can see a node
        // that has no properties yet.
        auto& node = bound->owner->graph.nodes[bound->globalId];
        node.globalId = bound->globalId;
        node.serial = bound->serial;
        const bool fresh = bound->startsRound (id, seq);

        if (id == SPA_PARAM_Props)
        {
            // Props can come without channel volumes; the last known volume is then kept rather
            // than wiped.
            if (auto volume = parsePropsParam (param, SPA_POD_SIZE (param)); volume && ! volume->channelVolumes.empty())
                node.volume = volume;
        }
        else if (id == SPA_PARAM_Format)
        {
            node.formatRate = parseFormatRate (param, SPA_POD_SIZE (param));
        }
        else if (id == SPA_PARAM_EnumFormat)
        {
            // A node tells its formats as several params. The first of a round empties the list
            // and the rest append to it, so the ranges add up within a round and do not pile up
            // across rounds.
            if (fresh)
                node.offeredRates = {};

            const auto offer = parseEnumFormatRates (param, SPA_POD_SIZE (param));
            node.offeredRates.ranges.insert (node.offeredRates.ranges.end(), offer.ranges.begin(), offer.ranges.end());
        }

        bound->owner->publish();
    }

    static void deviceInfo (void* data, const pw_device_info* info)
    {
        auto* bound = static_cast<PipeWireConnection::Bound*> (data);
        auto& device = bound->owner->graph.devices[bound->globalId];
        device.globalId = bound->globalId;
        device.serial = bound->serial;

        if ((info->change_mask & PW_DEVICE_CHANGE_MASK_PROPS) != 0)
            device.properties = propertiesOf (info->props);

        if ((info->change_mask & PW_DEVICE_CHANGE_MASK_PARAMS) != 0)
            for (std::uint32_t i = 0; i < info->n_params; ++i)
                enumerateIfChanged (*bound, info->params[i]);

        bound->owner->publish();
    }

    /** A card's devices are exported to PipeWire by the session manager, and PipeWire 0.3.65 passes no
        new value of their params to subscribers (its enumeration for them answers after it stopped
        listening): measured with a card a client exported, switched to "Off", whose Profile the
        subscription kept telling as the old one. What changed is asked for again, as desktop clients do, when the device says a param's
        serial changed; the reply is one enumeration round. */
    static void enumerateIfChanged (PipeWireConnection::Bound& bound, const spa_param_info& param)
    {
        if (param.id != SPA_PARAM_Route && param.id != SPA_PARAM_EnumProfile && param.id != SPA_PARAM_Profile)
            return;

        // PipeWire flips the serial bit of the flags whenever the param's value changes, so
        // unequal flags mean a new value. READ, then READ|SERIAL, then READ again: the first is
        // only remembered, the other two each ask once.
        const auto [it, firstTold] = bound.paramFlags.emplace (param.id, param.flags);
        const bool changed = ! firstTold && it->second != param.flags;
        it->second = param.flags;

        // The first flags come with the subscription's own enumeration.
        if (changed && (param.flags & SPA_PARAM_INFO_READ) != 0)
            pw_device_enum_params (reinterpret_cast<pw_device*> (bound.proxy), ++bound.enumerationSeq, param.id, 0, UINT32_MAX, nullptr);
    }

    static void deviceParam (void* data, int seq, std::uint32_t id, std::uint32_t, std::uint32_t, const spa_pod* param)
    {
        auto* bound = static_cast<PipeWireConnection::Bound*> (data);
        if (param == nullptr || (id != SPA_PARAM_Route && id != SPA_PARAM_EnumProfile && id != SPA_PARAM_Profile))
            return;

        auto& device = bound->owner->graph.devices[bound->globalId];
        device.globalId = bound->globalId;
        device.serial = bound->serial;
        const bool fresh = bound->startsRound (id, seq);

        if (id == SPA_PARAM_Route)
        {
            // One param carries one route, so the list is cleared at the start of a round and then
            // filled param by param.
            if (fresh)
                device.routes.clear();

            if (auto route = parseRouteParam (param, SPA_POD_SIZE (param)))
                device.routes.push_back (*route);
        }
        else if (id == SPA_PARAM_EnumProfile)
        {
            if (fresh)
                device.profiles.clear();

            if (auto profile = parseProfileParam (param, SPA_POD_SIZE (param)))
                device.profiles.push_back (*profile);
        }
        else if (auto active = parseProfileParam (param, SPA_POD_SIZE (param)))
        {
            // A single value that each event overwrites, so it needs no round. One that does not
            // parse leaves the last index in place.
            device.activeProfile = active->index;
        }

        bound->owner->publish();
    }

    static int metadataProperty (void* data, std::uint32_t subject, const char* key, const char*, const char* value)
    {
        auto* bound = static_cast<PipeWireConnection::Bound*> (data);
        auto& graph = bound->owner->graph;

        if (subject != PW_ID_CORE)
            return 0;

        // A null key means all of the subject's properties were removed; both rates are then read
        // from the null value.
        if (key == nullptr || std::strcmp (key, "clock.force-rate") == 0)
        {
            graph.forceRate = rateOf (value);
            // Counted even when the rate is unchanged, since the audio service matches its own
            // writes to their echoes by number. After writing 44100 and then 48000, the first echo
            // leaves one write unanswered and 48000 stays shown.
            ++graph.forceRateUpdates;
        }

        if (key == nullptr || std::strcmp (key, "clock.rate") == 0)
            graph.clockRate = rateOf (value);

        bound->owner->publish();
        return 0;
    }

    // Called for each object that exists when the registry is made and for each one added later.
    // Other kinds, such as application streams, are passed over and never bound.
    static void global (void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t, const spa_dict* props)
    {
        auto* owner = static_cast<PipeWireConnection*> (data);

        if (props == nullptr)
            return;

        using Kind = PipeWireConnection::Kind;
        Kind kind;
        const char* mediaClass = spa_dict_lookup (props, PW_KEY_MEDIA_CLASS);
        std::uint32_t version = 0;

        // A prefix match, so subclasses such as "Audio/Sink/Virtual" count as well.
        if (std::strcmp (type, PW_TYPE_INTERFACE_Node) == 0 && (spa_strstartswith (mediaClass, "Audio/Sink") || spa_strstartswith (mediaClass, "Audio/Source")))
        {
            kind = Kind::node;
            version = PW_VERSION_NODE;
        }
        else if (std::strcmp (type, PW_TYPE_INTERFACE_Device) == 0 && spa_strstartswith (mediaClass, "Audio/Device"))
        {
            kind = Kind::device;
            version = PW_VERSION_DEVICE;
        }
        else if (std::strcmp (type, PW_TYPE_INTERFACE_Metadata) == 0 && owner->settingsId == 0
                 && spa_streq (spa_dict_lookup (props, PW_KEY_METADATA_NAME), "settings"))
        {
            kind = Kind::metadata;
            version = PW_VERSION_METADATA;
            // 0 marks that no settings object is known, which is free to use because global id 0
            // is the core. While one is held, another of the same name is ignored.
            owner->settingsId = id;
        }
        else
        {
            return;
        }

        auto bound = std::make_unique<PipeWireConnection::Bound>();
        bound->owner = owner;
        bound->kind = kind;
        bound->globalId = id;
        bound->serial = serialOf (props);
        bound->proxy = static_cast<pw_proxy*> (pw_registry_bind (owner->registry, id, type, version, 0));

        if (bound->proxy == nullptr)
            return;

        // The tables are static because a listener keeps a pointer to its table, not a copy.
        static const pw_node_events nodeEvents = [] { pw_node_events e {}; e.version = PW_VERSION_NODE_EVENTS; e.info = nodeInfo; e.param = nodeParam; return e; }();
        static const pw_device_events deviceEvents = [] { pw_device_events e {}; e.version = PW_VERSION_DEVICE_EVENTS; e.info = deviceInfo; e.param = deviceParam; return e; }();
        static const pw_metadata_events metadataEvents = [] { pw_metadata_events e {}; e.version = PW_VERSION_METADATA_EVENTS; e.property = metadataProperty; return e; }();

        auto* raw = bound.get();

        if (kind == Kind::node)
        {
            auto* node = reinterpret_cast<pw_node*> (raw->proxy);
            pw_node_add_listener (node, &raw->listener, &nodeEvents, raw);
            // Subscribing brings the current values first and changes after that.
            std::uint32_t ids[] = { SPA_PARAM_Props, SPA_PARAM_Format, SPA_PARAM_EnumFormat };
            pw_node_subscribe_params (node, ids, SPA_N_ELEMENTS (ids));
        }
        else if (kind == Kind::device)
        {
            auto* device = reinterpret_cast<pw_device*> (raw->proxy);
            pw_device_add_listener (device, &raw->listener, &deviceEvents, raw);
            std::uint32_t ids[] = { SPA_PARAM_Route, SPA_PARAM_EnumProfile, SPA_PARAM_Profile };
            pw_device_subscribe_params (device, ids, SPA_N_ELEMENTS (ids));
        }
        else
        {
            pw_metadata_add_listener (reinterpret_cast<pw_metadata*> (raw->proxy), &raw->listener, &metadataEvents, raw);
        }

        // Moving the unique_ptr leaves the object where it is, so the raw pointer given to the
        // listener stays good.
        owner->bound[id] = std::move (bound);
    }

    static void globalRemove (void* data, std::uint32_t id)
    {
        auto* owner = static_cast<PipeWireConnection*> (data);

        // Objects that were never bound are not in the graph either, so there is nothing to
        // publish. Erasing ends the proxy first; a later event would otherwise create the graph
        // entry again.
        if (owner->bound.erase (id) == 0)
            return;

        if (id == owner->settingsId)
        {
            // Frees the place for a new settings object. The update count is kept, so that it does
            // not run backwards within a connection.
            owner->settingsId = 0;
            owner->graph.forceRate = owner->graph.clockRate = 0;
        }

        owner->graph.nodes.erase (id);
        owner->graph.devices.erase (id);
        owner->publish();
    }

    static void coreError (void* data, std::uint32_t id, int, int result, const char*)
    {
        // The daemon went away: start again from nothing, outside this callback of the core being ended.
        if (id == PW_ID_CORE && result == -EPIPE)
            static_cast<PipeWireConnection*> (data)->scheduleRetry (0);
    }

    static void coreDone (void* data, std::uint32_t id, int seq)
    {
        auto* owner = static_cast<PipeWireConnection*> (data);

        // The seq is compared so that a late answer to an earlier sync that timed out does not end
        // the present wait.
        if (id == PW_ID_CORE && seq == owner->syncSeq)
        {
            owner->synced = true;
            pw_thread_loop_signal (owner->loop, false);
        }
    }

    // Serves both a lost daemon and a refused connection; in the second case there is no core and
    // disconnect() does nothing.
    static void retry (void* data, std::uint64_t)
    {
        auto* owner = static_cast<PipeWireConnection*> (data);
        owner->disconnect();
        owner->connect();
    }
};

// The callback already runs in here, on the constructing thread, when connect() succeeds. The
// owner has not stored its pointer yet, which is why the callback is passed the connection itself.
PipeWireConnection::PipeWireConnection (GraphCallback onGraph)
    : callback (std::move (onGraph))
{
    initialiseOnce();
    loop = pw_thread_loop_new ("ostrel-pipewire", nullptr);
    context = pw_context_new (pw_thread_loop_get_loop (loop), nullptr, 0);
    retryTimer = pw_loop_add_timer (pw_thread_loop_get_loop (loop), Events::retry, this);

    pw_thread_loop_lock (loop);
    // Watching starts before the first attempt, so a daemon that comes up in between is not
    // missed.
    socketWatch = std::make_unique<PipeWireSocketWatch> (pw_thread_loop_get_loop (loop), [this] { socketAppeared(); });
    connect();
    pw_thread_loop_unlock (loop);
    // Started last, when all that its callbacks use is in place.
    pw_thread_loop_start (loop);
}

PipeWireConnection::~PipeWireConnection()
{
    pw_thread_loop_lock (loop);
    // Publishes an empty graph one last time if connected, so whatever the callback uses must
    // outlive this object.
    disconnect();
    socketWatch.reset();
    pw_loop_destroy_source (pw_thread_loop_get_loop (loop), retryTimer);
    // Stopping joins the loop's thread, which needs the lock to finish; holding it here would
    // deadlock. For the same reason this must not run on that thread.
    pw_thread_loop_unlock (loop);
    pw_thread_loop_stop (loop);
    pw_context_destroy (context);
    pw_thread_loop_destroy (loop);
}

void PipeWireConnection::connect()
{
    core = context != nullptr ? pw_context_connect (context, nullptr, 0) : nullptr;

    if (core == nullptr)
    {
        // Tries are left only after a socket has appeared. Otherwise a failure ends here and the
        // socket watch starts the next attempt.
        if (triesLeft > 0)
        {
            --triesLeft;
            scheduleRetry (retryMilliseconds);
        }
        return;
    }

    triesLeft = 0;

    static const pw_core_events coreEvents = [] { pw_core_events e {}; e.version = PW_VERSION_CORE_EVENTS; e.error = Events::coreError; e.done = Events::coreDone; return e; }();
    static const pw_registry_events registryEvents = [] { pw_registry_events e {}; e.version = PW_VERSION_REGISTRY_EVENTS; e.global = Events::global; e.global_remove = Events::globalRemove; return e; }();

    pw_core_add_listener (core, &coreListener, &coreEvents, this);
    registry = pw_core_get_registry (core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener (registry, &registryListener, &registryEvents, this);
    // Published before any object is known: connected with no devices is a normal first state.
    graph.connected = true;
    publish();
}

void PipeWireConnection::disconnect()
{
    if (core == nullptr)
        return;

    // From the inside out: disconnecting the core destroys the proxies still on it, so the bound
    // objects and the registry must be gone by then.
    bound.clear();
    settingsId = 0;
    spa_hook_remove (&registryListener);
    pw_proxy_destroy (reinterpret_cast<pw_proxy*> (registry));
    registry = nullptr;
    spa_hook_remove (&coreListener);
    pw_core_disconnect (core);
    core = nullptr;
    // Also sets the count of force-rate updates back to 0; the audio service takes a count lower
    // than its last as a fresh start.
    graph = {};
    publish();
}

void PipeWireConnection::socketAppeared()
{
    if (core != nullptr)
        return;

    triesLeft = triesAfterAppearing;
    connect();
}

void PipeWireConnection::scheduleRetry (int milliseconds)
{
    // The extra nanosecond matters for 0 ms, as an all-zero time would disarm the timer instead of
    // firing it. 50 ms becomes 0 s and 50000001 ns. With no interval it fires once, and arming it
    // again replaces the earlier time.
    timespec value { milliseconds / 1000, (milliseconds % 1000) * 1000000L + 1 };
    pw_loop_update_timer (pw_thread_loop_get_loop (loop), retryTimer, &value, nullptr, false);
}

// Waits until the daemon has handled what was sent before, so that a last write is not lost when
// the connection ends. Not for the loop's thread, which has to deliver the answer.
void PipeWireConnection::sync()
{
    pw_thread_loop_lock (loop);

    if (core != nullptr)
    {
        // Set under the lock, which the loop's thread needs to run coreDone, so the answer cannot
        // come before the seq is stored.
        synced = false;
        syncSeq = pw_core_sync (core, PW_ID_CORE, 0);

        // The wait releases the lock while it sleeps. The flag is checked again after each wake,
        // and one second without a signal gives up.
        while (! synced)
            if (pw_thread_loop_timed_wait (loop, 1) != 0)
                break;
    }

    pw_thread_loop_unlock (loop);
}

// Runs with the loop lock held. That lock is recursive, so the callback may write back through
// this connection. A callback that takes a lock of its own sets the order, loop lock first: nobody
// may call in here while holding that other lock.
void PipeWireConnection::publish()
{
    callback (*this, graph);
}

// True means the param was sent, not that PipeWire took it; the outcome shows up later as a param
// event.
bool PipeWireConnection::setParam (std::uint32_t globalId, Kind kind, std::uint32_t paramId, const std::vector<std::uint8_t>& pod)
{
    pw_thread_loop_lock (loop);
    const auto it = bound.find (globalId);
    // The caller's id can be stale and by now name another object, so the kind must match too. An
    // empty pod is refused, as there would be nothing to point at.
    const bool found = it != bound.end() && it->second->kind == kind && kind != Kind::metadata && ! pod.empty();
    const auto* param = reinterpret_cast<const spa_pod*> (pod.data());

    if (found && kind == Kind::node)
        pw_node_set_param (reinterpret_cast<pw_node*> (it->second->proxy), paramId, 0, param);
    else if (found)
        pw_device_set_param (reinterpret_cast<pw_device*> (it->second->proxy), paramId, 0, param);

    pw_thread_loop_unlock (loop);
    return found;
}

// 0 lets PipeWire choose the rate again. Fractions are cut off, so 44100.5 is sent as "44100".
// False while no settings object is bound; otherwise the write comes back through
// metadataProperty.
bool PipeWireConnection::setForceRate (double rate)
{
    pw_thread_loop_lock (loop);
    const auto it = bound.find (settingsId);
    const bool found = settingsId != 0 && it != bound.end();

    if (found)
        pw_metadata_set_property (reinterpret_cast<pw_metadata*> (it->second->proxy), PW_ID_CORE, "clock.force-rate", nullptr,
                                  std::to_string ((long long) rate).c_str());

    pw_thread_loop_unlock (loop);
    return found;
}
} // namespace linuxhost
