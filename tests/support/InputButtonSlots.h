#pragma once

#include "panel/MainComponent.h"

#include <memory>

/** The panel's input buttons, in the order of the input source codes they stand for. */
using ButtonSlot = std::unique_ptr<juce::ImageButton> MainComponent::*;

inline constexpr ButtonSlot inputSlots[] = { &MainComponent::lineButton, &MainComponent::micButton,
                                             &MainComponent::hizButton, &MainComponent::micHizButton };
