#include "panel/PanelNote.h"

#include "panel/ShortPath.h"
#include "widgets/ReadoutLabel.h"

namespace
{
/** Of the picture's width and height: clear of the controls at every size, as the picture scales
    with its controls. */
constexpr float marginFraction = 0.03f;
constexpr float heightFraction = 0.14f;
} // namespace

PanelNote::PanelNote (Place where) : place (where)
{
    setInterceptsMouseClicks (false, false);
}

void PanelNote::setText (const juce::String& newMessage, const juce::String& newPath)
{
    const auto changed = newMessage != message || newPath != path;
    message = newMessage;
    path = newPath;
    // Assistive technology names the note by what it says.
    setTitle (getSpokenText());
    repaint();

    if (changed && isVisible())
    {
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);

        announce();
    }
}

juce::String PanelNote::getSpokenText() const
{
    return path.isEmpty() ? message : message + " " + path;
}

void PanelNote::visibilityChanged()
{
    if (isVisible())
        announce();
}

void PanelNote::announce() const
{
    // Said at once: the note tells why the panel does not do what the user asked.
    if (message.isNotEmpty())
        juce::AccessibilityHandler::postAnnouncement (getSpokenText(), juce::AccessibilityHandler::AnnouncementPriority::high);
}

std::unique_ptr<juce::AccessibilityHandler> PanelNote::createAccessibilityHandler()
{
    // Text while the note only tells; a button, pressed as it is clicked, while it offers something.
    if (onClick == nullptr)
    {
        auto text = std::make_unique<ReadOnlyText> ([this] { return getSpokenText(); });
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText, juce::AccessibilityActions {},
                                                             juce::AccessibilityHandler::Interfaces { std::move (text) });
    }

    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::button,
                                                         juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { click(); }));
}

void PanelNote::setOnClick (std::function<void()> callback)
{
    onClick = std::move (callback);
    setInterceptsMouseClicks (onClick != nullptr, false);
    setMouseCursor (onClick != nullptr ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // A keyboard stop, after the controls above it, only while there is something to press.
    setWantsKeyboardFocus (onClick != nullptr);
    invalidateAccessibilityHandler();
}

void PanelNote::click()
{
    if (onClick != nullptr)
        onClick();
}

void PanelNote::mouseUp (const juce::MouseEvent& event)
{
    if (getLocalBounds().contains (event.getPosition()))
        click();
}

bool PanelNote::keyPressed (const juce::KeyPress& key)
{
    // Space as Enter, as on the panel's buttons.
    if (onClick == nullptr || key.getModifiers().isAnyModifierKeyDown()
        || ! (key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey)))
        return false;

    click();
    return true;
}

void PanelNote::placeIn (juce::Rectangle<int> picture)
{
    // The margin comes from the width but is used vertically too. A 358 by 548 picture gives a
    // margin of 11 and a height of 77, so y is 11 at the top or 548 - 11 - 77 = 460 at the bottom.
    const auto margin = juce::roundToInt ((float) picture.getWidth() * marginFraction);
    const auto height = juce::roundToInt ((float) picture.getHeight() * heightFraction);
    const auto y = place == Place::top ? picture.getY() + margin : picture.getBottom() - margin - height;
    setBounds (picture.getX() + margin, y, picture.getWidth() - 2 * margin, height);
}

void PanelNote::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xE0201A14));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (juce::Colour (0xFFFFB13D));
    // The 2 pixel line is centred on its path, so the inset of 1 keeps it inside the bounds.
    g.drawRoundedRectangle (area.reduced (1.0f), 6.0f, 2.0f);

    const juce::Font font (juce::jlimit (10.0f, 16.0f, area.getHeight() / 4.2f));
    const auto textArea = getLocalBounds().reduced (10, 6);
    g.setColour (juce::Colours::white);
    g.setFont (font);

    if (path.isEmpty())
    {
        g.drawFittedText (message, textArea, juce::Justification::centred, 3);
        return;
    }

    const auto width = (float) textArea.getWidth();
    // Measured with the font just set, on every paint, so the shortening follows a resize.
    const auto shown = shortPath (path, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName(),
                                  [&font, width] (const juce::String& text) { return font.getStringWidthFloat (text) <= width; });
    g.drawFittedText (message + "\n" + shown, textArea, juce::Justification::centred, 3);
}
