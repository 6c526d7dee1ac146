/*
 * Gathers the curve display's drawing parameters into one value record with defaults: colours,
 * stroke widths, glow and spill sizes, four insets, snap-grid colours with their alphas, and two
 * log-scale switches. The anchor handles' look is nested inside it, so one assignment restyles the
 * display and its anchors together. The defaulted equality lets a holder compare an incoming
 * record with the current one.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/kit/styles/SplineAnchorStyle.h"

namespace ui_core
{
// The curve display: curves and their glow, grids, crosshair, bias dot, anchors, snap grid,
// marquee, corner mask and bezel.
struct VisualizerStyle
{
    juce::Colour backgroundColour = juce::Colours::black;
    juce::Colour curveColour = juce::Colours::white;
    float curveWidth = 2.0f;
    bool glowEnabled = true;
    float glowIntensity = 0.716f;
    float glowSpreadScale = 1.0f;
    float glowSpread = 12.0f;
    float spillStrength = 1.0f;
    float spillBlurScale = 4.0f;
    float spillMarginTop = 48.0f;
    float spillMarginBottom = 48.0f;
    float spillMarginSide = 48.0f;
    float spillEdgeFade = 8.0f;
    juce::Colour curveCoreColour = juce::Colours::white;
    float curveCoreWidth = 1.0f;
    juce::Colour laneColour = juce::Colours::lightblue;
    juce::Colour laneCoreColour = juce::Colours::white;
    float laneWidth = 1.75f;
    float laneAlpha = 0.7f;
    juce::Colour highlightColour = juce::Colours::white;
    juce::Colour gridColour = juce::Colours::grey;
    float gridThickness = 1.0f;
    bool gridEnabled = true;
    int gridDivisions = 8;
    juce::Colour crosshairColour = juce::Colours::white;
    float crosshairThickness = 1.0f;
    bool crosshairLinesEnabled = true;
    juce::Colour biasDotColour = juce::Colours::white;
    float biasDotRadius = 5.0f;
    float biasDotHitRadius = 10.0f;
    float biasBarWidth = 2.0f;
    float biasBarHitWidth = 8.0f;
    float insetLeft = 0.0f;
    float insetRight = 0.0f;
    float insetTop = 0.0f;
    float insetBottom = 0.0f;
    // Held by value, so each visualizer record owns its own anchor look, and the equality below
    // compares those fields as well.
    SplineAnchorStyle anchorStyle;
    bool snapGridEnabled = false;
    juce::Colour snapMinorColour = juce::Colours::grey;
    float snapMinorAlpha = 0.05f;
    int snapMajorEvery = 2;
    juce::Colour snapMajorColour = juce::Colours::grey;
    float snapMajorAlpha = 0.1f;
    juce::Colour snapCentreColour = juce::Colours::grey;
    float snapCentreAlpha = 0.15f;
    juce::Colour snapBorderColour = juce::Colours::grey;
    float snapBorderAlpha = 0.0f;
    float snapBorderThickness = 1.0f;
    // The marquee colours carry their alpha inside the colour itself, unlike the snap-grid
    // colours, which each come with a separate alpha field.
    juce::Colour marqueeFillColour = juce::Colours::white.withAlpha (0.1f);
    juce::Colour marqueeOutlineColour = juce::Colours::white.withAlpha (0.6f);
    float cornerRadius = 6.0f;
    bool cornerMaskEnabled = false;
    juce::Colour cornerMaskColour = juce::Colours::darkgrey;
    bool bezelShadingEnabled = false;
    float bezelWidth = 6.0f;
    float bezelStrength = 1.0f;
    bool logScaleX = false;
    bool logScaleY = false;

    // Compares every member in declaration order and floats exactly, so a value that differs only
    // by rounding still makes two records unequal.
    bool operator== (const VisualizerStyle&) const = default;
};
} // namespace ui_core
