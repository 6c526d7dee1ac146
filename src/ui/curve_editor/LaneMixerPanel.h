#pragma once

#include "ui/curve_editor/EditingToolBase.h"
#include "ui/kit/DepthThumb.h"
#include "ui/kit/VerticalSlider.h"

#include <functional>
#include <memory>
#include <vector>

namespace transfer_function_editor
{
// The lane mixer: one fader per lane for the lane's amount, with a depth thumb beside it and the
// lane's label underneath. The panel owns the faders and thumbs; its lane strip (SliderContainer,
// LaneSliderContainer.h) places them and owns the labels.
class LaneMixerPanel : public EditingToolBase
{
public:
    using Faders = std::vector<std::unique_ptr<ui_core::VerticalSlider>>;
    using Thumbs = std::vector<std::unique_ptr<ui_core::DepthThumb>>;

    class SliderContainer;

    explicit LaneMixerPanel (Controllers::CurveEditorController& controller);

    // The user picked a mixer mode (0 Blend, 1 Scan, 2 Series).
    std::function<void (int)> onMixerModeChanged;
    // The model's current mixer mode.
    std::function<int()> getMixerMode;
    // The panel entered (true) or left (false) Scan mode; its owner animates the panel's height.
    std::function<void (bool)> onCollapsedChanged;
    // Scan mode: jump the morph position to a lane.
    std::function<void (double)> onScanPositionRequested;

    // Shows the mode without reporting it.
    void showMixerMode (int mode);
    // Brings faders, thumbs and tooltips in step with the model.
    void refreshFromModel();
    void setModulationSlotMode (bool enabled, int slot);

    bool isCollapsed() const noexcept { return isScanMode; }

private:
    bool isScanMode = false;
};
} // namespace transfer_function_editor
