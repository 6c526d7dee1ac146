/*
 * Colours, fonts, spacing and drag scale for a number box that has an idle, hover, drag and edit
 * look, each with its own background and border. Each colour is followed by the alpha that goes
 * with it. Memberwise equality, fonts and the suffix included, lets an unchanged record be
 * detected.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui_core
{
// A draggable, typeable number with an upper-cased label above it.
struct NumberBoxStyle
{
    juce::Font valueFont { 14.0f };
    juce::Font labelFont { 14.0f };
    int justification = juce::Justification::centred;
    juce::Colour labelColour = juce::Colours::grey;
    juce::Colour valueColour = juce::Colours::white;
    juce::Colour editTextColour = juce::Colours::white;
    int labelGap = 2;
    // The idle background and border default to a transparent colour with zero alpha.
    juce::Colour backgroundColour = juce::Colours::transparentBlack;
    float backgroundAlpha = 0.0f;
    juce::Colour hoverBackgroundColour = juce::Colours::transparentBlack;
    float hoverBackgroundAlpha = 0.05f;
    juce::Colour dragBackgroundColour = juce::Colours::transparentBlack;
    float dragBackgroundAlpha = 0.1f;
    juce::Colour editBackgroundColour = juce::Colours::black;
    float editBackgroundAlpha = 0.3f;
    juce::Colour borderColour = juce::Colours::transparentBlack;
    float borderAlpha = 0.0f;
    // No separate drag border exists; dragging uses this colour and hoverBorderAlpha.
    juce::Colour hoverBorderColour = juce::Colours::lightgrey; // also while dragged
    float hoverBorderAlpha = 0.8f;
    juce::Colour editBorderColour = juce::Colours::white;
    float editBorderAlpha = 0.5f;
    float borderWidth = 1.0f;
    float cornerRadius = 4.0f;
    int paddingX = 10;
    int paddingY = 6;
    float dragSensitivity = 4.0f;           // vertical drag scale
    // The leading space keeps the unit apart from the number when appended.
    juce::String unitSuffix { " samples" }; // appended to the value text

    bool operator== (const NumberBoxStyle&) const = default;
};
} // namespace ui_core
