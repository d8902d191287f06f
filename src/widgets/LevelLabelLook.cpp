#include "widgets/LevelLabelLook.h"

juce::Font LevelLabelLook::getLabelFont (juce::Label& label)
{
    // Font measuring needs the message thread's lock; a thread that cannot get it (because it is being
    // told to exit) keeps the last measured font.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

    if (! lock.lockWasGained())
        return measureFont;

    const auto labelWidth = (float) label.getWidth();
    auto height = 20;
    measureFont.setHeight ((float) height);

    while (measureFont.getStringWidthFloat (referenceText) > labelWidth && height > 0)
    {
        --height;
        measureFont.setHeight ((float) height);
    }

    return juce::Font (juce::jmax (0.1f, (float) height));
}
