/*
  ==============================================================================

   This file is part of the JUCE library.

   JUCE is an open source library subject to commercial or open-source
   licensing.

   By using JUCE, you agree to the terms of both the JUCE 7 End-User License
   Agreement and JUCE Privacy Policy.

   End User License Agreement: www.juce.com/juce-7-licence
   Privacy Policy: www.juce.com/juce-privacy-policy

   Or: You may also use this code under the terms of the GPL v3 (see
   www.gnu.org/licenses).

   JUCE IS PROVIDED "AS IS" WITHOUT ANY WARRANTY, AND ALL WARRANTIES, WHETHER
   EXPRESSED OR IMPLIED, INCLUDING MERCHANTABILITY AND FITNESS FOR PURPOSE, ARE
   DISCLAIMED.

  ==============================================================================
*/

namespace juce
{

struct AtspiMessageDeleter { void operator() (sd_bus_message* m) const noexcept { sd_bus_message_unref (m); } };
struct AtspiSlotDeleter    { void operator() (sd_bus_slot* s) const noexcept    { sd_bus_slot_unref (s); } };
struct AtspiBusDeleter     { void operator() (sd_bus* b) const noexcept         { sd_bus_close_unref (b); } };

using AtspiMessage = std::unique_ptr<sd_bus_message, AtspiMessageDeleter>;
using AtspiSlot    = std::unique_ptr<sd_bus_slot, AtspiSlotDeleter>;
using AtspiBus     = std::unique_ptr<sd_bus, AtspiBusDeleter>;

//==============================================================================
/*  The application's connection to the desktop's accessibility bus.

    It asks the session bus where the accessibility bus is (org.a11y.Bus, never starting it: a desktop
    without one has no screen reader to serve), connects there and has the registry embed the
    application, after which clients find its windows and events go out. Every call is asynchronous
    and the bus is served from the message loop: its descriptor is watched for what sd-bus waits for,
    and a timer runs only while one of sd-bus's own timeouts is due. Any failure on the way (no session
    bus, no accessibility bus, no registry, the bus going away) leaves the application unregistered for
    the rest of its run, exporting nothing and sending nothing.
*/
class AtspiConnection  : private Timer,
                         public DeletedAtShutdown
{
public:
    AtspiConnection()
    {
        const auto address = SystemStats::getEnvironmentVariable ("AT_SPI_BUS_ADDRESS", {});

        if (address.isNotEmpty())
            connectToAccessibilityBus (address.toStdString());
        else
            askSessionBusForAddress();
    }

    ~AtspiConnection() override
    {
        close();
        clearSingletonInstance();
    }

    /*  The connection once the registry has embedded the application; until then and without one,
        nullptr. Only a standalone application has one: a plug-in is its host's to expose.
    */
    static AtspiConnection* getIfRegistered()
    {
        auto* connection = getInstanceWithoutCreating();
        return connection != nullptr && connection->registered ? connection : nullptr;
    }

    static void startIfNeeded()
    {
        if (getInstanceWithoutCreating() != nullptr || ! JUCEApplicationBase::isStandaloneApp())
            return;

        if (auto* mm = MessageManager::getInstanceWithoutCreating())
            if (mm->isThisTheMessageThread() && ! mm->hasStopMessageBeenSent())
                getInstance();
    }

    //==============================================================================
    void appendReference (sd_bus_message* message, const AccessibilityHandler* handler) const
    {
        const auto* element = handler != nullptr ? handler->getNativeImplementation() : nullptr;
        appendReference (message, element);
    }

    void appendReference (sd_bus_message* message, const AccessibilityNativeHandle* element) const
    {
        sd_bus_message_append (message, "(so)", uniqueName.c_str(), element != nullptr ? element->getPath() : Atspi::rootPath);
    }

    void appendNullReference (sd_bus_message* message) const
    {
        sd_bus_message_append (message, "(so)", uniqueName.c_str(), Atspi::nullPath);
    }

    void appendApplicationParent (sd_bus_message* message) const
    {
        sd_bus_message_append (message, "(so)", registryRoot.first.c_str(), registryRoot.second.c_str());
    }

    /*  Sends an AT-SPI event from the element (or, for nullptr, the application): its detail, two
        numbers and a value that appendValue writes as a variant.
    */
    template <typename AppendValue>
    void emit (const AccessibilityNativeHandle* source, const char* interface, const char* member,
               const char* detail, int detail1, int detail2, AppendValue&& appendValue)
    {
        sd_bus_message* raw = nullptr;

        if (sd_bus_message_new_signal (bus.get(), &raw, source != nullptr ? source->getPath() : Atspi::rootPath, interface, member) < 0)
            return;

        const AtspiMessage signal (raw);

        if (sd_bus_message_append (raw, "sii", detail, detail1, detail2) >= 0
            && appendValue (raw) >= 0
            && sd_bus_message_append (raw, "a{sv}", 0) >= 0)
        {
            sd_bus_send (bus.get(), raw, nullptr);
            watch();
        }
    }

    void emit (const AccessibilityNativeHandle* source, const char* interface, const char* member,
               const char* detail, int detail1 = 0, int detail2 = 0)
    {
        emit (source, interface, member, detail, detail1, detail2,
              [] (sd_bus_message* m) { return sd_bus_message_append (m, "v", "i", 0); });
    }

    // Set by the registry when it embeds the application.
    int32 applicationId = 0;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (AtspiConnection)

private:
    //==============================================================================
    void askSessionBusForAddress()
    {
        sd_bus* session = nullptr;

        if (sd_bus_open_user (&session) < 0)
            return;

        bus.reset (session);
        sd_bus_message* raw = nullptr;

        if (sd_bus_message_new_method_call (session, &raw, Atspi::busName, "/org/a11y/bus", Atspi::busName, "GetAddress") < 0)
            return close();

        const AtspiMessage call (raw);
        sd_bus_message_set_auto_start (raw, 0);
        callAsync (raw, [] (AtspiConnection& self, sd_bus_message* reply)
        {
            const char* address = nullptr;

            if (sd_bus_message_read (reply, "s", &address) < 0 || address == nullptr || *address == 0)
                return self.close();

            self.connectToAccessibilityBus (address);
        });
    }

    void connectToAccessibilityBus (const std::string& address)
    {
        close();
        sd_bus* raw = nullptr;

        if (sd_bus_new (&raw) < 0)
            return;

        bus.reset (raw);

        if (sd_bus_set_address (raw, address.c_str()) < 0
            || sd_bus_set_bus_client (raw, 1) < 0
            || sd_bus_start (raw) < 0)
            return close();

        // The unique name, which the registry is given, comes with the bus's answer to Hello; asking
        // the bus anything waits for that answer without blocking.
        sd_bus_message* call = nullptr;

        if (sd_bus_message_new_method_call (raw, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "GetId") < 0)
            return close();

        const AtspiMessage getId (call);
        callAsync (call, [] (AtspiConnection& self, sd_bus_message*) { self.embed(); });
    }

    void embed()
    {
        const char* name = nullptr;

        if (sd_bus_get_unique_name (bus.get(), &name) < 0 || ! exportObjects())
            return close();

        uniqueName = name;
        sd_bus_message* raw = nullptr;

        if (sd_bus_message_new_method_call (bus.get(), &raw, Atspi::registryName, Atspi::rootPath, Atspi::socketInterface, "Embed") < 0
            || sd_bus_message_append (raw, "(so)", name, Atspi::rootPath) < 0)
            return close();

        const AtspiMessage call (raw);
        callAsync (raw, [] (AtspiConnection& self, sd_bus_message* reply)
        {
            const char* registryName = nullptr;
            const char* registryPath = nullptr;

            if (sd_bus_message_read (reply, "(so)", &registryName, &registryPath) < 0)
                return self.close();

            self.registryRoot = { registryName, registryPath };
            self.registered = true;
        });
    }

    // Defined with the interfaces the objects serve.
    bool exportObjects();

    //==============================================================================
    using ReplyHandler = void (*) (AtspiConnection&, sd_bus_message*);

    /*  Sends a call whose answer (a method return; an error ends the connection) goes to onReply, after
        sd-bus has finished dispatching: onReply may replace or close the bus.
    */
    void callAsync (sd_bus_message* call, ReplyHandler onReply)
    {
        pendingReply = onReply;
        sd_bus_slot* slot = nullptr;

        if (sd_bus_call_async (bus.get(), &slot, call, &AtspiConnection::receiveReply, this, 0) < 0)
            return close();

        pendingCall.reset (slot);
        watch();
    }

    static int receiveReply (sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        auto& self = *static_cast<AtspiConnection*> (userdata);
        self.receivedReply = AtspiMessage (sd_bus_message_ref (reply));
        return 1;
    }

    void handleReceivedReply()
    {
        const auto reply = std::move (receivedReply);
        const auto handler = std::exchange (pendingReply, nullptr);
        pendingCall.reset();

        if (sd_bus_message_is_method_error (reply.get(), nullptr) || handler == nullptr)
            return close();

        handler (*this, reply.get());
    }

    //==============================================================================
    void process()
    {
        while (bus != nullptr)
        {
            const auto result = sd_bus_process (bus.get(), nullptr);

            if (result < 0)
                return close();

            if (receivedReply != nullptr)
                handleReceivedReply();
            else if (result == 0)
                break;
        }

        watch();
    }

    void watch()
    {
        if (bus == nullptr)
            return;

        const auto fd = sd_bus_get_fd (bus.get());
        const auto events = sd_bus_get_events (bus.get());

        if (fd < 0 || events < 0)
            return close();

        if (fd != watchedFd || (short) events != watchedEvents)
        {
            unwatch();
            LinuxEventLoop::registerFdCallback (fd, [this] (int) { process(); }, (short) events);
            watchedFd = fd;
            watchedEvents = (short) events;
        }

        uint64_t due = 0;

        if (sd_bus_get_timeout (bus.get(), &due) < 0 || due == std::numeric_limits<uint64_t>::max())
            return stopTimer();

        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        const auto nowMicroseconds = (uint64_t) now.tv_sec * 1000000 + (uint64_t) now.tv_nsec / 1000;
        const auto waitMilliseconds = due > nowMicroseconds ? (due - nowMicroseconds + 999) / 1000 : 0;
        startTimer ((int) jlimit<uint64_t> (1, 60000, waitMilliseconds));
    }

    void unwatch()
    {
        if (watchedFd >= 0)
            LinuxEventLoop::unregisterFdCallback (watchedFd);

        watchedFd = -1;
        watchedEvents = 0;
    }

    void timerCallback() override
    {
        stopTimer();
        process();
    }

    void close()
    {
        unwatch();
        stopTimer();
        registered = false;
        pendingCall.reset();
        pendingReply = nullptr;
        receivedReply.reset();
        exportedObjects.clear();
        bus.reset();
    }

    //==============================================================================
    AtspiBus bus;
    std::vector<AtspiSlot> exportedObjects;
    AtspiSlot pendingCall;
    ReplyHandler pendingReply = nullptr;
    AtspiMessage receivedReply;
    int watchedFd = -1;
    short watchedEvents = 0;
    bool registered = false;
    std::string uniqueName;
    std::pair<std::string, std::string> registryRoot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AtspiConnection)
};

JUCE_IMPLEMENT_SINGLETON (AtspiConnection)

} // namespace juce
