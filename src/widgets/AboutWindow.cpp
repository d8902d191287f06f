#include "widgets/AboutWindow.h"

#include "TelvBinaryData.h"
#include "widgets/AppIdentity.h"

namespace
{
juce::String applicationVersion()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        return app->getApplicationVersion();

    return appIdentity::version;
}

juce::Image decode (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

AboutWindow::AboutWindow()
    : versionText (juce::String (appIdentity::name) + " v" + applicationVersion()),
      aboutImage (decode (TELVBIN::temp_binary_data_23, TELVBIN::temp_binary_data_23Size))
{
    setSize (aboutImage.getWidth(), aboutImage.getHeight());

    const auto closeNormal = decode (TELVBIN::temp_binary_data_24, TELVBIN::temp_binary_data_24Size);
    const auto closeHighlighted = decode (TELVBIN::temp_binary_data_22, TELVBIN::temp_binary_data_22Size);
    closeButton.setImages (true, true, true,
                           closeNormal, 1.0f, juce::Colours::transparentWhite,
                           closeHighlighted, 1.0f, juce::Colours::transparentWhite,
                           closeHighlighted, 1.0f, juce::Colours::transparentBlack,
                           0.0f);
    // Over the CLOSE button printed in the picture.
    closeButton.setBounds (116, 171, closeNormal.getWidth(), closeNormal.getHeight());
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    // Without text the link draws nothing: the picture shows the address underneath.
    webLink.setBounds (67, 143, 140, 16);
    addAndMakeVisible (webLink);
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds().toFloat(), 1.0f);

    if (aboutImage.isValid())
        g.drawImageAt (aboutImage, 0, 0);

    g.drawFittedText (versionText, getVersionTextBox(), juce::Justification::left, 1, 0.0f);
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    if (button != &closeButton)
        return;

    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (0);
}
