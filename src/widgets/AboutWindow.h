#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

    void paint (juce::Graphics&) override;

private:
    void buttonClicked (juce::Button*) override;

    juce::String versionText;
    juce::Point<int> versionTextPosition { 285, 181 };
    juce::Image aboutImage;
    juce::ImageButton closeButton;
    /** Given its page at construction: assigning a URL to an existing button copies an empty memory
        block through memcpy with a null pointer inside JUCE, which is undefined behaviour. */
    juce::HyperlinkButton webLink { {}, juce::URL (OSTREL_PRODUCT_URL) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
