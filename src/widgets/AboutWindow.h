#pragma once

#include "widgets/DisplayScale.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PictureButton.h"
#include "widgets/RescaledArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The About picture with the product name and version on it, a close button over the printed CLOSE
    and an invisible link to the product web page over the printed web address. Closing ends the
    modal state of the dialog window that holds it. */
class AboutWindow : public juce::Component, private juce::Button::Listener
{
public:
    AboutWindow();

    const juce::String& getVersionText() const noexcept { return versionText; }
    juce::Rectangle<int> getVersionTextBox() const noexcept { return { versionTextPosition.x, versionTextPosition.y, 200, 20 }; }
    juce::ImageButton& getCloseButton() noexcept { return closeButton; }
    juce::HyperlinkButton& getWebLink() noexcept { return webLink; }
    /** A small line under the version: which interface the panel works; empty for none. */
    void setInterfaceText (const juce::String&);
    const juce::String& getInterfaceText() const noexcept { return interfaceText; }

    void paint (juce::Graphics&) override;

private:
    void buttonClicked (juce::Button*) override;
    /** The 1x or the 2x picture, whichever serves the logical size on this display, at its pixels. */
    juce::Image pictureAt (std::array<RescaledArtwork, 2>& artwork, juce::Point<int> logicalSize);
    void setCloseButtonImages();

    juce::String versionText;
    juce::String interfaceText;
    juce::Point<int> versionTextPosition { 285, 181 };
    /** Each at 1x and 2x. */
    std::array<RescaledArtwork, 2> picture, closeNormal, closeHighlighted;
    PictureButton closeButton { PictureButton::Kind::push };
    /** Given its page at construction: assigning a URL to an existing button copies an empty memory
        block through memcpy with a null pointer inside JUCE, which is undefined behaviour. */
    juce::HyperlinkButton webLink { {}, juce::URL (OSTREL_PRODUCT_URL) };

    DisplayScaleWatcher scaleWatcher { *this, [this] { setCloseButtonImages(); repaint(); } };
    /** Last, so that its mark goes before the controls it is drawn beside. */
    KeyboardFocus keyboardFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
