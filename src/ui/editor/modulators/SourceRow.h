#pragma once

#include "ui/editor/panels/ControlPanelStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui_panels
{
// What the envelope and LFO rows share: a floating panel body, and a normal and a highlighted look
// of their controls, the highlighted one while the slot's chip has the edit focus.
class SourceRow : public juce::Component
{
public:
    SourceRow();
    ~SourceRow() override;

    void setStyle (const ControlPanelStyle& newStyle);
    // Switches the controls between their normal and highlighted looks; nothing when unchanged.
    void setHighlighted (bool shouldHighlight);
    bool isHighlighted() const noexcept { return highlighted; }

    void paint (juce::Graphics& g) override;

protected:
    // Gives the controls the normal or the highlighted look, by the flag.
    virtual void applyStyles() = 0;

private:
    ControlPanelStyle style;
    bool highlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceRow)
};
} // namespace ui_panels
