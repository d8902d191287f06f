#include "routing/LoopbackDialog.h"

#include "TelvBinaryData.h"
#include "widgets/DisplayScale.h"

namespace
{
juce::Point<int> truncatedScale (juce::Point<float> fraction, int width, int height)
{
    return { (int) (fraction.x * (float) width), (int) (fraction.y * (float) height) };
}

juce::Point<float> pixelPoint (juce::Point<float> fraction, int width, int height)
{
    return truncatedScale (fraction, width, height).toFloat();
}

juce::Rectangle<int> pixelRectangle (juce::Rectangle<float> fraction, int width, int height)
{
    const auto position = truncatedScale (fraction.getPosition(), width, height);
    const auto size = truncatedScale ({ fraction.getWidth(), fraction.getHeight() }, width, height);
    return { position.x, position.y, size.x, size.y };
}
} // namespace

LoopbackDialog::LoopbackDialog (PanelState& stateToShow, std::function<void (Loopback)> choiceCallback)
    : state (stateToShow),
      onChoice (std::move (choiceCallback)),
      artOff1x (TELVBIN::loopback_off_1x_png, TELVBIN::loopback_off_1x_pngSize),
      artOff2x (TELVBIN::loopback_off_2x_png, TELVBIN::loopback_off_2x_pngSize),
      artOn2x (TELVBIN::loopback_on_2x_png, TELVBIN::loopback_on_2x_pngSize),
      // The panel's amber, which stands out from the dark picture and from the lit button.
      keyboardFocus (*this, juce::Colour (0xFFFFB13D))
{
    const auto artwork = artOff2x.size();

    for (auto* button : { &hardwareButton, &virtualButton })
        addAndMakeVisible (button);

    hardwareButton.setComponentID ("hardwarePair");
    virtualButton.setComponentID ("virtualPair");
    // In the picture's words: the PLAYBACK column's HARDWARE and VIRTUAL groups.
    hardwareButton.setTitle ("Playback HARDWARE");
    hardwareButton.setDescription ("Records playback channels 1 and 2 on recording channels 3 and 4");
    virtualButton.setTitle ("Playback VIRTUAL");
    virtualButton.setDescription ("Records playback channels 3 and 4 on recording channels 3 and 4");
    hardwareButton.onClick = [this] { choose (Loopback::hardwarePair); };
    virtualButton.onClick = [this] { choose (Loopback::virtualPair); };

    // Positions are pixels of the 2x artwork, kept as fractions so that they follow the dialog's size.
    const auto artWidth = (double) artwork.getWidth();
    const auto artHeight = (double) artwork.getHeight();
    const auto fraction = [artWidth, artHeight] (double x, double y)
    {
        return juce::Point<float> ((float) (x / artWidth), (float) (y / artHeight));
    };

    relRecordingDot3 = fraction (275, 211);
    relRecordingDot4 = fraction (275, 259);
    relHardwareDot1 = fraction (105, 105);
    relHardwareDot2 = fraction (105, 150);
    relVirtualDot3 = fraction (105, 214);
    relVirtualDot4 = fraction (105, 258);
    const auto rectangle = [&fraction] (double x, double y, double width, double height)
    {
        const auto position = fraction (x, y);
        const auto size = fraction (width, height);
        return juce::Rectangle<float> (position.x, position.y, size.x, size.y);
    };

    relHardwareButton = rectangle (30, 108, 39, 39);
    relVirtualButton = rectangle (30, 217, 39, 39);

    // The change of size lays the dialog out; the records must exist even if the artwork is missing.
    setSize (artwork.getWidth(), artwork.getHeight());
    initConnectionPaths();

    state.addListener (this);
    panelStateChanged (state.values());
}

LoopbackDialog::~LoopbackDialog()
{
    state.removeListener (this);
}

void LoopbackDialog::panelStateChanged (const PanelValues& values)
{
    // Shown without a click: the state came from elsewhere, and is not a choice.
    if (loopback() != values.loopback)
    {
        hardwareButton.setToggleState (values.loopback == Loopback::hardwarePair, juce::dontSendNotification);
        virtualButton.setToggleState (values.loopback == Loopback::virtualPair, juce::dontSendNotification);
        repaint();
    }

    if (virtualButton.isVisible() != values.connected)
        setSourcesAvailable (values.connected);
}

Loopback LoopbackDialog::loopback() const
{
    if (virtualButton.getToggleState())
        return Loopback::virtualPair;

    return hardwareButton.getToggleState() ? Loopback::hardwarePair : Loopback::none;
}

void LoopbackDialog::setLoopback (Loopback pair)
{
    if (pair != Loopback::none)
    {
        // A synchronous click runs onClick, and so tells the choice, only when the button was off.
        auto& button = pair == Loopback::hardwarePair ? hardwareButton : virtualButton;
        button.setToggleState (true, juce::sendNotificationSync);
    }
    else
    {
        virtualButton.setToggleState (false, juce::dontSendNotification);
        hardwareButton.setToggleState (false, juce::dontSendNotification);
    }

    repaint();
}

void LoopbackDialog::setSourcesAvailable (bool available)
{
    for (auto* source : { &hardwareButton, &virtualButton })
    {
        source->setEnabled (available);
        source->setVisible (available);
    }

    repaint();
}

void LoopbackDialog::initConnectionPaths()
{
    if (pathsInitialised)
        return;

    pathsInitialised = true;

    const auto add = [this] (juce::OwnedArray<LoopbackConnectionPath>& list, juce::Point<float> from,
                             juce::Point<float> to)
    {
        auto* record = list.add (new LoopbackConnectionPath());
        record->colour = lineColour;
        record->setCurve (from, {}, to);
    };

    add (hardwarePaths, hardwareDot1, recordingDot3);
    add (hardwarePaths, hardwareDot2, recordingDot4);
    add (virtualPaths, virtualDot3, recordingDot3);
    add (virtualPaths, virtualDot4, recordingDot4);
}

juce::Rectangle<int> LoopbackDialog::getSmallArtworkSize() const
{
    return artOff1x.size();
}

juce::Rectangle<int> LoopbackDialog::getLargeArtworkSize() const
{
    return artOff2x.size();
}

juce::Image LoopbackDialog::unlitPicture()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};

    // The lit picture exists only at 2x; the unlit one switches to 2x once 1x would be stretched too
    // far on the display, whose pixels the picture holds.
    const auto useLargeArtwork = displayScale::wantsLargeArtwork (getWidth(), pictureScale, 1.3 * artOff1x.size().getWidth());
    const auto pixels = displayScale::inPixels (juce::Point<int> (getWidth(), getHeight()), pictureScale);
    return (useLargeArtwork ? artOff2x : artOff1x).rescaledTo (pixels.x, pixels.y);
}

void LoopbackDialog::paint (juce::Graphics& g)
{
    const auto picture = unlitPicture();

    if (picture.isValid())
        g.drawImageTransformed (picture, juce::AffineTransform::scale ((float) getWidth() / (float) picture.getWidth(),
                                                                       (float) getHeight() / (float) picture.getHeight()));
}

void LoopbackDialog::paintOverChildren (juce::Graphics& g)
{
    const auto hardwareOn = hardwareButton.getToggleState();

    if (! hardwareOn && ! virtualButton.getToggleState())
        return;

    if (! hardwareButton.isEnabled() && ! virtualButton.isEnabled())
        return;

    const auto r = juce::jmax (5.0f, (float) getWidth() * 0.025f);
    const juce::PathStrokeType stroke (0.5f * r, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (auto* record : hardwareOn ? hardwarePaths : virtualPaths)
    {
        g.setColour (record->colour);
        g.fillEllipse (record->start.x - r, record->start.y - r, 2.0f * r, 2.0f * r);
        g.fillEllipse (record->end.x - r, record->end.y - r, 2.0f * r, 2.0f * r);
        g.strokePath (record->path, stroke);
    }
}

void LoopbackDialog::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    // The lit picture is resampled only where the buttons show it.
    hardwareButton.setBounds (pixelRectangle (relHardwareButton, w, h));
    virtualButton.setBounds (pixelRectangle (relVirtualButton, w, h));

    recordingDot3 = pixelPoint (relRecordingDot3, w, h);
    recordingDot4 = pixelPoint (relRecordingDot4, w, h);
    hardwareDot1 = pixelPoint (relHardwareDot1, w, h);
    hardwareDot2 = pixelPoint (relHardwareDot2, w, h);
    virtualDot3 = pixelPoint (relVirtualDot3, w, h);
    virtualDot4 = pixelPoint (relVirtualDot4, w, h);
    hardwareCurveControl1 = pixelPoint ({ 0.397643f, 0.838758f }, w, h);
    hardwareCurveControl2 = pixelPoint ({ 0.307643f, 0.926087f }, w, h);
    virtualCurveControl3 = pixelPoint ({ 0.579618f, 0.738758f }, w, h);
    virtualCurveControl4 = pixelPoint ({ 0.579618f, 0.878509f }, w, h);

    initConnectionPaths();
    hardwarePaths[0]->setCurve (hardwareDot1, hardwareCurveControl1, recordingDot3);
    hardwarePaths[1]->setCurve (hardwareDot2, hardwareCurveControl2, recordingDot4);
    virtualPaths[0]->setCurve (virtualDot3, virtualCurveControl3, recordingDot3);
    virtualPaths[1]->setCurve (virtualDot4, virtualCurveControl4, recordingDot4);

    setButtonImages();

    // The unlit picture is resampled now, when the dialog is laid out, not at its first paint: the dialog
    // is made when it is first opened, and a first paint that resamples would hold back the report the
    // choice that opened it has just timed.
    unlitPicture();
}

void LoopbackDialog::choose (Loopback pair)
{
    hardwareButton.setToggleState (pair == Loopback::hardwarePair, juce::dontSendNotification);
    virtualButton.setToggleState (pair == Loopback::virtualPair, juce::dontSendNotification);
    repaint();
    onChoice (pair);
}

void LoopbackDialog::setButtonImages()
{
    pictureScale = displayScale::of (*this);
    const auto pixels = displayScale::inPixels (juce::Point<int> (getWidth(), getHeight()), pictureScale);

    for (auto* button : { &hardwareButton, &virtualButton })
    {
        const auto on = artOn2x.regionOfRescaled (pixels.x, pixels.y, displayScale::inPixels (button->getBounds(), pictureScale));

        // An unlit button has no picture of its own: the dialog's picture beneath it is what it would show.
        button->setImages (false, true, true,
                           {}, 1.0f, juce::Colours::transparentBlack,
                           {}, 1.0f, juce::Colours::transparentBlack,
                           on, 1.0f, juce::Colours::transparentBlack,
                           0.0f);
    }
}
