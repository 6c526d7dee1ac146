/*
 * Builds the mixer controls: a read-out in the settings strip, a floating panel above it holding
 * the input gain, output gain and mix dials with link and normalize toggles, an indicator pill for
 * those two toggles, and a DC-block pill. Each dial is attached to its parameter and given a drag
 * listener that carries its undo label. The read-out decides when the panel shows, through its
 * engage callbacks and three hold checks, and hovering the pill can open the panel too. Toggle
 * states start from the processor's settings, syncMixerSettingControls copies those settings back
 * into every control, and releaseMixerBindings and clearMixerCallbacks undo the wiring.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "ui/editor/SettingsAreaStyles.h"
#include "ui/editor/panels/MixerControlsPanel.h"
#include "ui/editor/panels/ParameterAttachments.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/EmbeddedFonts.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/MixerDisplay.h"
#include "ui/kit/MixerIndicatorPillbox.h"
#include "ui/kit/ModDepthRing.h"
#include "ui/kit/Rotary3DKnob.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextButton.h"
#include "ui/kit/TogglePillbox.h"

#include <BinaryData.h>

namespace
{
// The gain panel floats this high directly above the read-out.
constexpr int mixerPanelHeight = 126;
// Period of the read-out's timer, which checks the hover state and the hold checks.
constexpr int hoverCheckMs = 100;
// Height shared by the indicator pill and the DC pill; their widths come from their preferred
// widths.
constexpr int pillHeight = 14;

// Read by index alongside mixerKnobs (input gain, output gain, mix), so this table and
// bindMixerKnobs must keep the same order.
struct MixerKnobBinding
{
    const char* parameterId;
    const char* undoLabel;
};
constexpr MixerKnobBinding mixerKnobBindings[] = {
    { "inputGain", "Adjust Input Gain" },
    { "outputGain", "Adjust Output Gain" },
    { "dry_wet_mix", "Adjust Dry/Wet Mix" },
};
} // namespace

void PluginProcessorEditor::createMixerControls()
{
    auto display = std::make_unique<ui_core::MixerDisplay> (processor.getParameterTree());
    display->setStyle (kxd::editor_styles::mixerDisplay());
    display->setTooltip ("Mixer controls.");
    mixerDisplay = display.get();
    // The read-out joins the strip's right section; mixerDisplay keeps a raw pointer to it while
    // the strip takes ownership.
    if (settingsStrip != nullptr)
        settingsStrip->addItem (std::move (display), false, true, ui_panels::HorizontalStrip::Section::Right,
                                false);

    // Visible while its contents go in, so that they lay out at once; hidden again below.
    mixerControlsPanel = std::make_unique<ui_panels::MixerControlsPanel>();
    mixerControlsPanel->setStyle (kxd::editor_styles::controlPanel());
    mixerControlsPanel->setAlwaysOnTop (true);
    addAndMakeVisible (*mixerControlsPanel);

    // The order matters. The dials must exist before they are wired, and wireMixerDisplay's second
    // hold check reads mixerKnobs.
    bindMixerKnobs();
    makeGainLinkButton();
    makeAutoNormalizeButton();
    wireMixerDisplay();

    // The panel and the read-out both start closed, so they agree until the first hover.
    mixerControlsPanel->setVisible (false);
    if (mixerDisplay != nullptr)
        mixerDisplay->setEngaged (false);

    // The indicator pill comes after wireMixerDisplay, because it adds the read-out's third hold
    // check.
    makeMixerIndicatorPillbox();
    makeDcBlockPillbox();
}

void PluginProcessorEditor::bindMixerKnobs()
{
    // These are pointers to dials owned by the panel; they are only valid while mixerControlsPanel
    // lives.
    mixerKnobs = { &mixerControlsPanel->getInputGainKnob(), &mixerControlsPanel->getOutputGainKnob(),
                   &mixerControlsPanel->getMixKnob() };
    auto& tree = processor.getParameterTree();
    for (size_t i = 0; i < mixerKnobs.size(); ++i)
        mixerKnobAttachments[i] = ui_panels::makeSliderAttachment (tree, mixerKnobBindings[i].parameterId,
                                                                   *mixerKnobs[i], parameterLinks);
    for (size_t i = 0; i < mixerKnobs.size(); ++i)
    {
        // Each dial gets its own listener carrying the parameter id and the undo label, so a drag
        // is named, e.g. "Adjust Output Gain".
        mixerKnobDragListeners[i] = std::make_unique<ApvtsParamDragListener> (
            *this, mixerKnobBindings[i].parameterId, mixerKnobBindings[i].undoLabel);
        mixerKnobs[i]->addListener (mixerKnobDragListeners[i].get());
        mixerKnobs[i]->setDepthRingStyle (ui_core::styles::modDepthRing());
    }
}

void PluginProcessorEditor::makeGainLinkButton()
{
    gainLinkButton = std::make_unique<ui_core::IconButton> ("gainLink");
    gainLinkButton->setStyle (kxd::editor_styles::gainLinkButton());
    gainLinkButton->setIconSvg (BinaryData::link_svg);
    gainLinkButton->setClickingTogglesState (true);
    gainLinkButton->setTooltip (
        "Link: input gain changes are compensated by output gain. Output remains independently adjustable.");
    gainLinkButton->setSize (18, 18);
    mixerControlsPanel->setLinkButton (gainLinkButton.get());

    // The starting state is read from the settings and set without notification, before onClick is
    // assigned, so building the editor records no change.
    const bool linked = processor.getSettings().gainLinkEnabled.load();
    gainLinkButton->setToggleState (linked, juce::dontSendNotification);
    gainLinkButton->onClick = [this]
    {
        const auto on = gainLinkButton->getToggleState();
        // The change goes through the undoable setter. The panel's linked state is not updated
        // here; syncMixerSettingControls updates it.
        processor.setGainLinkEnabledWithUndo (on);
        // The button changed itself: the pill follows at once rather than on the broadcast.
        if (mixerIndicatorPillbox != nullptr)
            mixerIndicatorPillbox->setGainLinkOn (on);
    };
    mixerControlsPanel->setGainLinked (linked);
}

void PluginProcessorEditor::makeAutoNormalizeButton()
{
    const auto& colours = ui_core::tokens::colors();
    const auto& buttonTokens = ui_core::tokens::button().variants[3];
    ui_core::TextButtonStyle s;
    s.font = ui_core::fonts::interFont (1, 11.0f).withExtraKerningFactor (0.1f);
    s.justification = juce::Justification::centred;
    s.upperCase = true;
    s.textColour = colours[8];
    s.textHoverColour = colours[7];
    s.textPressedColour = colours[10];
    s.textDisabledColour = colours[12];
    s.textToggledColour = colours[7];
    s.backgroundColour = buttonTokens.fill;
    s.backgroundHoverColour = buttonTokens.fillHover;
    s.backgroundPressedColour = buttonTokens.fillPressed;
    s.backgroundToggledColour = buttonTokens.fill;
    s.borderColour = s.borderHoverColour = s.borderPressedColour = juce::Colours::transparentBlack;
    s.borderToggledColour = colours[19];
    s.alphas = buttonTokens.alphas;
    s.alphas[0] = 0.0f;
    s.cornerRadius = 8.0f;
    s.paddingX = 4;
    s.paddingY = 1;

    autoNormalizeButton = std::make_unique<ui_core::TextButton> ("autoNormalize");
    autoNormalizeButton->setStyle (s);
    autoNormalizeButton->setText ("NORM");
    autoNormalizeButton->setClickingTogglesState (true);
    autoNormalizeButton->setTooltip (
        "Normalize input and apply inverse to output to restore the dynamics. Allows hitting the waveshaper "
        "at "
        "a consistent level regardless of input dynamics.so the waveshaper hits the same internal level "
        "regardless of input dynamics.");
    autoNormalizeButton->setSize (44, 16);
    mixerControlsPanel->setNormalizeButton (autoNormalizeButton.get());

    // As with the link button, the state is loaded silently before the click handler exists.
    autoNormalizeButton->setToggleState (processor.getSettings().autoNormalizeEnabled.load(),
                                         juce::dontSendNotification);
    autoNormalizeButton->onClick = [this]
    {
        const auto on = autoNormalizeButton->getToggleState();
        // Sends the new toggle state to the processor as an undoable change and mirrors it on the
        // pill straight away.
        processor.setAutoEnabledWithUndo (on);
        if (mixerIndicatorPillbox != nullptr)
            mixerIndicatorPillbox->setAutoNormalizeOn (on);
    };
}

void PluginProcessorEditor::wireMixerDisplay()
{
    if (mixerDisplay == nullptr)
        return;
    // The panel is shown first and then laid out, because layOutMixerControlsPanel skips a hidden
    // panel.
    mixerDisplay->onEngaged = [this]
    {
        if (mixerControlsPanel == nullptr)
            return;
        mixerControlsPanel->setVisible (true);
        resized();
    };
    // Both pointers are checked, since either may be gone by the time the read-out reports
    // disengagement.
    mixerDisplay->onDisengaged = [this]
    {
        if (mixerControlsPanel == nullptr || mixerDisplay == nullptr)
            return;
        mixerControlsPanel->setVisible (false);
        resized();
    };
    // The panel stays while the pointer is over it ...
    mixerDisplay->holdCheck1 = [this] { return isPointerOver (mixerControlsPanel.get()); };
    // ... and while a dial or its depth ring is held, even when a drag leaves the panel.
    mixerDisplay->holdCheck2 = [this]
    {
        // A hidden panel holds nothing, even if a dial inside it still reports a pressed button.
        if (mixerControlsPanel == nullptr || !mixerControlsPanel->isVisible())
            return false;
        for (auto* knob : mixerKnobs)
            if (knob != nullptr
                && (knob->isMouseButtonDown()
                    || (knob->getDepthRing() != nullptr && knob->getDepthRing()->isMouseButtonDown())))
                return true;
        return false;
    };
}

void PluginProcessorEditor::makeMixerIndicatorPillbox()
{
    mixerIndicatorPillbox = std::make_unique<ui_core::MixerIndicatorPillbox>();
    mixerIndicatorPillbox->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mixerIndicatorPillbox->setStyle (kxd::editor_styles::pillbox());
    mixerIndicatorPillbox->setSize (mixerIndicatorPillbox->getPreferredWidth(), pillHeight);
    mixerIndicatorPillbox->setTooltip ("Click N to toggle Auto-Normalize, L to toggle Gain Link.");
    const auto& settings = processor.getSettings();
    mixerIndicatorPillbox->setAutoNormalizeOn (settings.autoNormalizeEnabled.load());
    mixerIndicatorPillbox->setGainLinkOn (settings.gainLinkEnabled.load());
    // The pill asks for the opposite state; it shows the new one when the processor announces it.
    mixerIndicatorPillbox->onAutoNormalizeToggle = [this] (bool on)
    { processor.setAutoEnabledWithUndo (on); };
    mixerIndicatorPillbox->onGainLinkToggle = [this] (bool on) { processor.setGainLinkEnabledWithUndo (on); };
    mixerIndicatorPillbox->onHoverStart = [this] { showMixerControls(); };
    // The pill has no hover-end action: closing is left to the read-out's hover check, which also
    // looks at the pill through the third hold check.
    mixerIndicatorPillbox->onHoverEnd = nullptr;
    if (mixerDisplay != nullptr)
        mixerDisplay->holdCheck3 = [this] { return isPointerOver (mixerIndicatorPillbox.get()); };
    addAndMakeVisible (*mixerIndicatorPillbox);
}

void PluginProcessorEditor::makeDcBlockPillbox()
{
    dcBlockPillbox = std::make_unique<ui_core::TogglePillbox> ("DC");
    dcBlockPillbox->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    dcBlockPillbox->setStyle (kxd::editor_styles::pillbox());
    dcBlockPillbox->setSize (dcBlockPillbox->getPreferredWidth(), pillHeight);
    dcBlockPillbox->setTooltip (
        "DC blocking filter (5 Hz high-pass). Removes any DC offset from the output.");
    dcBlockPillbox->setOn (processor.getSettings().dcBlockingEnabled.load());
    // The DC pill, like the indicator pill, only asks the processor for the change.
    dcBlockPillbox->onToggle = [this] (bool on) { processor.setDCBlockingEnabledWithUndo (on); };
    addAndMakeVisible (*dcBlockPillbox);
}

//==============================================================================
void PluginProcessorEditor::showMixerControls()
{
    // Hovering the pill opens the panel even when the read-out was never hovered; the read-out's
    // hover check then closes it once the pointer has left all three.
    if (mixerControlsPanel == nullptr || mixerDisplay == nullptr)
        return;
    // The panel is shown and the read-out engaged together, so the read-out's later disengage can
    // close it. The timer starts the repeating hover checks, updateHoverState runs one at once,
    // and resized places the panel.
    mixerControlsPanel->setVisible (true);
    mixerDisplay->setEngaged (true);
    mixerDisplay->startTimer (hoverCheckMs);
    mixerDisplay->updateHoverState();
    resized();
}

void PluginProcessorEditor::layOutMixerControlsPanel()
{
    // Skipped while hidden; every path that shows the panel calls resized afterwards so it gets
    // placed.
    if (mixerControlsPanel == nullptr || mixerDisplay == nullptr || !mixerControlsPanel->isVisible())
        return;
    const auto display = getLocalArea (mixerDisplay->getParentComponent(), mixerDisplay->getBounds());
    // The panel sits right above the read-out at the same width. For a read-out at x 400, y 300,
    // width 120 in editor coordinates, the panel gets (400, 174, 120, 126).
    mixerControlsPanel->setBounds (display.getX(), display.getY() - mixerPanelHeight, display.getWidth(),
                                   mixerPanelHeight);
}

// Reads the three settings once and pushes them into every control that exists. The buttons are
// set without notification, so a sync is not taken as a click and sends no new change to the
// processor.
void PluginProcessorEditor::syncMixerSettingControls()
{
    const auto& settings = processor.getSettings();
    const bool linked = settings.gainLinkEnabled.load();
    const bool normalized = settings.autoNormalizeEnabled.load();
    if (mixerIndicatorPillbox != nullptr)
    {
        mixerIndicatorPillbox->setGainLinkOn (linked);
        mixerIndicatorPillbox->setAutoNormalizeOn (normalized);
    }
    if (dcBlockPillbox != nullptr)
        dcBlockPillbox->setOn (settings.dcBlockingEnabled.load());
    if (gainLinkButton != nullptr)
        gainLinkButton->setToggleState (linked, juce::dontSendNotification);
    if (autoNormalizeButton != nullptr)
        autoNormalizeButton->setToggleState (normalized, juce::dontSendNotification);
    if (mixerControlsPanel != nullptr)
        mixerControlsPanel->setGainLinked (linked);
}

void PluginProcessorEditor::releaseMixerBindings()
{
    // Each listener is removed from its dial before being destroyed, so no dial keeps a pointer to
    // a deleted listener.
    for (size_t i = 0; i < mixerKnobs.size(); ++i)
        if (mixerKnobs[i] != nullptr && mixerKnobDragListeners[i] != nullptr)
            mixerKnobs[i]->removeListener (mixerKnobDragListeners[i].get());
    for (auto& listener : mixerKnobDragListeners)
        listener.reset();
    // The parameter attachments go last, after the listeners have been detached.
    for (auto& attachment : mixerKnobAttachments)
        attachment.reset();
}

void PluginProcessorEditor::clearMixerCallbacks()
{
    if (mixerDisplay != nullptr)
    {
        // The timer stops first so that no hover check runs after the callbacks it calls have been
        // cleared.
        mixerDisplay->stopTimer();
        mixerDisplay->onEngaged = nullptr;
        mixerDisplay->onDisengaged = nullptr;
        mixerDisplay->holdCheck1 = nullptr;
        mixerDisplay->holdCheck2 = nullptr;
        mixerDisplay->holdCheck3 = nullptr;
    }
    if (dcBlockPillbox != nullptr)
        dcBlockPillbox->onToggle = nullptr;
    if (mixerIndicatorPillbox != nullptr)
    {
        mixerIndicatorPillbox->onAutoNormalizeToggle = nullptr;
        mixerIndicatorPillbox->onGainLinkToggle = nullptr;
        mixerIndicatorPillbox->onHoverStart = nullptr;
    }
    if (gainLinkButton != nullptr)
        gainLinkButton->onClick = nullptr;
    if (autoNormalizeButton != nullptr)
        autoNormalizeButton->onClick = nullptr;
}
