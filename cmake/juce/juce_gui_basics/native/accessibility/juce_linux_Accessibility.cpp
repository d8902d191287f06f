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

#define JUCE_NATIVE_ACCESSIBILITY_INCLUDED 1

//==============================================================================
/*  What clients were last told of where the focus is and which windows there are, so that each
    change reaches them as what stopped and what began.
*/
struct AtspiAnnouncedState
{
    AccessibilityNativeHandle* focused = nullptr;
    AccessibilityNativeHandle* activeWindow = nullptr;
    std::vector<AccessibilityNativeHandle*> windows;

    void forget (AccessibilityNativeHandle* element)
    {
        if (focused == element)       focused = nullptr;
        if (activeWindow == element)  activeWindow = nullptr;

        windows.erase (std::remove (windows.begin(), windows.end(), element), windows.end());
    }

    static AtspiAnnouncedState& get()
    {
        static AtspiAnnouncedState state;
        return state;
    }
};

//==============================================================================
namespace AtspiEvents
{
    static void sendState (AtspiConnection& connection, const AccessibilityNativeHandle* element, const char* state, bool isSet)
    {
        connection.emit (element, Atspi::objectEvents, "StateChanged", state, isSet ? 1 : 0, 0);
    }

    static void sendChildrenChanged (AtspiConnection& connection, const AccessibilityNativeHandle* parent,
                                     const char* change, int index, const AccessibilityNativeHandle* child)
    {
        connection.emit (parent, Atspi::objectEvents, "ChildrenChanged", change, index, 0, [&] (sd_bus_message* m)
        {
            auto result = sd_bus_message_open_container (m, 'v', "(so)");

            if (result >= 0)
                connection.appendReference (m, child);

            return result < 0 ? result : sd_bus_message_close_container (m);
        });
    }

    /*  Tells clients of the windows that came and went since they were last told: JUCE reports a
        window added to the desktop, not one of its hidden windows being shown or hidden.
    */
    static void syncWindows (AtspiConnection& connection, const AccessibilityHandler* closing = nullptr)
    {
        auto& announced = AtspiAnnouncedState::get();
        std::vector<AccessibilityNativeHandle*> current;

        for (auto* handler : AtspiElement::getTopLevelHandlers())
            if (handler != closing)
                current.push_back (handler->getNativeImplementation());

        for (auto* window : announced.windows)
        {
            if (std::find (current.begin(), current.end(), window) == current.end())
            {
                sendState (connection, window, "showing", false);
                sendChildrenChanged (connection, nullptr, "remove", -1, window);
                connection.emit (window, Atspi::windowEvents, "Destroy", "");
            }
        }

        for (size_t i = 0; i < current.size(); ++i)
        {
            if (std::find (announced.windows.begin(), announced.windows.end(), current[i]) == announced.windows.end())
            {
                sendChildrenChanged (connection, nullptr, "add", (int) i, current[i]);
                connection.emit (current[i], Atspi::windowEvents, "Create", "");
                sendState (connection, current[i], "showing", true);
            }
        }

        announced.windows = std::move (current);
    }

    static void sendVisibility (AtspiConnection& connection, const AccessibilityHandler& handler)
    {
        const auto& component = handler.getComponent();
        auto* element = handler.getNativeImplementation();

        sendState (connection, element, "visible", component.isVisible());
        sendState (connection, element, "showing", component.isShowing() && handler.isVisibleWithinParent());

        if (AtspiElement::isTopLevel (handler))
            syncWindows (connection);
        else if (auto* parent = handler.getParent())
            sendChildrenChanged (connection, parent->getNativeImplementation(), component.isVisible() ? "add" : "remove",
                                 -1, element);
    }

    static void sendWindowActivation (AtspiConnection& connection, AccessibilityNativeHandle* window)
    {
        auto& announced = AtspiAnnouncedState::get();

        if (announced.activeWindow == window)
            return;

        if (auto* previous = std::exchange (announced.activeWindow, window))
        {
            sendState (connection, previous, "active", false);
            connection.emit (previous, Atspi::windowEvents, "Deactivate", "");
        }

        if (window != nullptr)
        {
            connection.emit (window, Atspi::windowEvents, "Activate", "");
            sendState (connection, window, "active", true);
        }
    }

    static void sendFocus (AtspiConnection& connection, const AccessibilityHandler& handler)
    {
        auto& announced = AtspiAnnouncedState::get();
        auto* focused = handler.hasFocus (false) ? handler.getNativeImplementation() : nullptr;

        if (announced.focused == focused)
            return;

        if (auto* previous = std::exchange (announced.focused, focused))
            sendState (connection, previous, "focused", false);

        if (focused == nullptr)
            return;

        syncWindows (connection);

        if (auto* topLevel = handler.getComponent().getTopLevelComponent())
            if (auto* windowHandler = topLevel->getAccessibilityHandler())
                sendWindowActivation (connection, windowHandler->getNativeImplementation());

        sendState (connection, focused, "focused", true);
        connection.emit (focused, Atspi::focusEvents, "Focus", "");
    }

    /*  A textual element's new text, sent as the old text removed and the new one inserted. */
    static void sendTextChange (AtspiConnection& connection, const AccessibilityHandler& handler)
    {
        auto& element = *handler.getNativeImplementation();
        const auto text = AtspiElement::getText (handler);

        if (text == element.lastAnnouncedText)
            return;

        const auto sendChange = [&] (const char* change, const String& changed)
        {
            connection.emit (&element, Atspi::objectEvents, "TextChanged", change, 0, changed.length(),
                             [&] (sd_bus_message* m) { return sd_bus_message_append (m, "v", "s", changed.toRawUTF8()); });
        };

        if (element.lastAnnouncedText.isNotEmpty())
            sendChange ("delete", element.lastAnnouncedText);

        sendChange ("insert", text);
        element.lastAnnouncedText = text;
    }
} // namespace AtspiEvents

//==============================================================================
class AccessibilityHandler::AccessibilityNativeImpl  : private ComponentListener
{
public:
    explicit AccessibilityNativeImpl (AccessibilityHandler& owner)
        : element (owner),
          component (&owner.getComponent())
    {
        // The first handler is made when the first window opens: the connection starts then.
        AtspiConnection::startIfNeeded();
        component->addComponentListener (this);
    }

    ~AccessibilityNativeImpl() override
    {
        if (component != nullptr)
            component->removeComponentListener (this);

        AtspiAnnouncedState::get().forget (&element);
    }

    AccessibilityNativeHandle element;

private:
    // JUCE tells its handlers nothing of a component shown, hidden, enabled or disabled, which a
    // client that keeps the states it has read must hear of.
    void componentVisibilityChanged (Component&) override
    {
        if (auto* connection = AtspiConnection::getIfRegistered())
            AtspiEvents::sendVisibility (*connection, element.getHandler());
    }

    void componentEnablementChanged (Component& c) override
    {
        if (auto* connection = AtspiConnection::getIfRegistered())
        {
            AtspiEvents::sendState (*connection, &element, "enabled", c.isEnabled());
            AtspiEvents::sendState (*connection, &element, "sensitive", c.isEnabled());
        }
    }

    void componentBeingDeleted (Component& c) override
    {
        c.removeComponentListener (this);
        component = nullptr;
    }

    Component* component;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccessibilityNativeImpl)
};

AccessibilityNativeHandle* AccessibilityHandler::getNativeImplementation() const
{
    return &nativeImpl->element;
}


//==============================================================================
void notifyAccessibilityEventInternal (const AccessibilityHandler& handler, InternalAccessibilityEvent eventType)
{
    auto* connection = AtspiConnection::getIfRegistered();

    if (connection == nullptr)
        return;

    switch (eventType)
    {
        case InternalAccessibilityEvent::elementCreated:
            // Its index is not known here: -1 has clients read the parent's children again.
            if (auto* parent = handler.getParent())
                AtspiEvents::sendChildrenChanged (*connection, parent->getNativeImplementation(), "add", -1,
                                                  handler.getNativeImplementation());
            break;

        case InternalAccessibilityEvent::elementDestroyed:
            // Its parent may be on its way out too, and is not asked for: clients drop a defunct child.
            AtspiEvents::sendState (*connection, handler.getNativeImplementation(), "defunct", true);
            break;

        case InternalAccessibilityEvent::focusChanged:
            AtspiEvents::sendFocus (*connection, handler);
            break;

        case InternalAccessibilityEvent::windowOpened:
            AtspiEvents::syncWindows (*connection);
            break;

        case InternalAccessibilityEvent::windowClosed:
            AtspiEvents::syncWindows (*connection, &handler);
            break;

        // Clients ask for extents when they need them; a signal at every move and resize of every
        // component would cost more than it helps.
        case InternalAccessibilityEvent::elementMovedOrResized:
            break;
    }
}

void AccessibilityHandler::notifyAccessibilityEvent (AccessibilityEvent eventType) const
{
    auto* connection = AtspiConnection::getIfRegistered();

    if (connection == nullptr)
        return;

    auto* element = getNativeImplementation();

    switch (eventType)
    {
        case AccessibilityEvent::valueChanged:
        {
            const auto state = getCurrentState();

            if (state.isCheckable())
            {
                AtspiEvents::sendState (*connection, element, "checked", state.isChecked());

                if (AtspiElement::getRole (*this) == Atspi::Role::toggleButton)
                    AtspiEvents::sendState (*connection, element, "pressed", state.isChecked());
            }

            if (auto* value = AtspiElement::getRangedValue (*this))
                connection->emit (element, Atspi::objectEvents, "PropertyChange", "accessible-value", 0, 0,
                                  [value] (sd_bus_message* m) { return sd_bus_message_append (m, "v", "d", value->getCurrentValue()); });

            if (AtspiElement::isTextual (*this))
                AtspiEvents::sendTextChange (*connection, *this);

            break;
        }

        case AccessibilityEvent::titleChanged:
        {
            const auto name = AtspiElement::getName (*this);
            connection->emit (element, Atspi::objectEvents, "PropertyChange", "accessible-name", 0, 0,
                              [&name] (sd_bus_message* m) { return sd_bus_message_append (m, "v", "s", name.toRawUTF8()); });

            if (AtspiElement::isTextual (*this))
                AtspiEvents::sendTextChange (*connection, *this);

            break;
        }

        case AccessibilityEvent::textChanged:
            AtspiEvents::sendTextChange (*connection, *this);
            break;

        case AccessibilityEvent::textSelectionChanged:
            connection->emit (element, Atspi::objectEvents, "TextSelectionChanged", "");

            if (auto* text = getTextInterface())
                connection->emit (element, Atspi::objectEvents, "TextCaretMoved", "", text->getTextInsertionOffset());

            break;

        case AccessibilityEvent::structureChanged:
            AtspiEvents::sendChildrenChanged (*connection, element, "add", -1, element);

            if (AtspiElement::isTopLevel (*this))
                AtspiEvents::syncWindows (*connection);

            break;

        case AccessibilityEvent::rowSelectionChanged:
            if (auto* parent = getParent())
                connection->emit (parent->getNativeImplementation(), Atspi::objectEvents, "SelectionChanged", "");

            break;
    }
}

/*  AT-SPI's announcement event, sent from the application for the clients that present it. */
void AccessibilityHandler::postAnnouncement (const String& announcementString, AnnouncementPriority priority)
{
    if (auto* connection = AtspiConnection::getIfRegistered())
    {
        const auto politeness = priority == AnnouncementPriority::high ? 2 : 1;
        connection->emit (nullptr, Atspi::objectEvents, "Announcement", "", politeness, 0, [&] (sd_bus_message* m)
        {
            return sd_bus_message_append (m, "v", "s", announcementString.toRawUTF8());
        });
    }
}

} // namespace juce
