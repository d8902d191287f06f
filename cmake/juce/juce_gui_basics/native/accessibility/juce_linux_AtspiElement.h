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

/*  An accessibility handler as an object on the accessibility bus: its path there, and what AT-SPI
    clients are told about it. Each lives as long as its handler; a path outlives neither, so a client
    that asks after one gone gets the bus's "unknown object" error rather than a dangling handler.
*/
class AccessibilityNativeHandle
{
public:
    explicit AccessibilityNativeHandle (AccessibilityHandler& handlerIn)
        : handler (handlerIn),
          id (++lastId),
          path (String (Atspi::objectPrefix) + "/" + String (id))
    {
        getElements().emplace (id, this);
    }

    ~AccessibilityNativeHandle()
    {
        getElements().erase (id);
    }

    AccessibilityHandler& getHandler() const noexcept  { return handler; }
    const char* getPath() const noexcept               { return path.toRawUTF8(); }

    static AccessibilityNativeHandle* findByPath (const char* objectPath)
    {
        const auto prefix = String (Atspi::objectPrefix) + "/";
        const auto text = String::fromUTF8 (objectPath);

        if (! text.startsWith (prefix) || ! text.substring (prefix.length()).containsOnly ("0123456789"))
            return nullptr;

        const auto iter = getElements().find ((uint64) text.substring (prefix.length()).getLargeIntValue());
        return iter != getElements().end() ? iter->second : nullptr;
    }

    // The text clients were last told of, so that a change can be sent as what was removed and what
    // came in its place.
    String lastAnnouncedText;

private:
    static std::map<uint64, AccessibilityNativeHandle*>& getElements()
    {
        static std::map<uint64, AccessibilityNativeHandle*> elements;
        return elements;
    }

    AccessibilityHandler& handler;
    const uint64 id;
    const String path;

    static inline uint64 lastId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccessibilityNativeHandle)
};

//==============================================================================
/*  What a handler is in AT-SPI's terms. */
namespace AtspiElement
{
    static bool isTopLevel (const AccessibilityHandler& handler)
    {
        return handler.getComponent().isOnDesktop();
    }

    /*  The desktop's windows that clients see as the application's children: those shown, whose
        handlers are not ignored (a hidden dialog kept for later is not there until it shows).
    */
    static std::vector<AccessibilityHandler*> getTopLevelHandlers()
    {
        std::vector<AccessibilityHandler*> result;
        auto& desktop = Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* component = desktop.getComponent (i))
                if (component->isVisible())
                    if (auto* handler = component->getAccessibilityHandler())
                        if (! handler->isIgnored())
                            result.push_back (handler);

        return result;
    }

    static bool isInMenuBar (const AccessibilityHandler& handler)
    {
        return dynamic_cast<const MenuBarComponent*> (handler.getComponent().getParentComponent()) != nullptr;
    }

    static Atspi::Role getRole (const AccessibilityHandler& handler)
    {
        using R = Atspi::Role;

        switch (handler.getRole())
        {
            // A button that stays in or out is a toggle to a reader, whatever it looks like.
            case AccessibilityRole::button:        return handler.getCurrentState().isCheckable() ? R::toggleButton
                                                                                                   : R::pushButton;
            case AccessibilityRole::toggleButton:  return R::toggleButton;
            case AccessibilityRole::radioButton:   return R::radioButton;
            case AccessibilityRole::comboBox:      return R::comboBox;
            case AccessibilityRole::image:         return R::image;
            case AccessibilityRole::slider:        return R::slider;
            case AccessibilityRole::label:         return R::label;
            case AccessibilityRole::staticText:    return R::staticText;
            case AccessibilityRole::editableText:  return R::entry;
            // An entry that opens a menu (a menu bar's, a submenu's) is a menu to AT-SPI, the rest items.
            case AccessibilityRole::menuItem:      return isInMenuBar (handler) || handler.getCurrentState().isExpandable() ? R::menu
                                                        : handler.getCurrentState().isCheckable() ? R::checkMenuItem
                                                                                                  : R::menuItem;
            case AccessibilityRole::menuBar:       return R::menuBar;
            case AccessibilityRole::popupMenu:     return R::popupMenu;
            case AccessibilityRole::table:         return R::table;
            case AccessibilityRole::tableHeader:   return R::columnHeader;
            case AccessibilityRole::column:        return R::columnHeader;
            case AccessibilityRole::row:           return R::tableRow;
            case AccessibilityRole::cell:          return R::tableCell;
            case AccessibilityRole::hyperlink:     return R::link;
            case AccessibilityRole::list:          return R::list;
            case AccessibilityRole::listItem:      return R::listItem;
            case AccessibilityRole::tree:          return R::tree;
            case AccessibilityRole::treeItem:      return R::treeItem;
            case AccessibilityRole::progressBar:   return R::progressBar;
            case AccessibilityRole::group:         return R::panel;
            case AccessibilityRole::dialogWindow:  return R::dialog;
            case AccessibilityRole::window:        return R::frame;
            case AccessibilityRole::scrollBar:     return R::scrollBar;
            case AccessibilityRole::tooltip:       return R::toolTip;
            case AccessibilityRole::splashScreen:  return R::window;
            // A component with no role of its own groups others, as AT-SPI's panel does.
            case AccessibilityRole::unspecified:   return R::panel;
            case AccessibilityRole::ignored:       break;
        }

        return R::unknown;
    }

    static const char* getRoleName (Atspi::Role role)
    {
        using R = Atspi::Role;

        switch (role)
        {
            case R::checkMenuItem:  return "check menu item";
            case R::comboBox:       return "combo box";
            case R::dialog:         return "dialog";
            case R::frame:          return "frame";
            case R::image:          return "image";
            case R::label:          return "label";
            case R::list:           return "list";
            case R::listItem:       return "list item";
            case R::menu:           return "menu";
            case R::menuBar:        return "menu bar";
            case R::menuItem:       return "menu item";
            case R::panel:          return "panel";
            case R::popupMenu:      return "popup menu";
            case R::progressBar:    return "progress bar";
            case R::pushButton:     return "push button";
            case R::radioButton:    return "radio button";
            case R::scrollBar:      return "scroll bar";
            case R::slider:         return "slider";
            case R::table:          return "table";
            case R::tableCell:      return "table cell";
            case R::columnHeader:   return "column header";
            case R::toggleButton:   return "toggle button";
            case R::toolTip:        return "tool tip";
            case R::tree:           return "tree";
            case R::unknown:        return "unknown";
            case R::window:         return "window";
            case R::application:    return "application";
            case R::entry:          return "entry";
            case R::link:           return "link";
            case R::tableRow:       return "table row";
            case R::treeItem:       return "tree item";
            case R::staticText:     return "static";
        }

        return "unknown";
    }

    static String getName (const AccessibilityHandler& handler)
    {
        if (handler.getRole() == AccessibilityRole::tooltip)
            return handler.getDescription();

        const auto title = handler.getTitle();

        // A window without a title of its own is named by its title bar, as a reader's window list
        // names it.
        if (title.isEmpty() && isTopLevel (handler))
        {
            const auto windowName = handler.getComponent().getName();
            return windowName.isNotEmpty() ? windowName : getAccessibleApplicationOrPluginName();
        }

        return title;
    }

    static String getDescription (const AccessibilityHandler& handler)
    {
        const auto description = handler.getDescription();
        return description.isNotEmpty() ? description : handler.getHelp();
    }

    /*  The actions a client may invoke by name. JUCE's focus action is how a handler hears that it was
        focused, which AT-SPI does through Component.GrabFocus, not as an action.
    */
    static std::vector<std::pair<AccessibilityActionType, const char*>> getActions (const AccessibilityHandler& handler)
    {
        std::vector<std::pair<AccessibilityActionType, const char*>> result;

        for (const auto& [type, name] : { std::pair { AccessibilityActionType::press,    "press" },
                                          std::pair { AccessibilityActionType::toggle,   "toggle" },
                                          std::pair { AccessibilityActionType::showMenu, "show menu" } })
            if (handler.getActions().contains (type))
                result.emplace_back (type, name);

        return result;
    }

    // AT-SPI's Value is a number in a range; JUCE's text values (a button's "On", a label's text) are
    // the Text interface's or the name's.
    static AccessibilityValueInterface* getRangedValue (const AccessibilityHandler& handler)
    {
        if (auto* value = handler.getValueInterface())
            if (value->getRange().isValid())
                return value;

        return nullptr;
    }

    static bool isTextual (const AccessibilityHandler& handler)
    {
        const auto role = handler.getRole();

        return handler.getTextInterface() != nullptr
            || role == AccessibilityRole::label
            || role == AccessibilityRole::staticText;
    }

    /*  The text a textual element holds: its text interface's, else its value's, else its title. */
    static String getText (const AccessibilityHandler& handler)
    {
        if (auto* text = handler.getTextInterface())
            return text->isDisplayingProtectedText() ? String::repeatedString (String::charToString ((juce_wchar) 0x2022),
                                                                               text->getTotalNumCharacters())
                                                     : text->getAllText();

        if (auto* value = handler.getValueInterface())
            return value->getCurrentValueAsString();

        return handler.getTitle();
    }

    static Atspi::StateSet getStates (const AccessibilityHandler& handler)
    {
        using S = Atspi::State;

        Atspi::StateSet set;
        const auto& component = handler.getComponent();
        const auto state = handler.getCurrentState();

        set.add (S::enabled,   component.isEnabled());
        set.add (S::sensitive, component.isEnabled());
        set.add (S::visible,   component.isVisible());
        set.add (S::showing,   component.isShowing() && handler.isVisibleWithinParent());
        set.add (S::focusable, state.isFocusable());
        set.add (S::focused,   handler.hasFocus (false));
        set.add (S::checkable, state.isCheckable());
        set.add (S::checked,   state.isChecked());
        // A toggle button's state is "pressed" to a reader (ARIA's aria-pressed), a check's "checked".
        set.add (S::pressed,   state.isChecked() && getRole (handler) == Atspi::Role::toggleButton);
        set.add (S::expandable, state.isExpandable());
        set.add (S::expanded,   state.isExpanded());
        set.add (S::collapsed,  state.isCollapsed());
        set.add (S::selectable, state.isSelectable());
        set.add (S::selected,   state.isSelected());
        set.add (S::multiSelectable, state.isMultiSelectable());

        if (auto* value = handler.getValueInterface())
            set.add (S::readOnly, value->isReadOnly() && getRangedValue (handler) != nullptr);

        if (auto* text = handler.getTextInterface())
        {
            set.add (S::editable, ! text->isReadOnly());
            set.add (S::readOnly, text->isReadOnly());
        }

        if (isTopLevel (handler))
        {
            if (auto* peer = component.getPeer())
            {
                set.add (S::active, peer->isFocused());
                set.add (S::resizable, (peer->getStyleFlags() & ComponentPeer::windowIsResizable) != 0);
            }

            set.add (S::modal, component.isCurrentlyModal (false));
        }

        return set;
    }

    /*  Where the element is on the screen, in the screen's pixels (what a client draws its focus box
        in), and relative to its window or its parent when a client asks for that.
    */
    static Rectangle<int> toPhysical (Rectangle<int> logicalScreenBounds)
    {
        return Desktop::getInstance().getDisplays().logicalToPhysical (logicalScreenBounds);
    }

    static Point<int> getOrigin (const AccessibilityHandler& handler, Atspi::CoordType type)
    {
        if (type == Atspi::CoordType::window)
            if (auto* peer = handler.getComponent().getPeer())
                return toPhysical (peer->getComponent().getScreenBounds()).getPosition();

        if (type == Atspi::CoordType::parent)
            if (auto* parent = handler.getParent())
                return toPhysical (parent->getComponent().getScreenBounds()).getPosition();

        return {};
    }

    static Rectangle<int> getExtents (const AccessibilityHandler& handler, Rectangle<int> logicalScreenBounds, uint32 coordType)
    {
        return toPhysical (logicalScreenBounds) - getOrigin (handler, (Atspi::CoordType) coordType);
    }

    static Rectangle<int> getExtents (const AccessibilityHandler& handler, uint32 coordType)
    {
        return getExtents (handler, handler.getComponent().getScreenBounds(), coordType);
    }

    static Point<int> toLogicalScreenPoint (const AccessibilityHandler& handler, Point<int> point, uint32 coordType)
    {
        return Desktop::getInstance().getDisplays().physicalToLogical (point + getOrigin (handler, (Atspi::CoordType) coordType));
    }
} // namespace AtspiElement

} // namespace juce
