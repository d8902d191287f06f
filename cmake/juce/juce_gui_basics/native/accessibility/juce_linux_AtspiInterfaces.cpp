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

/*  The AT-SPI interfaces the application's objects serve: the application itself at the root path,
    and every handler under /org/a11y/atspi/accessible/<n>, found when a call arrives (an sd-bus
    fallback), so nothing is registered per handler and a handler gone is simply not found.

    A method's userdata is the element it was called on; for the application's own object it is
    nullptr. Calls that act (an action, a focus request) run after the reply has gone: an action may
    start a modal loop, which must not run inside the bus's dispatch.
*/
struct AtspiObjects
{
    using Element = AccessibilityNativeHandle;

    // Needs the connection to exist already: this neither creates one nor checks for null. The
    // vtable callbacks meet that by being reached through the connection's own bus.
    static AtspiConnection& connection()  { return *AtspiConnection::getInstanceWithoutCreating(); }
    // Undoes the trip through sd-bus's void pointer. What find() stores in *found is what arrives
    // here, so both ends must use the same type, Element*, and a null userdata stays null.
    static Element* element (void* userdata)  { return static_cast<Element*> (userdata); }

    // Builds and sends the reply to a call in one go: append fills in the body and returns a
    // negative number on failure. It runs before reply() returns, which is why callers can hand it
    // lambdas that capture their locals by reference. A negative result travels back to sd-bus,
    // which answers the client with an error instead.
    template <typename Append>
    static int reply (sd_bus_message* call, Append&& append)
    {
        sd_bus_message* raw = nullptr;
        auto result = sd_bus_message_new_method_return (call, &raw);

        if (result < 0)
            return result;

        // A new message comes with a reference of its own, which has to be dropped on both ways
        // out below, the failed append as well as the send.
        const AtspiMessage message (raw);

        if ((result = append (raw)) < 0)
            return result;

        // With no bus given, sd-bus sends on the one the message belongs to. The last nullptr says
        // that the message's cookie is not wanted.
        return sd_bus_send (nullptr, raw, nullptr);
    }

    // The short form for a body of one basic value. The value goes through C varargs, so its C++
    // type has to fit the D-Bus type letter exactly: "i" takes 32 bits, "d" a double and "b" an
    // int. Hence the casts at the places that call this.
    template <typename Value>
    static int replyWith (sd_bus_message* call, const char* type, Value value)
    {
        return sd_bus_reply_method_return (call, type, value);
    }

    /*  Runs fn on the element's handler later on the message thread, if it still exists then. */
    static void later (const Element& target, std::function<void (AccessibilityHandler&)> fn)
    {
        // The path is captured instead of the element, since the element may be destroyed before
        // the message thread gets here. Numbers in paths come from a counter that only goes up, so
        // the path of an element that has gone cannot lead to a newer one.
        MessageManager::callAsync ([path = String (target.getPath()), fn = std::move (fn)]
        {
            if (auto* found = Element::findByPath (path.toRawUTF8()))
                fn (found->getHandler());
        });
    }

    // The one source of children for ChildCount, GetChildAtIndex and GetChildren, so that their
    // counts, indices and lists agree. The application has no handler of its own, and its children
    // are the visible top-level windows.
    static std::vector<AccessibilityHandler*> getChildren (const Element* e)
    {
        return e != nullptr ? e->getHandler().getChildren() : AtspiElement::getTopLevelHandlers();
    }

    // Writes an array of object references. An empty list still opens and closes the container,
    // because the reply's signature calls for an array even when it has no entries. If opening
    // fails, no handler is appended and the error is returned.
    static int appendReferences (sd_bus_message* m, const std::vector<AccessibilityHandler*>& handlers)
    {
        auto result = sd_bus_message_open_container (m, 'a', "(so)");

        for (auto* handler : handlers)
            if (result >= 0)
                connection().appendReference (m, handler);

        return result < 0 ? result : sd_bus_message_close_container (m);
    }

    // Stops at the first failure: once result is negative, the remaining strings are skipped and
    // the container is not closed, so the caller gets the original error.
    static int appendStrings (sd_bus_message* m, const std::vector<const char*>& strings)
    {
        auto result = sd_bus_message_open_container (m, 'a', "s");

        for (auto* s : strings)
            if (result >= 0)
                result = sd_bus_message_append (m, "s", s);

        return result < 0 ? result : sd_bus_message_close_container (m);
    }

    //==============================================================================
    // org.a11y.atspi.Accessible
    static String getName (const Element* e)
    {
        return e != nullptr ? AtspiElement::getName (e->getHandler()) : getAccessibleApplicationOrPluginName();
    }

    // Property getters append to a reply that sd-bus has already begun, unlike the methods, which
    // create and send their own through reply() or replyWith(). The temporary String lives until
    // the end of the full expression, so its raw pointer holds for the whole append.
    static int propertyName (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return sd_bus_message_append (reply, "s", getName (element (userdata)).toRawUTF8());
    }

    static int propertyDescription (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        const auto* e = element (userdata);
        return sd_bus_message_append (reply, "s", e != nullptr ? AtspiElement::getDescription (e->getHandler()).toRawUTF8() : "");
    }

    // Shared by elements and the application's root object, whose parent lies outside this process
    // and is known only to the connection.
    static int appendParent (sd_bus_message* m, const Element* e)
    {
        if (e == nullptr)
        {
            connection().appendApplicationParent (m);
            return 0;
        }

        // A window's parent in JUCE's tree is none: on the bus it is the application.
        connection().appendReference (m, e->getHandler().getParent());
        return 0;
    }

    static int propertyParent (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return appendParent (reply, element (userdata));
    }

    static int propertyChildCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // The cast is needed for more than tidiness: size() is a size_t, and "i" makes sd-bus take
        // a 32-bit int from the varargs.
        return sd_bus_message_append (reply, "i", (int32) getChildren (element (userdata)).size());
    }

    static int propertyLocale (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append (reply, "s", "");
    }

    // Gives clients the component's ID, as set by the program, by which they can recognise an
    // element. Paths do not serve for that, as their numbers depend on the order in which handlers
    // were created.
    static int propertyAccessibleId (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        const auto* e = element (userdata);
        return sd_bus_message_append (reply, "s", e != nullptr ? e->getHandler().getComponent().getComponentID().toRawUTF8() : "");
    }

    static int methodGetChildAtIndex (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 index = -1;
        const auto result = sd_bus_message_read (call, "i", &index);

        if (result < 0)
            return result;

        // Fetched anew for each call, so an index means a position in the list as it is now. A
        // client that walks the children while they change may meet one twice or miss one.
        const auto children = getChildren (element (userdata));

        return reply (call, [&] (sd_bus_message* m)
        {
            // An index out of range gets a null reference and not an error. With three children, 0
            // to 2 give a child, while 3 and -1 give the null reference.
            if (isPositiveAndBelow (index, (int32) children.size()))
                connection().appendReference (m, children[(size_t) index]);
            else
                connection().appendNullReference (m);

            return 0;
        });
    }

    static int methodGetChildren (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        const auto children = getChildren (element (userdata));
        return reply (call, [&] (sd_bus_message* m) { return appendReferences (m, children); });
    }

    // The inverse of GetChildAtIndex: it searches the same list that the parent's children are
    // served from. The answer is -1 for the application and for a handler missing from that list,
    // such as a hidden window's. With three windows of which the second is hidden, the third has
    // index 1.
    static int32 getIndexInParent (const Element* e)
    {
        if (e == nullptr)
            return -1;

        auto& handler = e->getHandler();
        const auto* parent = handler.getParent();
        // A handler without a parent is looked up among the top-level windows, since those are
        // what the application reports as its children.
        const auto siblings = parent != nullptr ? parent->getChildren() : AtspiElement::getTopLevelHandlers();
        const auto iter = std::find (siblings.begin(), siblings.end(), &handler);

        return iter != siblings.end() ? (int32) std::distance (siblings.begin(), iter) : -1;
    }

    static int methodGetIndexInParent (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        return replyWith (call, "i", getIndexInParent (element (userdata)));
    }

    static int methodGetRelationSet (sd_bus_message* call, void*, sd_bus_error*)
    {
        // The 0 is the number of array entries, so nothing follows it: each element answers with
        // an empty set of relations.
        return reply (call, [] (sd_bus_message* m) { return sd_bus_message_append (m, "a(ua(so))", 0); });
    }

    static Atspi::Role getRole (const Element* e)
    {
        return e != nullptr ? AtspiElement::getRole (e->getHandler()) : Atspi::Role::application;
    }

    static int methodGetRole (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        return replyWith (call, "u", (uint32) getRole (element (userdata)));
    }

    // Also serves GetLocalizedRoleName, so a client gets the same English name from both.
    static int methodGetRoleName (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        return replyWith (call, "s", AtspiElement::getRoleName (getRole (element (userdata))));
    }

    static int methodGetState (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        const auto* e = element (userdata);
        const auto states = e != nullptr ? AtspiElement::getStates (e->getHandler()) : Atspi::StateSet{};

        return reply (call, [&] (sd_bus_message* m)
        {
            // The state set travels as an array of exactly two 32-bit words. The 2 is the array's
            // length and must match the number of words passed after it.
            return sd_bus_message_append (m, "au", 2, states.words[0], states.words[1]);
        });
    }

    static int methodGetAttributes (sd_bus_message* call, void*, sd_bus_error*)
    {
        return reply (call, [] (sd_bus_message* m) { return sd_bus_message_append (m, "a{ss}", 1, "toolkit", "JUCE"); });
    }

    static int methodGetApplication (sd_bus_message* call, void*, sd_bus_error*)
    {
        return reply (call, [] (sd_bus_message* m)
        {
            // The cast picks the overload that takes an element, as a bare nullptr would fit the
            // one for handlers too. A null element stands for the application itself, as it does
            // in userdata.
            connection().appendReference (m, static_cast<const Element*> (nullptr));
            return 0;
        });
    }

    // Has to match what exportObjects() registers. The three optional interfaces are decided by
    // the same hasActions, hasValue and hasText that find() is given there, so a client is not
    // told of an interface whose calls would then fail. A label without actions or a ranged value,
    // for instance, lists Accessible, Component and Text.
    static std::vector<const char*> getInterfaces (const Element* e)
    {
        // The root path has a fixed pair of interfaces. It has no Component, which is why the
        // Component methods below can use their element without a null check.
        if (e == nullptr)
            return { Atspi::accessibleInterface, Atspi::applicationInterface };

        std::vector<const char*> result { Atspi::accessibleInterface, Atspi::componentInterface };
        const auto& handler = e->getHandler();

        if (hasActions (handler))   result.push_back (Atspi::actionInterface);
        if (hasValue (handler))     result.push_back (Atspi::valueInterface);
        if (hasText (handler))      result.push_back (Atspi::textInterface);

        return result;
    }

    static int methodGetInterfaces (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        const auto interfaces = getInterfaces (element (userdata));
        return reply (call, [&] (sd_bus_message* m) { return appendStrings (m, interfaces); });
    }

    //==============================================================================
    // org.a11y.atspi.Component
    static int appendRectangle (sd_bus_message* m, Rectangle<int> r)
    {
        // The parentheses make this one struct, as GetExtents declares. The Text interface's
        // extents are four separate integers, so this helper does not fit them.
        return sd_bus_message_append (m, "(iiii)", r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

    // The handlers from here to the end of the Text section dereference element (userdata)
    // directly. Their tables are registered only through the fallback, where find() has set an
    // element before the handler runs; registering one of them at the root path would pass
    // nullptr.
    static int methodContains (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 x = 0, y = 0;
        uint32 coordType = 0;
        const auto result = sd_bus_message_read (call, "iiu", &x, &y, &coordType);

        if (result < 0)
            return result;

        // The client's point is compared with the extents in the coordinate system it named, so
        // the point needs no conversion. The right and bottom edges are outside: for extents at
        // (100, 50), 20 wide and 10 high, (119, 59) is inside and (120, 50) is not.
        const auto extents = AtspiElement::getExtents (element (userdata)->getHandler(), coordType);
        return replyWith (call, "b", (int) extents.contains (x, y));
    }

    static int methodGetAccessibleAtPoint (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 x = 0, y = 0;
        uint32 coordType = 0;
        const auto result = sd_bus_message_read (call, "iiu", &x, &y, &coordType);

        if (result < 0)
            return result;

        auto& handler = element (userdata)->getHandler();
        // getChildAt works in JUCE's logical screen coordinates, so the origin is added first and
        // the scale taken out after. On a display at 2x scale whose origin is (0, 0), with the
        // window at physical (200, 100), a window-relative (10, 20) becomes (210, 120) and then
        // logical (105, 60).
        auto* child = handler.getChildAt (AtspiElement::toLogicalScreenPoint (handler, { x, y }, coordType));

        return reply (call, [&] (sd_bus_message* m)
        {
            // No handler at the point is an ordinary answer, sent as a null reference, not an
            // error.
            if (child != nullptr)
                connection().appendReference (m, child);
            else
                connection().appendNullReference (m);

            return 0;
        });
    }

    static int methodGetExtents (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        uint32 coordType = 0;
        const auto result = sd_bus_message_read (call, "u", &coordType);

        if (result < 0)
            return result;

        const auto extents = AtspiElement::getExtents (element (userdata)->getHandler(), coordType);
        return reply (call, [&] (sd_bus_message* m) { return appendRectangle (m, extents); });
    }

    static int methodGetPosition (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        uint32 coordType = 0;
        const auto result = sd_bus_message_read (call, "u", &coordType);

        if (result < 0)
            return result;

        const auto extents = AtspiElement::getExtents (element (userdata)->getHandler(), coordType);
        return sd_bus_reply_method_return (call, "ii", extents.getX(), extents.getY());
    }

    static int methodGetSize (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        // The coordinate type only moves the rectangle and leaves its width and height alone, so
        // any type would do here. The size is in physical pixels, like the other extents.
        const auto extents = AtspiElement::getExtents (element (userdata)->getHandler(), 0);
        return sd_bus_reply_method_return (call, "ii", extents.getWidth(), extents.getHeight());
    }

    static int methodGetLayer (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        const auto& handler = element (userdata)->getHandler();
        // The order of the tests matters: a popup menu may itself be a window on the desktop, and
        // has to be recognised as a popup before the window test can claim it.
        const auto layer = handler.getRole() == AccessibilityRole::popupMenu ? Atspi::Layer::popup
                         : AtspiElement::isTopLevel (handler)               ? Atspi::Layer::window
                                                                            : Atspi::Layer::widget;
        return replyWith (call, "u", (uint32) layer);
    }

    static int methodGetMDIZOrder (sd_bus_message* call, void*, sd_bus_error*)
    {
        // The same answer for each element. "n" is D-Bus's 16-bit signed integer, as the vtable
        // declares for this method.
        return replyWith (call, "n", (int16) -1);
    }

    // The reply says whether the element can take focus, and so whether the request was queued. It
    // cannot say whether focus was gained, since grabFocus() runs only after the reply.
    static int methodGrabFocus (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        const auto* e = element (userdata);
        const auto focusable = e->getHandler().getCurrentState().isFocusable();

        if (focusable)
            later (*e, [] (AccessibilityHandler& handler) { handler.grabFocus(); });

        return replyWith (call, "b", (int) focusable);
    }

    static int methodGetAlpha (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        return replyWith (call, "d", (double) element (userdata)->getHandler().getComponent().getAlpha());
    }

    // Moving, resizing and scrolling are the user's and the window manager's, not a client's.
    static int methodRefused (sd_bus_message* call, void*, sd_bus_error*)
    {
        // One function can stand behind five methods with different arguments because it never
        // reads them: it answers false to each.
        return replyWith (call, "b", 0);
    }

    //==============================================================================
    // org.a11y.atspi.Action
    static bool hasActions (const AccessibilityHandler& handler)
    {
        // Also the test given to find() for the Action interface, so it is run when a call arrives
        // and follows the handler's actions as they change.
        return ! AtspiElement::getActions (handler).empty();
    }

    static int propertyNActions (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return sd_bus_message_append (reply, "i", (int32) AtspiElement::getActions (element (userdata)->getHandler()).size());
    }

    // An index counts only the actions this handler has, in the fixed order press, toggle, show
    // menu. A handler with press and show menu has them at 0 and 1; were it to gain toggle, show
    // menu would move to 2.
    static const char* getActionName (void* userdata, int32 index)
    {
        const auto actions = AtspiElement::getActions (element (userdata)->getHandler());
        // The name outlives the local vector it is read from, as the vector holds pointers to
        // string literals.
        return isPositiveAndBelow (index, (int32) actions.size()) ? actions[(size_t) index].second : "";
    }

    static int methodGetActionName (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 index = -1;
        const auto result = sd_bus_message_read (call, "i", &index);
        return result < 0 ? result : replyWith (call, "s", getActionName (userdata, index));
    }

    // Serves both GetDescription and GetKeyBinding, for which the handlers have nothing to offer.
    // The index is still read, so a malformed call gets an error, but it is not checked against
    // the number of actions.
    static int methodGetActionEmpty (sd_bus_message* call, void*, sd_bus_error*)
    {
        int32 index = -1;
        const auto result = sd_bus_message_read (call, "i", &index);
        return result < 0 ? result : replyWith (call, "s", "");
    }

    static int methodGetActions (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        const auto actions = AtspiElement::getActions (element (userdata)->getHandler());

        return reply (call, [&] (sd_bus_message* m)
        {
            auto result = sd_bus_message_open_container (m, 'a', "(sss)");

            // Each entry carries the name and two empty strings, in keeping with the empty answers
            // of GetDescription and GetKeyBinding. An element's position in the array is its index
            // for DoAction.
            for (const auto& action : actions)
                if (result >= 0)
                    result = sd_bus_message_append (m, "(sss)", action.second, "", "");

            return result < 0 ? result : sd_bus_message_close_container (m);
        });
    }

    // Answers true when the index names an action and that action has been queued. The result of
    // the action itself is not known at that point and is not reported.
    static int methodDoAction (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 index = -1;
        const auto result = sd_bus_message_read (call, "i", &index);

        if (result < 0)
            return result;

        const auto* e = element (userdata);
        const auto actions = AtspiElement::getActions (e->getHandler());
        const auto valid = isPositiveAndBelow (index, (int32) actions.size());

        // The index is turned into an action type now, while it still refers to the list just
        // checked; by the time the call runs, the same index might mean another action. The
        // capture reads the vector only inside this branch, after the range check.
        if (valid)
            later (*e, [type = actions[(size_t) index].first] (AccessibilityHandler& handler) { handler.getActions().invoke (type); });

        return replyWith (call, "b", (int) valid);
    }

    //==============================================================================
    // org.a11y.atspi.Value
    static bool hasValue (const AccessibilityHandler& handler)
    {
        // A handler may have a value interface and still fail this: text-only values have no valid
        // range, and are left to the Text interface or the name.
        return AtspiElement::getRangedValue (handler) != nullptr;
    }

    // Common to the four numeric getters: it looks up the ranged value and lets get pick the
    // number. The cast makes sure that a double reaches the varargs, as "d" demands, whatever type
    // get returns. Without a ranged value the answer is 0.
    template <typename Get>
    static int appendValue (void* userdata, sd_bus_message* reply, Get&& get)
    {
        const auto* value = AtspiElement::getRangedValue (element (userdata)->getHandler());
        return sd_bus_message_append (reply, "d", value != nullptr ? (double) get (*value) : 0.0);
    }

    static int propertyMinimumValue (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return appendValue (userdata, reply, [] (auto& v) { return v.getRange().getMinimumValue(); });
    }

    static int propertyMaximumValue (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return appendValue (userdata, reply, [] (auto& v) { return v.getRange().getMaximumValue(); });
    }

    static int propertyMinimumIncrement (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return appendValue (userdata, reply, [] (auto& v) { return v.getRange().getInterval(); });
    }

    static int propertyCurrentValue (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        return appendValue (userdata, reply, [] (auto& v) { return v.getCurrentValue(); });
    }

    // Unlike actions and focus requests, the new value is applied straight away, before sd-bus
    // answers the client. Anything that listens for the value's changes may therefore run inside
    // the bus's dispatch.
    static int setCurrentValue (sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata, sd_bus_error* error)
    {
        double newValue = 0.0;
        const auto result = sd_bus_message_read (value, "d", &newValue);

        if (result < 0)
            return result;

        auto* ranged = AtspiElement::getRangedValue (element (userdata)->getHandler());

        // sd_bus_error_set fills in the error and returns a matching negative number, so returning
        // its result both refuses the write and tells the client why.
        if (ranged == nullptr || ranged->isReadOnly())
            return sd_bus_error_set (error, SD_BUS_ERROR_PROPERTY_READ_ONLY, "The value cannot be set");

        const auto range = ranged->getRange();
        // A value beyond the range is brought to its nearest end and not refused: for a range of 0
        // to 10, a request for 12 sets 10 and one for -3 sets 0. The client learns what was really
        // set by reading CurrentValue again.
        ranged->setValue (jlimit (range.getMinimumValue(), range.getMaximumValue(), newValue));
        return 1;
    }

    // The value as the program words it, with units or names for instance, beside the bare number
    // in CurrentValue.
    static int propertyValueText (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        const auto* value = AtspiElement::getRangedValue (element (userdata)->getHandler());
        return sd_bus_message_append (reply, "s", value != nullptr ? value->getCurrentValueAsString().toRawUTF8() : "");
    }

    //==============================================================================
    // org.a11y.atspi.Text: offsets count characters (code points), as JUCE's do.
    static bool hasText (const AccessibilityHandler& handler)
    {
        return AtspiElement::isTextual (handler);
    }

    // The text that all offsets below refer to, built again for each call. Protected text comes as
    // one bullet per character, so a password of 5 characters has the count 5 and valid offsets 0
    // to 4, while its content stays out of the replies.
    static String getText (void* userdata)
    {
        return AtspiElement::getText (element (userdata)->getHandler());
    }

    static int propertyCharacterCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // length() counts characters and not UTF-8 bytes: five bullets give 5, though they take 15
        // bytes on the bus.
        return sd_bus_message_append (reply, "i", (int32) getText (userdata).length());
    }

    static int propertyCaretOffset (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        const auto* text = element (userdata)->getHandler().getTextInterface();
        // Text without a text interface, such as a plain label's, has no caret and answers -1.
        return sd_bus_message_append (reply, "i", (int32) (text != nullptr ? text->getTextInsertionOffset() : -1));
    }

    static int methodGetText (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 start = 0, end = -1;
        const auto result = sd_bus_message_read (call, "ii", &start, &end);

        if (result < 0)
            return result;

        const auto text = getText (userdata);
        // A negative end means the end of the text, and an end past it is cut back. For "hello",
        // (1, -1) gives "ello" and (2, 99) gives "llo"; (4, 2) gives an empty string, since
        // substring returns nothing when the end is not after the start.
        const auto last = end < 0 ? text.length() : jmin ((int) end, text.length());
        return replyWith (call, "s", text.substring (jmax (0, (int) start), last).toRawUTF8());
    }

    static int methodGetCharacterAtOffset (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 offset = 0;
        const auto result = sd_bus_message_read (call, "i", &offset);

        if (result < 0)
            return result;

        const auto text = getText (userdata);
        // The character is sent as its code point number. An offset outside the text gives 0
        // instead of an error, and the check has to come first because indexing is only meaningful
        // within the text.
        return replyWith (call, "i", (int32) (isPositiveAndBelow ((int) offset, text.length()) ? text[(int) offset] : 0));
    }

    /*  The text "at" an offset: its character for the character unit, else the whole text (JUCE's
        read-outs and labels are a line each; finding words would be guessing at the language).
    */
    static int replyWithTextAt (sd_bus_message* call, void* userdata, int32 offset, uint32 unit, int32 shift)
    {
        const auto text = getText (userdata);
        auto start = 0, end = text.length();

        if (unit == Atspi::characterGranularity)
        {
            // The offset is moved by one character at most and then kept within the text, so that
            // start and end always describe a range that exists. For "hello" and offset 1, a shift
            // of 1 gives "l" with 2 and 3; for offset 4 it gives an empty string with 5 and 5.
            start = jlimit (0, text.length(), (int) offset + (int) shift);
            end = jmin (text.length(), start + 1);
        }
        else if (shift != 0)
        {
            // When the whole text is a single unit, there is nothing before or after it. The reply
            // is an empty range at the beginning or at the end of the text, according to the
            // direction.
            start = end = shift < 0 ? 0 : text.length();
        }

        return sd_bus_reply_method_return (call, "sii", text.substring (start, end).toRawUTF8(), (int32) start, (int32) end);
    }

    // sd-bus takes plain function pointers, with no room for an extra argument, so the direction
    // is a template parameter: -1 for before, 0 for at and 1 for after. GetStringAtOffset has the
    // same arguments and reply as GetTextAtOffset and shares its instance.
    template <int32 shift>
    static int methodGetTextAround (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 offset = 0;
        uint32 unit = 0;
        const auto result = sd_bus_message_read (call, "iu", &offset, &unit);
        return result < 0 ? result : replyWithTextAt (call, userdata, offset, unit, shift);
    }

    static int methodSetCaretOffset (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 offset = 0;
        const auto result = sd_bus_message_read (call, "i", &offset);

        if (result < 0)
            return result;

        const auto* e = element (userdata);
        // True means that there is a text interface to receive the caret, not that the text may be
        // changed: read-only text can have a caret too.
        const auto editable = e->getHandler().getTextInterface() != nullptr;

        if (editable)
            later (*e, [offset] (AccessibilityHandler& handler)
            {
                // Looked up again because this runs later, when the handler may no longer offer a
                // text interface. An empty selection, with both ends at the offset, is how the
                // caret is placed.
                if (auto* text = handler.getTextInterface())
                    text->setSelection ({ (int) offset, (int) offset });
            });

        return replyWith (call, "b", (int) editable);
    }

    // Gives an empty range at 0 when there is no text interface, so callers need no case of their
    // own for labels.
    static Range<int> getSelection (void* userdata)
    {
        const auto* text = element (userdata)->getHandler().getTextInterface();
        return text != nullptr ? text->getSelection() : Range<int>();
    }

    static int methodGetNSelections (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        // JUCE has a single selection, so the count is 0 or 1. An empty range, which is just a
        // caret, does not count as a selection.
        return replyWith (call, "i", (int32) (getSelection (userdata).isEmpty() ? 0 : 1));
    }

    static int methodGetSelection (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 index = 0;
        const auto result = sd_bus_message_read (call, "i", &index);

        if (result < 0)
            return result;

        // Only index 0 can exist. Any other index is answered with 0 and 0, as for an element
        // without a text interface.
        const auto selection = index == 0 ? getSelection (userdata) : Range<int>();
        return sd_bus_reply_method_return (call, "ii", (int32) selection.getStart(), (int32) selection.getEnd());
    }

    // The bounds of several lines are merged by getBounds() into one rectangle, so a range that
    // wraps covers the full area around its parts. Without a text interface there is no position
    // for single characters, and the bounds of the whole component are given whatever the range.
    static Rectangle<int> getRangeExtents (void* userdata, Range<int> range, uint32 coordType)
    {
        const auto& handler = element (userdata)->getHandler();

        if (auto* text = handler.getTextInterface())
            return AtspiElement::getExtents (handler, text->getTextBounds (range).getBounds(), coordType);

        return AtspiElement::getExtents (handler, coordType);
    }

    static int methodGetCharacterExtents (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 offset = 0;
        uint32 coordType = 0;
        const auto result = sd_bus_message_read (call, "iu", &offset, &coordType);

        if (result < 0)
            return result;

        // A single character is the range from its offset up to the next one: offset 3 asks for
        // the bounds of 3 to 4, with the end excluded.
        const auto r = getRangeExtents (userdata, { (int) offset, (int) offset + 1 }, coordType);
        return sd_bus_reply_method_return (call, "iiii", r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

    static int methodGetRangeExtents (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 start = 0, end = 0;
        uint32 coordType = 0;
        const auto result = sd_bus_message_read (call, "iiu", &start, &end, &coordType);

        if (result < 0)
            return result;

        const auto r = getRangeExtents (userdata, { (int) start, (int) end }, coordType);
        return sd_bus_reply_method_return (call, "iiii", r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

    static int methodGetOffsetAtPoint (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 x = 0, y = 0;
        uint32 coordType = 0;
        const auto result = sd_bus_message_read (call, "iiu", &x, &y, &coordType);

        if (result < 0)
            return result;

        const auto& handler = element (userdata)->getHandler();
        const auto* text = handler.getTextInterface();
        // The client's point is converted to logical screen coordinates first, as in
        // GetAccessibleAtPoint. Elements that have text but no text interface answer -1.
        const auto offset = text != nullptr ? text->getOffsetAtPoint (AtspiElement::toLogicalScreenPoint (handler, { x, y }, coordType)) : -1;
        return replyWith (call, "i", (int32) offset);
    }

    // JUCE's text interfaces carry no attributes (fonts, colours): every run is the whole text.
    static int methodGetTextAttributes (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 offset = 0;
        const auto result = sd_bus_message_read (call, "i", &offset);
        return result < 0 ? result : reply (call, [&] (sd_bus_message* m)
        {
            // The first 0 is the number of attribute pairs, and the two numbers after it are the
            // start and end of the run. A text of 12 characters answers 0 and 12 for each offset,
            // so a client stepping from run to run is done after one.
            return sd_bus_message_append (m, "a{ss}ii", 0, (int32) 0, (int32) getText (userdata).length());
        });
    }

    static int methodGetAttributeRun (sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        int32 offset = 0;
        // An int and not a bool, because sd-bus writes a full int for "b"; a bool would be too
        // small for it. The value is read only to get through the arguments and does not affect
        // the answer.
        int includeDefaults = 0;
        const auto result = sd_bus_message_read (call, "ib", &offset, &includeDefaults);
        return result < 0 ? result : reply (call, [&] (sd_bus_message* m)
        {
            return sd_bus_message_append (m, "a{ss}ii", 0, (int32) 0, (int32) getText (userdata).length());
        });
    }

    static int methodGetDefaultAttributes (sd_bus_message* call, void*, sd_bus_error*)
    {
        return reply (call, [] (sd_bus_message* m) { return sd_bus_message_append (m, "a{ss}", 0); });
    }

    //==============================================================================
    // org.a11y.atspi.Application
    static int propertyToolkitName (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append (reply, "s", "JUCE");
    }

    static int propertyVersion (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // Keeps what follows the last "v" of JUCE's version string, without the letter itself:
        // "JUCE v1.2.3" becomes "1.2.3".
        return sd_bus_message_append (reply, "s", SystemStats::getJUCEVersion().fromLastOccurrenceOf ("v", false, false).toRawUTF8());
    }

    static int propertyAtspiVersion (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append (reply, "s", "2.1");
    }

    // The number is held by the connection and not by an object here: setId stores what a client
    // writes, and this reads it back.
    static int propertyId (sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append (reply, "i", connection().applicationId);
    }

    static int setId (sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void*, sd_bus_error*)
    {
        // Reads straight into the connection's field. The result of the read is also the setter's
        // result, so a malformed value is reported to the client as an error.
        return sd_bus_message_read (value, "i", &connection().applicationId);
    }

    static int methodGetLocale (sd_bus_message* call, void*, sd_bus_error*)
    {
        uint32 category = 0;
        const auto result = sd_bus_message_read (call, "u", &category);
        // The category is read to check the call's arguments, but each one gets the same answer:
        // the user's language.
        return result < 0 ? result : replyWith (call, "s", SystemStats::getUserLanguage().toRawUTF8());
    }

    //==============================================================================
    // org.a11y.atspi.Cache: clients ask every application for its cache when they first meet it; this
    // one keeps none and answers every question as it comes.
    static int methodGetItems (sd_bus_message* call, void*, sd_bus_error*)
    {
        // An array of no entries. The long type string still has to be the one declared in the
        // cache table, as an empty array carries its element type too.
        return reply (call, [] (sd_bus_message* m) { return sd_bus_message_append (m, "a((so)(so)(so)iiassusau)", 0); });
    }

    //==============================================================================
    template <bool (*supports) (const AccessibilityHandler&)>
    static int find (sd_bus*, const char* path, const char*, void*, void** found, sd_bus_error*)
    {
        // sd-bus runs this for each call on a path under the prefix, once per lookup of an
        // interface. The element is therefore looked up afresh each time, and its support for the
        // interface is tested as it stands at that moment: an element whose value gains a range
        // starts to answer Value calls without being registered again.
        auto* e = Element::findByPath (path);

        // 0 tells sd-bus that this path does not carry the interface, both for an unknown element
        // and for one that lacks the ability asked for.
        if (e == nullptr || ! supports (e->getHandler()))
            return 0;

        *found = e;
        // A positive result tells sd-bus to go on, with the pointer stored in found as the
        // userdata of the handler it calls.
        return 1;
    }

    // The test for interfaces that each element has, Accessible and Component, where existing is
    // enough.
    static bool always (const AccessibilityHandler&)  { return true; }

    // Used for both the root path and the elements, so each handler in it must cope with a null
    // userdata or ignore it. The signatures here must agree with what the handlers read and
    // append. The first 0 after a property's getter is an offset added to the userdata, which
    // leaves the element pointer unchanged. The tables are static because sd-bus refers to them
    // for as long as they are registered.
    static constexpr sd_bus_vtable accessible[] =
    {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("Name",         "s",    propertyName,         0, 0),
        SD_BUS_PROPERTY ("Description",  "s",    propertyDescription,  0, 0),
        SD_BUS_PROPERTY ("Parent",       "(so)", propertyParent,       0, 0),
        SD_BUS_PROPERTY ("ChildCount",   "i",    propertyChildCount,   0, 0),
        SD_BUS_PROPERTY ("Locale",       "s",    propertyLocale,       0, 0),
        SD_BUS_PROPERTY ("AccessibleId", "s",    propertyAccessibleId, 0, 0),
        SD_BUS_METHOD ("GetChildAtIndex",      "i", "(so)",      methodGetChildAtIndex,  0),
        SD_BUS_METHOD ("GetChildren",          "",  "a(so)",     methodGetChildren,      0),
        SD_BUS_METHOD ("GetIndexInParent",     "",  "i",         methodGetIndexInParent, 0),
        SD_BUS_METHOD ("GetRelationSet",       "",  "a(ua(so))", methodGetRelationSet,   0),
        SD_BUS_METHOD ("GetRole",              "",  "u",         methodGetRole,          0),
        SD_BUS_METHOD ("GetRoleName",          "",  "s",         methodGetRoleName,      0),
        SD_BUS_METHOD ("GetLocalizedRoleName", "",  "s",         methodGetRoleName,      0),
        SD_BUS_METHOD ("GetState",             "",  "au",        methodGetState,         0),
        SD_BUS_METHOD ("GetAttributes",        "",  "a{ss}",     methodGetAttributes,    0),
        SD_BUS_METHOD ("GetApplication",       "",  "(so)",      methodGetApplication,   0),
        SD_BUS_METHOD ("GetInterfaces",        "",  "as",        methodGetInterfaces,    0),
        SD_BUS_VTABLE_END
    };

    // Served for elements only, through the fallback. The setters and scroll methods are listed,
    // though refused, so that a client gets a plain false and not an "unknown method" error.
    static constexpr sd_bus_vtable component[] =
    {
        SD_BUS_VTABLE_START (0),
        SD_BUS_METHOD ("Contains",             "iiu",   "b",      methodContains,             0),
        SD_BUS_METHOD ("GetAccessibleAtPoint", "iiu",   "(so)",   methodGetAccessibleAtPoint, 0),
        SD_BUS_METHOD ("GetExtents",           "u",     "(iiii)", methodGetExtents,           0),
        SD_BUS_METHOD ("GetPosition",          "u",     "ii",     methodGetPosition,          0),
        SD_BUS_METHOD ("GetSize",              "",      "ii",     methodGetSize,              0),
        SD_BUS_METHOD ("GetLayer",             "",      "u",      methodGetLayer,             0),
        SD_BUS_METHOD ("GetMDIZOrder",         "",      "n",      methodGetMDIZOrder,         0),
        SD_BUS_METHOD ("GrabFocus",            "",      "b",      methodGrabFocus,            0),
        SD_BUS_METHOD ("GetAlpha",             "",      "d",      methodGetAlpha,             0),
        SD_BUS_METHOD ("SetExtents",           "iiiiu", "b",      methodRefused,              0),
        SD_BUS_METHOD ("SetPosition",          "iiu",   "b",      methodRefused,              0),
        SD_BUS_METHOD ("SetSize",              "ii",    "b",      methodRefused,              0),
        SD_BUS_METHOD ("ScrollTo",             "u",     "b",      methodRefused,              0),
        SD_BUS_METHOD ("ScrollToPoint",        "uii",   "b",      methodRefused,              0),
        SD_BUS_VTABLE_END
    };

    // Served only where hasActions holds. Localised names are the same as the plain ones, and
    // descriptions and key bindings share the handler that answers with an empty string.
    static constexpr sd_bus_vtable action[] =
    {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("NActions", "i", propertyNActions, 0, 0),
        SD_BUS_METHOD ("GetDescription",   "i", "s",      methodGetActionEmpty, 0),
        SD_BUS_METHOD ("GetName",          "i", "s",      methodGetActionName,  0),
        SD_BUS_METHOD ("GetLocalizedName", "i", "s",      methodGetActionName,  0),
        SD_BUS_METHOD ("GetKeyBinding",    "i", "s",      methodGetActionEmpty, 0),
        SD_BUS_METHOD ("GetActions",       "",  "a(sss)", methodGetActions,     0),
        SD_BUS_METHOD ("DoAction",         "i", "b",      methodDoAction,       0),
        SD_BUS_VTABLE_END
    };

    // Served only where hasValue holds. CurrentValue is the one property here that can be written;
    // sd-bus itself turns down writes to the others.
    static constexpr sd_bus_vtable value[] =
    {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("MinimumValue",     "d", propertyMinimumValue,     0, 0),
        SD_BUS_PROPERTY ("MaximumValue",     "d", propertyMaximumValue,     0, 0),
        SD_BUS_PROPERTY ("MinimumIncrement", "d", propertyMinimumIncrement, 0, 0),
        SD_BUS_WRITABLE_PROPERTY ("CurrentValue", "d", propertyCurrentValue, setCurrentValue, 0, 0),
        SD_BUS_PROPERTY ("Text",             "s", propertyValueText,        0, 0),
        SD_BUS_VTABLE_END
    };

    // Served only where hasText holds, which includes labels and static text without a text
    // interface. Handlers that need a caret, a selection or character positions must therefore
    // have an answer for a missing interface, as those above do.
    static constexpr sd_bus_vtable text[] =
    {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("CharacterCount", "i", propertyCharacterCount, 0, 0),
        SD_BUS_PROPERTY ("CaretOffset",    "i", propertyCaretOffset,    0, 0),
        SD_BUS_METHOD ("GetStringAtOffset",      "iu",  "sii",      methodGetTextAround<0>,     0),
        SD_BUS_METHOD ("GetText",                "ii",  "s",        methodGetText,              0),
        SD_BUS_METHOD ("SetCaretOffset",         "i",   "b",        methodSetCaretOffset,       0),
        SD_BUS_METHOD ("GetTextBeforeOffset",    "iu",  "sii",      methodGetTextAround<-1>,    0),
        SD_BUS_METHOD ("GetTextAtOffset",        "iu",  "sii",      methodGetTextAround<0>,     0),
        SD_BUS_METHOD ("GetTextAfterOffset",     "iu",  "sii",      methodGetTextAround<1>,     0),
        SD_BUS_METHOD ("GetCharacterAtOffset",   "i",   "i",        methodGetCharacterAtOffset, 0),
        SD_BUS_METHOD ("GetAttributes",          "i",   "a{ss}ii",  methodGetTextAttributes,    0),
        SD_BUS_METHOD ("GetDefaultAttributes",   "",    "a{ss}",    methodGetDefaultAttributes, 0),
        SD_BUS_METHOD ("GetCharacterExtents",    "iu",  "iiii",     methodGetCharacterExtents,  0),
        SD_BUS_METHOD ("GetOffsetAtPoint",       "iiu", "i",        methodGetOffsetAtPoint,     0),
        SD_BUS_METHOD ("GetNSelections",         "",    "i",        methodGetNSelections,       0),
        SD_BUS_METHOD ("GetSelection",           "i",   "ii",       methodGetSelection,         0),
        SD_BUS_METHOD ("GetRangeExtents",        "iiu", "iiii",     methodGetRangeExtents,      0),
        SD_BUS_METHOD ("GetAttributeRun",        "ib",  "a{ss}ii",  methodGetAttributeRun,      0),
        SD_BUS_METHOD ("GetDefaultAttributeSet", "",    "a{ss}",    methodGetDefaultAttributes, 0),
        SD_BUS_VTABLE_END
    };

    // Registered at the root path alone, with a null userdata, which is why its handlers take what
    // they need from the connection or the system.
    static constexpr sd_bus_vtable application[] =
    {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("ToolkitName", "s", propertyToolkitName,  0, 0),
        SD_BUS_PROPERTY ("Version",     "s", propertyVersion,      0, 0),
        SD_BUS_PROPERTY ("AtspiVersion", "s", propertyAtspiVersion, 0, 0),
        SD_BUS_WRITABLE_PROPERTY ("Id", "i", propertyId, setId, 0, 0),
        SD_BUS_METHOD ("GetLocale", "u", "s", methodGetLocale, 0),
        SD_BUS_VTABLE_END
    };

    static constexpr sd_bus_vtable cache[] =
    {
        SD_BUS_VTABLE_START (0),
        SD_BUS_METHOD ("GetItems", "", "a((so)(so)(so)iiassusau)", methodGetItems, 0),
        SD_BUS_VTABLE_END
    };
};

// Registers the three fixed objects and then the five interfaces shared by all elements. It
// returns true only if each registration succeeded; the && chain stops at the first failure, and
// the registrations made before it remain in exportedObjects.
bool AtspiConnection::exportObjects()
{
    using O = AtspiObjects;
    auto* b = bus.get();

    const auto addObject = [&] (const char* path, const char* interface, const sd_bus_vtable* vtable)
    {
        sd_bus_slot* slot = nullptr;
        // Asking for the slot ties the registration to it: the object stays on the bus until the
        // slot is released, so the slot is kept in exportedObjects. The final nullptr becomes the
        // userdata, which marks the application's own object.
        const auto result = sd_bus_add_object_vtable (b, &slot, path, interface, vtable, nullptr);
        exportedObjects.emplace_back (slot);
        return result >= 0;
    };

    const auto addElements = [&] (const char* interface, const sd_bus_vtable* vtable, sd_bus_object_find_t find)
    {
        sd_bus_slot* slot = nullptr;
        // A fallback covers the paths below the prefix, so one registration per interface serves
        // elements that are created later as well. Which of those paths exist is left to find, and
        // the userdata passed here goes unused as find supplies the element.
        const auto result = sd_bus_add_fallback_vtable (b, &slot, Atspi::objectPrefix, interface, vtable, find, nullptr);
        exportedObjects.emplace_back (slot);
        return result >= 0;
    };

    return addObject (Atspi::rootPath,  Atspi::accessibleInterface,  O::accessible)
        && addObject (Atspi::rootPath,  Atspi::applicationInterface, O::application)
        && addObject (Atspi::cachePath, Atspi::cacheInterface,       O::cache)
        && addElements (Atspi::accessibleInterface, O::accessible, O::find<O::always>)
        && addElements (Atspi::componentInterface,  O::component,  O::find<O::always>)
        && addElements (Atspi::actionInterface,     O::action,     O::find<O::hasActions>)
        && addElements (Atspi::valueInterface,      O::value,      O::find<O::hasValue>)
        && addElements (Atspi::textInterface,       O::text,       O::find<O::hasText>);
}

} // namespace juce
