#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/ThemeSettings.h"

#include <benchmark/benchmark.h>

namespace
{
// One live-preview step of the theme overlay: the theme changes (a slider moved), then every
// token set is read once, so each rebuilds. Goal: at most 1 ms.
void BM_TokenRebuild (benchmark::State& state)
{
    auto& theme = ui_core::themeSettings();
    float hue = 0.0f;
    for (auto _ : state)
    {
        hue = hue >= 1.0f ? 0.0f : hue + 0.001f;
        ui_core::applyThemeSettings (theme, hue, 0.086f, 1.0f, 1.0f, true, 0.716f);
        benchmark::DoNotOptimize (&ui_core::tokens::colors());
        benchmark::DoNotOptimize (&ui_core::tokens::opacity());
        benchmark::DoNotOptimize (&ui_core::tokens::button());
        benchmark::DoNotOptimize (&ui_core::tokens::iconButton());
        benchmark::DoNotOptimize (&ui_core::tokens::input());
        benchmark::DoNotOptimize (&ui_core::tokens::visualizer());
        benchmark::DoNotOptimize (&ui_core::tokens::chip());
        benchmark::DoNotOptimize (&ui_core::tokens::spacing());
        benchmark::DoNotOptimize (&ui_core::tokens::sizes());
        benchmark::DoNotOptimize (&ui_core::tokens::strokes());
    }
    ui_core::applyThemeSettings (theme, 0.011f, 0.086f, 1.0f, 1.0f, true, 0.716f);
}
BENCHMARK (BM_TokenRebuild)->Unit (benchmark::kMicrosecond);

// A read without a theme change: what paint and layout code pays per accessor call.
void BM_TokenCachedRead (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (ui_core::tokens::colors().accent.getARGB());
}
BENCHMARK (BM_TokenCachedRead);
} // namespace
