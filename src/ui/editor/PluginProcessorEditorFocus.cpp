/*
 * Keeps the editor's edit focus, the tone response curve and the modulator curve on the
 * transfer-function display in step with the parameters. setEditFocus stores the focus and
 * refreshes the chips, highlights and overlays that depend on it. For slot 0 or 1 it binds the
 * depth rings itself. updateToneResponseCurve gathers the shown tone stage's modulated settings
 * and recomputes the response into the post stage's magnitude buffer only when they changed. It
 * bumps a version counter that the display's overlay points at. rebuildModulatorOverlay picks the
 * LFO preview or the envelope history of the focused slot. updateLfoPreview refills the LFO table
 * only when the shape or cycle moves on.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "dsp/pipeline/LfoStage.h"
#include "dsp/pipeline/ToneStage.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/curve_editor/WaveformVisualizer.h"
#include "ui/editor/chips/SettingsChips.h"
#include "ui/kit/ThemeSettings.h"

#include <cmath>

namespace
{
using ToneSide = PluginProcessorEditor::ToneSide;

juce::String toneId (ToneSide side, const char* suffix)
{
    // ToneSide::pre with "Cutoff" gives "tonePreCutoff".
    return juce::String (side == ToneSide::pre ? "tonePre" : "tonePost") + suffix;
}

juce::String slotDepthId (int slot, const juce::String& target)
{
    // Unlike the 0-based depthId in the depth rings, this takes the 1-based slot: 1 and
    // "tonePreCutoff" give "modDepth_slot1_tonePreCutoff".
    return "modDepth_slot" + juce::String (slot) + "_" + target;
}

float plainValue (PluginAudioProcessor& processor, const juce::String& id)
{
    const auto* raw = processor.getParameterTree().getRawParameterValue (id);
    // A missing parameter reads as 0, which callers take as type 0 or a zero setting.
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
}

// The overlays' colour: the theme's primary hue, nearly white.
juce::Colour modulatorOverlayColour()
{
    const auto& theme = ui_core::themeSettings();
    // The scaled saturation is clamped to 0..1 so fromHSV gets a valid value.
    const auto saturation = juce::jlimit (0.0f, 1.0f, theme.primarySaturationScale * 0.027f);
    return juce::Colour::fromHSV (theme.primaryHue, saturation, 0.94f, 1.0f);
}
} // namespace

//==============================================================================
void PluginProcessorEditor::setEditFocus (std::uint8_t focus)
{
    // Setting the same focus again does nothing, including no refresh.
    if (focus == editFocus)
        return;
    editFocus = focus;
    dismissEditFocusPending = false;
    if (optionsRow != nullptr)
        optionsRow->setSelectedIndex (focus == noEditFocus ? -1 : (int) focus);
    for (int slot = 0; slot < 2; ++slot)
        if (auto* chip = slotChips[(size_t) slot])
            kxd::editor_chips::showSelected (*chip, focus == slot);
    refreshToneChipHighlight();
    refreshCharacterHighlight();
    syncHysteresisLoopCurve();
    updateToneResponseOverlayVisibility();
    rebuildModulatorOverlay();
    // Binding here and recording the slot keeps refreshModDepthRings from binding it a second
    // time.
    if (focus == 0 || focus == 1)
    {
        bindModDepthRings (focus);
        boundModDepthSlot = focus;
    }
    resized();
    // The refresh runs after resized, once the focus and the ring bindings are in place.
    refreshModDepthRings();
}

//==============================================================================
// The post stage's display record holds the response of the tone stage the user is looking at;
// the curve display draws it as overlay 100 on a log-frequency, decibel axis.
void PluginProcessorEditor::installToneResponseOverlay()
{
    auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    auto* stage = processor.getStages().tonePost;
    // The overlay is installed once; later calls return at hasOverlay.
    if (display == nullptr || stage == nullptr || display->hasOverlay (toneResponseOverlayId))
        return;
    ui_core::CurveOverlay overlay;
    // The overlay reads the stage's magnitude buffer in place and watches toneResponseVersion to
    // know when it changed.
    overlay.data = stage->getMagnitudes().data();
    overlay.count = dsp_core::audio_pipeline::ToneStage::kDisplayPoints;
    overlay.version = &toneResponseVersion;
    overlay.xMode = 1;
    overlay.yMode = 2;
    overlay.colour = modulatorOverlayColour();
    overlay.alpha = 0.65f;
    overlay.visible = false;
    display->setOverlay (toneResponseOverlayId, overlay);
}

static_assert (KXD::IR::curvePoints == dsp_core::audio_pipeline::ToneStage::kDisplayPoints,
               "the impulse response curve is read point for point against the tone grid");

void PluginProcessorEditor::updateToneResponseCurve()
{
    // The hovered side wins while the tone panel is in use or the focus is elsewhere; under tone
    // focus alone, the options' side is drawn.
    const auto side = (toneControlsInUse || editFocus != toneEditFocus) ? toneControlsSide : toneOptionsSide;
    auto& p = processor;
    const auto id = [side] (const char* suffix) { return toneId (side, suffix); };
    const auto depth = [&id] (int slot, const char* suffix) { return slotDepthId (slot, id (suffix)); };

    kxd::tone_response::Inputs in;
    in.type = (int) plainValue (p, id ("Type"));
    // Cutoff is modulated on a log scale between 20 and 20000 Hz; resonance, gain and IR mix on
    // linear ranges.
    in.cutoffHz =
        p.getModulatedValueLog (id ("Cutoff"), depth (1, "Cutoff"), depth (2, "Cutoff"), 20.0, 20000.0);
    in.resonance =
        p.getModulatedValue (id ("Resonance"), depth (1, "Resonance"), depth (2, "Resonance"), 0.0, 1.0);
    in.gainDecibels = p.getModulatedValue (id ("Gain"), depth (1, "Gain"), depth (2, "Gain"), -24.0, 24.0);
    in.fatPercent = plainValue (p, id ("Fat"));
    in.lowShelfRatio = plainValue (p, id ("LowShelfRatio"));
    in.q = plainValue (p, id ("Q"));
    // Before a sample rate is known, 48000 is used.
    in.sampleRate = p.getSampleRate() > 0.0 ? p.getSampleRate() : 48000.0;
    if (in.type == 10)
    {
        // Reading and transforming the file is the slow part: only a new file does it.
        const auto file = p.getImpulseResponseFile();
        in.impulseResponsePath = file.getFullPathName();
        // The cached path is compared with the current one, so a changed file, including a cleared
        // one, reads the curve again.
        if (in.impulseResponsePath != toneResponseImpulsePath)
        {
            updateImpulseResponseCurve (file);
            toneResponseImpulsePath = in.impulseResponsePath;
        }
        // An empty path leaves impulseResponseDb unset, so no curve data is passed.
        if (in.impulseResponsePath.isNotEmpty())
            in.impulseResponseDb = impulseResponseCurveDb.data();
        in.irMix = p.getModulatedValue (id ("IRMix"), depth (1, "IRMix"), depth (2, "IRMix"), 0.0, 1.0);
    }

    // Unchanged inputs skip the compute and the repaint, which is what lets this run every tick.
    if (lastToneResponseInputs == in)
        return;
    lastToneResponseInputs = in;
    if (auto* stage = p.getStages().tonePost)
    {
        // Installing first makes sure the overlay exists before its version is bumped.
        installToneResponseOverlay();
        auto& magnitudes = stage->getMagnitudes();
        kxd::tone_response::compute (in, stage->getFrequencyGrid().data(), magnitudes.data(),
                                     (int) magnitudes.size());
        stage->markResponseUpdated();
        // The release increment publishes the new magnitudes to whoever reads the version.
        toneResponseVersion.fetch_add (1, std::memory_order_release);
        ++toneResponseComputations;
    }
    // A hidden curve needs no paint; showing it paints it.
    if (auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr)
        if (const auto* overlay = display->getOverlay (toneResponseOverlayId);
            overlay != nullptr && overlay->visible)
            display->repaint();
}

void PluginProcessorEditor::updateToneResponseOverlayVisibility()
{
    auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    if (display == nullptr)
        return;
    installToneResponseOverlay();
    // This picks the same side as updateToneResponseCurve, written the other way round.
    const auto side = toneControlsInUse ? toneControlsSide
                                        : (editFocus == toneEditFocus ? toneOptionsSide : toneControlsSide);
    const auto type = (int) plainValue (processor, toneId (side, "Type"));
    const auto toneChipHovered = (preToneChip != nullptr && preToneChip->isMouseOver (true))
                                 || (postToneChip != nullptr && postToneChip->isMouseOver (true));
    const auto panelInvolved =
        toneControlsPanel != nullptr
        && (isPointerOver (toneControlsPanel.get()) || toneControlsPanel->isDialDragging());
    // Type 0 never shows the curve; otherwise tone focus, a hovered tone chip or work in the tone
    // panel shows it.
    display->setOverlayVisible (
        toneResponseOverlayId, type != 0 && (editFocus == toneEditFocus || toneChipHovered || panelInvolved));
}

//==============================================================================
void PluginProcessorEditor::rebuildModulatorOverlay()
{
    auto* display = transferFunctionPanel != nullptr ? transferFunctionPanel->getVisualizer() : nullptr;
    if (display == nullptr)
        return;
    const auto slot = getFocusedModulatorSlot();
    const auto* typeValue =
        slot >= 0
            ? processor.getParameterTree().getRawParameterValue ("slot" + juce::String (slot + 1) + "_type")
            : nullptr;
    // With no focused slot, or no type parameter, both modulator overlays are hidden.
    if (typeValue == nullptr)
    {
        display->setOverlayVisible (envelopeOverlayId, false);
        display->setOverlayVisible (lfoOverlayId, false);
        return;
    }

    const auto amount = (float) processor.getModulatorAmount (slot);
    auto& history = processor.getModulatorHistory (slot);
    ui_core::CurveOverlay overlay;
    overlay.colour = modulatorOverlayColour();
    overlay.markerColour = overlay.colour;
    overlay.gain = amount;
    overlay.strokeWidth = 1.25f;

    // Type 1 draws the LFO preview; every other type draws the envelope history.
    if ((int) typeValue->load() == 1)
    {
        auto& preview = lfoPreviews[(size_t) slot];
        // Resetting the cached keys forces updateLfoPreview to refill the table for this slot.
        preview.shape = -1;
        preview.seed = 0;
        preview.cycle = -1.0;
        updateLfoPreview (slot);
        // The marker starts at the LFO's current phase and is read through a pointer to this
        // stored value.
        lfoMarkerPositions[(size_t) slot] = history.lfoPhase.load (std::memory_order_relaxed);
        overlay.data = preview.table.data();
        overlay.count = lfoPreviewPoints;
        overlay.version = &preview.version;
        overlay.alpha = 0.55f;
        overlay.markerPosition = &lfoMarkerPositions[(size_t) slot];
        overlay.markerWidth = 1.5f;
        overlay.markerAlpha = 0.85f;
        overlay.markerBandWidth = 0.04f;
        display->setOverlay (lfoOverlayId, overlay);
        display->setOverlayVisible (envelopeOverlayId, false);
    }
    else
    {
        // The envelope is read straight from the history's ring, with its write index and update
        // counter.
        overlay.atomicData = history.ring.data();
        overlay.count = dsp_core::audio_pipeline::ModulatorHistory::kSize;
        overlay.writeIndex = &history.writeIndex;
        overlay.version = &history.updateCounter;
        overlay.xMode = 2;
        overlay.alpha = 0.65f;
        display->setOverlay (envelopeOverlayId, overlay);
        display->setOverlayVisible (lfoOverlayId, false);
    }
}

bool PluginProcessorEditor::updateLfoPreview (int slot)
{
    if (slot != 0 && slot != 1)
        return false;
    auto& preview = lfoPreviews[(size_t) slot];
    const auto shape = (int) plainValue (processor, "slot" + juce::String (slot + 1) + "_lfo_shape");
    // The stage keeps its seed fixed, so the random shape repeats per cycle number across sessions.
    const auto seed = dsp_core::audio_pipeline::LfoStage::kRandomSeed;
    // Only whole cycles count, so the table changes once per cycle rather than every tick.
    const auto cycle =
        std::floor (processor.getModulatorHistory (slot).lfoCycles.load (std::memory_order_relaxed));
    // Matching shape, seed and cycle leave the table alone, and false tells the caller nothing
    // changed.
    if (shape == preview.shape && seed == preview.seed && cycle == preview.cycle)
        return false;
    preview.shape = shape;
    preview.seed = seed;
    preview.cycle = cycle;
    for (int i = 0; i < lfoPreviewPoints; ++i)
    {
        // Positions run from 0 to 1 inclusive: with 5 points they are 0, 0.25, 0.5, 0.75 and 1.
        const auto position = (double) i / (double) (lfoPreviewPoints - 1);
        preview.table[(size_t) i] =
            dsp_core::audio_pipeline::LfoStage::shapeValue (shape, position, position + cycle, seed);
    }
    // The version bump tells the overlay that the table was refilled.
    preview.version.fetch_add (1, std::memory_order_release);
    return true;
}
