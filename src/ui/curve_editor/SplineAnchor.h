#pragma once

#include "ui/kit/styles/SplineAnchorStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ui_core
{
// One spline anchor handle on the curve display: a small square component centred on the anchor,
// showing by its halo and fill whether the anchor is hovered, focused, selected, carries a recorded
// morph gesture or is the morph-edit target. The spline tool edits anchors itself, so a handle that
// is not draggable (every handle the display makes) reports no gestures.
class SplineAnchor : public juce::Component
{
public:
    SplineAnchor();

    // Restyles and resizes to the style's hit size keeping the top-left corner; nothing when equal.
    void setStyle (const SplineAnchorStyle& newStyle);
    const SplineAnchorStyle& getStyle() const noexcept { return style; }

    // Normalised anchor position, x and y in [0, 1].
    juce::Point<double> position;
    bool draggable = false;

    // Each repaints when it changes.
    void setHovered (bool);
    void setFocused (bool);
    void setSelected (bool);
    void setHasMorphGesture (bool);
    void setMorphEditTarget (bool);
    bool isHovered() const noexcept { return hovered; }
    bool isFocused() const noexcept { return focused; }
    bool isSelected() const noexcept { return selected; }
    bool hasMorphGesture() const noexcept { return morphGesture; }
    bool isMorphEditTarget() const noexcept { return morphTarget; }

    // Side of the square: 2 + 2 x hitRadius, truncated.
    static int sideFor (const SplineAnchorStyle&);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void setFlag (bool& flag, bool value);

    SplineAnchorStyle style;
    bool hovered = false, focused = false, selected = false, morphGesture = false, morphTarget = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplineAnchor)
};

// The anchor handles of the selected lane, laid out over the display's plot. It covers the whole
// display and takes no clicks itself, only its handles do.
class SplineAnchorCollection : public juce::Component
{
public:
    SplineAnchorCollection();
    ~SplineAnchorCollection() override;

    SplineAnchor* addAnchor (juce::Point<double> position);
    void clearAnchors();
    // Shows exactly these ids selected; ids without a handle are ignored.
    void setSelectedAnchors (const std::set<int>& ids);
    const std::set<int>& getSelectedAnchors() const noexcept { return selectedIds; }
    void setAnchorStyle (const SplineAnchorStyle&);
    void registerAnchorId (SplineAnchor* handle, int id);

    // The display's plot rectangle and scale flags; handles are laid out again.
    void setPlot (juce::Rectangle<float> plot, bool logX, bool logY);
    void layOut (SplineAnchor& handle) const;

    const std::vector<std::unique_ptr<SplineAnchor>>& getHandles() const noexcept { return handles; }
    SplineAnchor* handleFor (int id) const;

    void resized() override;

private:
    std::vector<std::unique_ptr<SplineAnchor>> handles;
    SplineAnchorStyle anchorStyle;
    juce::Rectangle<float> plotBounds;
    bool logScaleX = false, logScaleY = false;
    std::set<int> selectedIds;
    std::map<int, SplineAnchor*> handlesById;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplineAnchorCollection)
};
} // namespace ui_core
