#include "widgets/StereoFaderGroup.h"

#include "widgets/FaderKeys.h"

StereoFaderGroup::StereoFaderGroup (const juce::String& name, juce::Slider* left, juce::Slider* right,
                                        FaderLook* look)
    : juce::Component (name), leftSlider (left), rightSlider (right), sliderLookAndFeel (look)
{
    addAndMakeVisible (leftSlider);
    addAndMakeVisible (rightSlider);
    addAndMakeVisible (pairHandle);
    leftSlider->addMouseListener (this, false);
    rightSlider->addMouseListener (this, false);

    for (auto* control : keyControls())
    {
        control->setWantsKeyboardFocus (true);
        control->addKeyListener (this);
    }
}

StereoFaderGroup::~StereoFaderGroup()
{
    for (auto* control : keyControls())
        control->removeKeyListener (this);

    leftSlider->removeMouseListener (this);
    rightSlider->removeMouseListener (this);
    leftSlider->setLookAndFeel (nullptr);
    rightSlider->setLookAndFeel (nullptr);
}

void StereoFaderGroup::setSlidersLinked (bool shouldBeLinked)
{
    linked = shouldBeLinked;

    if (linked)
    {
        const auto lower = juce::jmin (leftSlider->getValue(), rightSlider->getValue());
        rightSlider->setValue (lower, juce::sendNotification);
        leftSlider->setValue (lower, juce::sendNotification);
    }

    if (isEnabled())
        showKnobs (linked);
}

void StereoFaderGroup::mouseMove (const juce::MouseEvent& e)
{
    if (isEnabled())
        showKnobs (isInLinkArea (e));
}

void StereoFaderGroup::mouseDown (const juce::MouseEvent& e)
{
    groupDragActive = isInLinkArea (e);

    if (groupDragActive)
    {
        // The keys then go on with what the mouse began: both faders.
        if (pairHandle.isShowing())
            pairHandle.grabKeyboardFocus();

        rightSlider->mouseDown (e);
        leftSlider->mouseDown (e);
    }
}

void StereoFaderGroup::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! groupDragActive)
        return;

    leftSlider->mouseDrag (e);
    rightSlider->mouseDrag (e);
    setSlidersLinked (true);
}

void StereoFaderGroup::mouseUp (const juce::MouseEvent& e)
{
    groupDragActive = false;

    if (isInLinkArea (e))
    {
        leftSlider->mouseUp (e);
        rightSlider->mouseUp (e);
    }
}

void StereoFaderGroup::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    const auto inside = isInLinkArea (e);

    if (inside)
    {
        // A fader that does not take the wheel passes it up to this group, which would hand it back.
        for (auto* slider : { leftSlider, rightSlider })
            if (slider->isEnabled() && slider->isScrollWheelEnabled())
                slider->mouseWheelMove (e, wheel);
    }

    setSlidersLinked (inside);
}

void StereoFaderGroup::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The knob size comes first: the faders' layout asks the look for the thumb radius.
    sliderLookAndFeel->resizeKnobImages ((int) (knobWidth * w), (int) (knobHeight * h), displayScale::of (*this));

    leftSlider->setBounds (0, 0, (int) (sliderWidth * w), (int) h);
    rightSlider->setBounds ((int) (rightSliderX * w), 0, (int) (sliderWidth * w), (int) h);

    const auto leftBounds = leftSlider->getBounds();
    linkArea = { leftBounds.getRight(), leftBounds.getY(),
                 rightSlider->getX() - leftBounds.getRight(), leftBounds.getHeight() };
    pairHandle.setBounds (linkArea);
}

bool StereoFaderGroup::keyPressed (const juce::KeyPress& key, juce::Component* control)
{
    if (! isEnabled())
        return false;

    const auto after = [&key] (juce::Slider& fader)
    {
        return faderKeys::valueAfter (key, fader.getValue(), fader.getRange(), fader.getInterval());
    };

    if (control == &pairHandle)
    {
        const auto left = after (*leftSlider);
        const auto right = after (*rightSlider);

        if (! left || ! right)
            return false;

        // As a drag of the gap: each fader moves from its own value, then both take the lower.
        leftSlider->setValue (*left, juce::sendNotificationSync);
        rightSlider->setValue (*right, juce::sendNotificationSync);
        setSlidersLinked (true);
        return true;
    }

    auto* fader = control == leftSlider ? leftSlider : control == rightSlider ? rightSlider : nullptr;
    const auto value = fader != nullptr ? after (*fader) : std::nullopt;

    if (! value)
        return false;

    fader->setValue (*value, juce::sendNotificationSync);
    setSlidersLinked (false);
    return true;
}

std::array<juce::Component*, 3> StereoFaderGroup::keyControls()
{
    return { leftSlider, rightSlider, &pairHandle };
}

void StereoFaderGroup::setBoth (double value)
{
    leftSlider->setValue (value, juce::sendNotificationSync);
    rightSlider->setValue (value, juce::sendNotificationSync);
    setSlidersLinked (true);
}

bool StereoFaderGroup::isInLinkArea (const juce::MouseEvent& e) const
{
    // The event is tested in the coordinates of the component it was made for: a fader's own events
    // never fall inside, because each fader is exactly as wide as the gap's offset.
    return linkArea.contains (e.x, e.y);
}

void StereoFaderGroup::showKnobs (bool asLinked)
{
    sliderLookAndFeel->useLinkedKnob (asLinked);
    leftSlider->lookAndFeelChanged();
    rightSlider->lookAndFeelChanged();
}
