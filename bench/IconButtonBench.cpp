#include "ui/kit/IconButton.h"
#include "ui/kit/Styles.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

namespace
{
// The paint tool's icon, as embedded: a few strokes in a 24-unit box.
juce::String brushIcon()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("brush_svg", size);
    return juce::String::fromUTF8 (data, size);
}

// A theme change hands every icon button a new style: the five tinted copies are rebuilt and laid
// out. The editor restyles all its buttons at once. Goal: at most 1 ms per restyle.
void BM_IconButtonRestyle (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ui_core::IconButton button ("tool");
    button.setSize (24, 24);
    button.setIconSvg (brushIcon().toRawUTF8());
    auto styles = std::array { ui_core::styles::toolButton(), ui_core::styles::toggleIconButton() };
    size_t next = 0;
    for (auto _ : state)
    {
        button.setStyle (styles[next]);
        next ^= 1;
        benchmark::DoNotOptimize (button.getTintedIcon (ui_core::IconButton::Tint::normal));
    }
}
BENCHMARK (BM_IconButtonRestyle)->Unit (benchmark::kMicrosecond);

// One repaint of a button with its icon box of the given side (pixels), at twice scale as on a
// high-density display; hovering repaints it. Goal: at most 50 us per paint.
void BM_IconButtonPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto iconSize = (int) state.range (0);
    ui_core::IconButton button ("tool");
    auto style = ui_core::styles::toolButton();
    style.iconSize = iconSize;
    button.setStyle (style);
    button.setSize (iconSize + 2 * style.padding, iconSize + 2 * style.padding);
    button.setIconSvg (brushIcon().toRawUTF8());
    juce::Image image (juce::Image::ARGB, button.getWidth() * 2, button.getHeight() * 2, true,
                       juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        button.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_IconButtonPaint)->Arg (24)->Arg (48)->Unit (benchmark::kMicrosecond);
} // namespace
