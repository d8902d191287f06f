#include "routing/LoopbackDialog.h"

#include "TelvBinaryData.h"
#include "widgets/DisplayScale.h"
#include "widgets/PngSize.h"

namespace
{
/** The dots of the routes in the 2x artwork's pixels, with their curves' control points as fractions of
    the dialog's size. */
struct RouteSketch
{
    juce::Point<double> start;
    juce::Point<float> control;
    juce::Point<double> end;
};

const RouteSketch hardwareRoutes[] = { { { 105, 105 }, { 0.397643f, 0.838758f }, { 275, 211 } },
                                       { { 105, 150 }, { 0.307643f, 0.926087f }, { 275, 259 } } };
const RouteSketch virtualRoutes[] = { { { 105, 214 }, { 0.579618f, 0.738758f }, { 275, 211 } },
                                      { { 105, 258 }, { 0.579618f, 0.878509f }, { 275, 259 } } };
const juce::Rectangle<double> hardwareButtonArea { 30, 108, 39, 39 }, virtualButtonArea { 30, 217, 39, 39 };

juce::Point<int> truncatedScale (juce::Point<float> fraction, int width, int height)
{
    return { (int) (fraction.x * (float) width), (int) (fraction.y * (float) height) };
}
} // namespace

LoopbackDialog::LoopbackDialog (PanelState& stateToShow, std::function<void (Loopback)> choiceCallback)
    : state (stateToShow),
      onChoice (std::move (choiceCallback)),
      // The unlit picture switches to 2x once 1x would be stretched too far on the display.
      artwork ({ TELVBIN::loopback_off_1x_png, TELVBIN::loopback_off_1x_pngSize }, { TELVBIN::loopback_on_2x_png, TELVBIN::loopback_on_2x_pngSize },
               { TELVBIN::loopback_off_2x_png, TELVBIN::loopback_off_2x_pngSize }, { TELVBIN::loopback_on_2x_png, TELVBIN::loopback_on_2x_pngSize },
               1.3 * pngSize (TELVBIN::loopback_off_1x_png, TELVBIN::loopback_off_1x_pngSize).getWidth()),
      // The panel's amber, which stands out from the dark picture and from the lit button.
      keyboardFocus (*this, juce::Colour (0xFFFFB13D))
{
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

    // The change of size lays the dialog out.
    setSize (artwork.largeSize().getWidth(), artwork.largeSize().getHeight());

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

    g.setColour (lineColour);

    for (auto& route : hardwareOn ? hardwarePaths : virtualPaths)
    {
        g.fillEllipse (route.start.x - r, route.start.y - r, 2.0f * r, 2.0f * r);
        g.fillEllipse (route.end.x - r, route.end.y - r, 2.0f * r, 2.0f * r);
        g.strokePath (route.path, stroke);
    }
}

void LoopbackDialog::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
        return;

    // Positions are pixels of the 2x artwork, scaled to the dialog's size and cut to whole pixels.
    const auto art = artwork.largeSize();
    const auto fraction = [art] (juce::Point<double> artPixel)
    {
        return juce::Point<float> ((float) (artPixel.x / art.getWidth()), (float) (artPixel.y / art.getHeight()));
    };
    const auto pixelPoint = [&] (juce::Point<float> point) { return truncatedScale (point, w, h).toFloat(); };
    const auto pixelRectangle = [&] (juce::Rectangle<double> area)
    {
        const auto position = truncatedScale (fraction (area.getPosition()), w, h);
        const auto size = truncatedScale (fraction ({ area.getWidth(), area.getHeight() }), w, h);
        return juce::Rectangle<int> (position.x, position.y, size.x, size.y);
    };

    // The lit picture is resampled only where the buttons show it.
    hardwareButton.setBounds (pixelRectangle (hardwareButtonArea));
    virtualButton.setBounds (pixelRectangle (virtualButtonArea));

    const auto place = [&] (Route& route, const RouteSketch& sketch)
    {
        route.start = pixelPoint (fraction (sketch.start));
        route.control = pixelPoint (sketch.control);
        route.end = pixelPoint (fraction (sketch.end));
        route.path.clear();
        route.path.startNewSubPath (route.start);
        route.path.quadraticTo (route.control, route.end);
    };

    for (std::size_t i = 0; i < hardwarePaths.size(); ++i)
    {
        place (hardwarePaths[i], hardwareRoutes[i]);
        place (virtualPaths[i], virtualRoutes[i]);
    }

    artwork.setPictureSize ({ w, h });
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
    artwork.setScale (displayScale::of (*this));

    for (auto* button : { &hardwareButton, &virtualButton })
        artwork.lightUp (*button);
}
