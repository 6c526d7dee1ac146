#pragma once

#include "ui/kit/DepthThumb.h"
#include "ui/kit/VerticalSlider.h"

#include <memory>
#include <vector>

namespace transfer_function_editor
{
// The lane mixer: one fader per lane for the lane's amount, with a depth thumb beside it and the
// lane's label underneath. The panel owns the faders and thumbs; its lane strip (SliderContainer,
// LaneSliderContainer.h) places them and owns the labels.
class LaneMixerPanel
{
public:
    using Faders = std::vector<std::unique_ptr<ui_core::VerticalSlider>>;
    using Thumbs = std::vector<std::unique_ptr<ui_core::DepthThumb>>;

    class SliderContainer;
};
} // namespace transfer_function_editor
