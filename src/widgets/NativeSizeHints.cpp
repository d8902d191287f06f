/*
 * Works out a window's size hints and keeps them as a flat array of ten numbers in a component
 * property. allowedBy and fixed build the hints, applyTo writes the array, and dropAspectRatio
 * later edits it in place, so the last two must agree on its order.
 */
#include "widgets/NativeSizeHints.h"

#include <cmath>
#include <utility>

namespace
{
// The patched JUCE window peer writes a component's hints from this property after its own.
const juce::Identifier hintsProperty { "nativeSizeHints" };
} // namespace

NativeSizeHints NativeSizeHints::allowedBy (const BorderBoundsConstrainer& constrainer)
{
    const auto strip = constrainer.topInset;
    const auto ratio = constrainer.getFixedAspectRatio();
    NativeSizeHints hints { { constrainer.getMinimumWidth(), constrainer.getMinimumHeight() + strip },
                            { constrainer.getMaximumWidth(), constrainer.getMaximumHeight() + strip },
                            { 0, strip }, {}, {} };

    if (ratio > 0.0)
    {
        // A minimum height of 301 at ratio 1.5 gives 451.5, rounded up to 452; a maximum height of
        // 601 gives 901.5, rounded down to 901. The 1e-6 stops a product a hair off a whole number
        // from costing a pixel.
        hints.minimum.x = juce::jmax (hints.minimum.x, (int) std::ceil (constrainer.getMinimumHeight() * ratio - 1e-6));
        hints.maximum.x = juce::jmin (hints.maximum.x, (int) std::floor (constrainer.getMaximumHeight() * ratio + 1e-6));
        hints.minimumAspect = hints.maximumAspect = aspectFraction (ratio);
    }

    return hints;
}

NativeSizeHints NativeSizeHints::fixed (juce::Point<int> size)
{
    return { size, size, {}, {}, {} };
}

void NativeSizeHints::applyTo (juce::Component& window) const
{
    // The order is a contract with the reader of the property: limits at 0 to 3, base at 4 and 5,
    // aspects at 6 to 9.
    window.getProperties().set (hintsProperty, juce::Array<juce::var> { minimum.x, minimum.y, maximum.x, maximum.y,
                                                                        base.x, base.y,
                                                                        minimumAspect.x, minimumAspect.y,
                                                                        maximumAspect.x, maximumAspect.y });
}

void NativeSizeHints::dropAspectRatio (juce::Component& window)
{
    auto* hints = window.getProperties().getVarPointer (hintsProperty);

    // A window without hints, or with a value of another shape, is left as it is.
    if (hints == nullptr || ! hints->isArray() || hints->size() != 10)
        return;

    for (int i = 6; i < 10; ++i)
        hints->getArray()->set (i, 0);
}

bool NativeSizeHints::operator== (const NativeSizeHints& other) const
{
    return minimum == other.minimum && maximum == other.maximum && base == other.base
        && minimumAspect == other.minimumAspect && maximumAspect == other.maximumAspect;
}

// For 16:9 (1.777...) the convergents run 1/1, 2/1, 7/4, 16/9, and the last meets the tolerance.
juce::Point<int> aspectFraction (double ratio, int maxDenominator)
{
    // Continued fraction convergents: the first within the tolerance is the simplest such fraction.
    long long previousNumerator = 1, numerator = (long long) std::floor (ratio);
    long long previousDenominator = 0, denominator = 1;
    double rest = ratio - std::floor (ratio);

    // The bound on rest ends the loop before the reciprocal of a remainder that is practically
    // zero.
    while (std::abs ((double) numerator / (double) denominator - ratio) > 1e-6 && rest > 1e-12)
    {
        rest = 1.0 / rest;
        const auto term = (long long) std::floor (rest);
        rest -= (double) term;

        const auto nextDenominator = term * denominator + previousDenominator;

        // Denominators do not shrink from one convergent to the next, so the last one within the
        // limit is the result.
        if (nextDenominator > maxDenominator)
            break;

        const auto nextNumerator = term * numerator + previousNumerator;
        previousNumerator = std::exchange (numerator, nextNumerator);
        previousDenominator = std::exchange (denominator, nextDenominator);
    }

    return { (int) numerator, (int) denominator };
}
