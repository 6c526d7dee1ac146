/*
 * Builds the lane mixer panel and lays it out. Construction creates the faders and thumbs before
 * the strip that places them. Its subscriptions rebuild the sliders and the add and remove states
 * whenever the lane count or selection changes. activate adds the harmonics subscription, the
 * balance display, the hover trackers and the 33 ms refresh timer. resized splits the panel into a
 * left column (mode box and Morph knob), the scrolling lane list and a right column (remove and
 * add). The custom scroll bar and the viewport keep each other in step. The destructor unhooks the
 * timer, subscriptions and listeners before the parts they point at are destroyed.
 */
#include "ui/curve_editor/LaneMixerPanel.h"

#include "editing/CurveEditorController.h"
#include "ui/curve_editor/LaneMixerPanelParts.h"
#include "ui/curve_editor/LaneSliderContainer.h"
#include "ui/curve_editor/LaneValueEditCard.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

#include <algorithm>
#include <cmath>

namespace transfer_function_editor
{
namespace
{
const char* const plusSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none")"
    R"( stroke="#000000" stroke-width="2" stroke-linecap="round"><path d="M12 5v14M5 12h14"/></svg>)";
const char* const minusSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none")"
    R"( stroke="#000000" stroke-width="2" stroke-linecap="round"><path d="M5 12h14"/></svg>)";

// Widths in px. The right column's 34 fits two 16 px buttons with a 2 px gap.
constexpr int leftColumnWidth = 60;
constexpr int rightColumnWidth = 34;
constexpr int columnGap = 4;
constexpr int modeBoxInset = 4;
constexpr int modeBoxHeight = 20;
constexpr int knobWidth = 52;
// ceil (20 |cos 135°| + 26 + 4.5) + 1: the knob's arc, body and ring margin over the box.
constexpr int knobHeight = 46;
constexpr int buttonSize = 16;
constexpr int scrollBarHeight = 8;
constexpr int scrollBarGap = 4;
constexpr int iconButtonPadding = 2;
constexpr int iconButtonIconSize = 12;

ui_core::IconButtonStyle laneButtonStyle()
{
    auto style = ui_core::styles::smallIconButton();
    style.padding = iconButtonPadding;
    style.iconSize = iconButtonIconSize;
    return style;
}

ui_core::ModDepthRingStyle knobRingStyle()
{
    const auto& colours = ui_core::tokens::colors();
    auto style = ui_core::styles::modDepthRing();
    style.trackColour = colours.borderStrong;
    style.depthColour = colours.textPrimary;
    style.thumbColour = colours.textPrimary;
    return style;
}
} // namespace

LaneMixerPanel::LaneMixerPanel (Controllers::CurveEditorController& controllerToUse)
    : EditingToolBase (controllerToUse)
{
    // The container built next takes the faders and thumbs vectors, so these must exist first.
    createFadersAndThumbs();
    createViewportAndScrollBar();

    focusListener = std::make_unique<SliderFocusListener> (*this);
    // A desktop-wide listener holds this panel, so the destructor must remove it.
    juce::Desktop::getInstance().addFocusChangeListener (focusListener.get());

    // A change in lane count rebuilds the faders and rechecks the add and remove limits.
    laneCountToken = controller->laneCountChanged.subscribe (
        [this] (const tfe::events::LaneCountChanged&)
        {
            rebuildSliders();
            updateButtonStates();
        });
    createButtons();
    selectionToken = controller->laneSelectionChanged.subscribe (
        [this] (const tfe::events::LaneSelectionChanged&) { updateButtonStates(); });
    updateButtonStates();

    createModeBox();
    createMorphKnob();
    createValueCard();
    wireSliderDepthCallbacks();
    refreshFromModel();
}

LaneMixerPanel::~LaneMixerPanel()
{
    // The timer stops first, so no refresh runs while parts are being torn down.
    stopTimer();
    laneCountToken.reset();
    selectionToken.reset();
    harmonicsToken.reset();
    juce::Desktop::getInstance().removeFocusChangeListener (focusListener.get());
    knobHoverListener.reset();
    mouseTrackers.clear();
    for (auto& fader : faders)
        fader->removeListener (this);
    scrollBar.removeListener (this);
    // The look-and-feel is a member destroyed before the scroll bar, so the bar must drop it here.
    scrollBar.setLookAndFeel (nullptr);
    // The viewport does not own the container; it is detached before the container is freed.
    viewport.setViewedComponent (nullptr, false);
    // The card may sit in another component (the top-level one): take it out before it goes.
    valueCard.reset();
    container.reset();
}

void LaneMixerPanel::createViewportAndScrollBar()
{
    container = std::make_unique<SliderContainer> (*controller, faders, thumbs);
    container->rebuildLabels();
    viewport.setViewedComponent (container.get(), false);
    // The built-in bars are hidden, but sideways scrolling stays allowed; the custom bar stands in
    // for them.
    viewport.setScrollBarsShown (false, false, false, true);
    addAndMakeVisible (viewport);

    container->onSliderRightClicked = [this] (int lane) { laneRightClicked (lane); };
    container->onLabelClicked = [this] (int lane) { laneLabelClicked (lane); };

    scrollBarLookAndFeel.style = ui_core::styles::laneMixer();
    scrollBar.setLookAndFeel (&scrollBarLookAndFeel);
    // The bar never hides itself; resized alone decides whether it is visible.
    scrollBar.setAutoHide (false);
    scrollBar.addListener (this);
    addAndMakeVisible (scrollBar);

    // Viewport movement updates the bar here; bar movement moves the viewport in scrollBarMoved.
    viewport.onVisibleAreaChanged = [this] { updateScrollBar(); };
}

void LaneMixerPanel::createButtons()
{
    addButton.setIconSvg (plusSvg);
    addButton.setTooltip ("Add Lane (+)");
    addButton.setStyle (laneButtonStyle());
    addButton.onClick = [this] { controller->addLane (controller->selectedLaneIndex()); };
    addAndMakeVisible (addButton);

    removeButton.setIconSvg (minusSvg);
    removeButton.setTooltip ("Remove Lane (-)");
    removeButton.setStyle (laneButtonStyle());
    removeButton.onClick = [this]
    {
        const auto& model = controller->getLaneModel();
        const auto count = model.numLanes.load();
        // Removes the selected lane, or the last one when the selection is invalid: with 5 lanes
        // and no selection, lane 4 is removed.
        if (count <= 0)
            return;
        const auto selected = controller->selectedLaneIndex();
        controller->removeLane (model.isValidLaneIndex (selected) ? selected : count - 1);
    };
    addAndMakeVisible (removeButton);
}

void LaneMixerPanel::updateButtonStates()
{
    const auto count = controller->getLaneModel().numLanes.load();
    // At most 100 lanes, and the last remaining lane cannot be removed.
    addButton.setEnabled (count < maxLanes);
    removeButton.setEnabled (count > 1);
}

void LaneMixerPanel::createModeBox()
{
    // Item ids are 1–3, while the header's mode numbers are 0–2.
    modeBox.addItem ("Blend", 1);
    modeBox.addItem ("Scan", 2);
    modeBox.addItem ("Series", 3);
    const auto style = ui_core::styles::inlineComboBox();
    modeBox.setStyle (style);
    // Wide enough for the longest label, "Series", plus padding on both sides.
    modeBox.setSize ((int) std::ceil (style.valueFont.getStringWidthFloat ("Series")) + 2 * style.paddingX,
                     modeBoxHeight);
    modeBox.setTooltip ("Morph: Blend mixes lanes by amplitude. Scan sweeps across lanes like a wavetable. "
                        "Series chains lanes: y = F(G(H(...(x)))), slider = drive gain (0.5 = unity).");
    modeBox.setSelectedId (1);
    modeBox.onItemSelected = [this] (int id) { modeBoxChanged (id); };
    addAndMakeVisible (modeBox);
}

void LaneMixerPanel::createMorphKnob()
{
    morphKnob.setStyle (ui_core::styles::knob());
    morphKnob.setRange (0.0, 1.0, 0.0);
    morphKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    morphKnob.onValueChange = [this] { morphKnobValueChanged(); };
    // The flag records whether the knob is being dragged.
    morphKnob.onDragStart = [this] { isMorphKnobDragging = true; };
    morphKnob.onDragEnd = [this] { isMorphKnobDragging = false; };
    addAndMakeVisible (morphKnob);
    updateMorphKnobTooltip();
    knobHoverListener = std::make_unique<MorphKnobHoverListener> (*this);
}

void LaneMixerPanel::createValueCard()
{
    valueCard = std::make_unique<LaneValueEditCard>();
    valueCard->onBaseCommitted = [this] (int lane, double value) { commitCardBase (lane, value); };
    valueCard->onDepthCommitted = [this] (int lane, double value) { commitCardDepth (lane, value); };
}

void LaneMixerPanel::activate (const Snapshot&)
{
    // activate runs once, so this subscription is made only once; the destructor resets it.
    harmonicsToken = controller->harmonicsChanged.subscribe ([this] (const tfe::events::HarmonicsChanged&)
                                                             { refreshFromModel(); });
    // The layout gives the display no bounds yet: it only follows the hovered lane.
    balanceDisplay = std::make_unique<ui_components::HarmonicBalanceDisplay>();
    addAndMakeVisible (*balanceDisplay);
    isActive = true;
    createMouseTrackers();
    resized();
    refreshFromModel();
    // From here on, refreshFromModel also runs every 33 ms to pick up changes made elsewhere.
    startTimer (refreshIntervalMs);
}

void LaneMixerPanel::timerCallback()
{
    refreshFromModel();
}

ui_core::VerticalSlider* LaneMixerPanel::getFader (int lane) const noexcept
{
    // Out-of-range lanes give null instead of indexing past the vector.
    return lane >= 0 && lane < (int) faders.size() ? faders[(size_t) lane].get() : nullptr;
}

ui_core::DepthThumb* LaneMixerPanel::getThumb (int lane) const noexcept
{
    return lane >= 0 && lane < (int) thumbs.size() ? thumbs[(size_t) lane].get() : nullptr;
}

void LaneMixerPanel::resized()
{
    // Any open value card is closed before the lanes are laid out again.
    closeValueCard();

    // A 1 px margin is kept left, right and below. For a width of 400: innerWidth 398, left 60,
    // gap 4, right 34, so the list starts at x 65 and is 300 wide.
    const auto innerWidth = std::max (getWidth() - 2, 0);
    const auto innerHeight = std::max (getHeight() - 1, 0);
    const auto leftWidth = std::min (innerWidth, leftColumnWidth);
    auto rest = innerWidth - leftWidth;
    const auto gap = std::min (rest, columnGap);
    rest -= gap;
    const auto rightWidth = std::min (rest, rightColumnWidth);
    const auto listX = 1 + leftWidth + gap;
    const auto listWidth = rest - rightWidth;

    const auto boxInset = std::min (leftWidth, modeBoxInset);
    const auto boxHeight = std::min (innerHeight, modeBoxHeight);
    modeBox.setBounds (1 + boxInset, innerHeight - boxHeight, leftWidth - boxInset, boxHeight);
    // The knob sits directly above the mode box.
    morphKnob.setBounds (1 + boxInset, innerHeight - boxHeight - knobHeight, knobWidth, knobHeight);

    const auto buttonY = innerHeight - std::min (innerHeight, buttonSize);
    // With innerWidth 398, remove spans 365–380 and add spans 383–398, bottom-aligned.
    removeButton.setBounds (1 + innerWidth - rightColumnWidth, buttonY, buttonSize, buttonSize);
    addButton.setBounds (1 + innerWidth - buttonSize, buttonY, buttonSize, buttonSize);

    container->setSize (listWidth, innerHeight); // takes the width its lanes need
    juce::Rectangle<int> list (listX, 0, listWidth, innerHeight);
    // The bar appears only when the lanes need more width than the list has; it takes the top 8 px
    // plus a 4 px gap from the list.
    if (container->getWidth() > listWidth)
    {
        const auto barHeight = std::min (innerHeight, scrollBarHeight);
        scrollBar.setBounds (list.removeFromTop (barHeight));
        list.removeFromTop (std::min (innerHeight - barHeight, scrollBarGap));
        scrollBar.setVisible (true);
    }
    else
    {
        scrollBar.setVisible (false);
    }
    viewport.setBounds (list);
    // The container keeps its chosen width but matches the viewport's height, which shrinks when
    // the bar is shown.
    container->setSize (container->getWidth(), viewport.getHeight());
    updateScrollBar();
}

void LaneMixerPanel::updateScrollBar()
{
    // Without notification, so syncing the bar does not call scrollBarMoved and move the viewport
    // back.
    scrollBar.setRangeLimits (0.0, (double) container->getWidth(), juce::dontSendNotification);
    scrollBar.setCurrentRange ((double) viewport.getViewPositionX(), (double) viewport.getViewWidth(),
                               juce::dontSendNotification);
}

void LaneMixerPanel::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    viewport.setViewPosition (juce::roundToInt (newRangeStart), 0);
    // Any open value card is closed after scrolling.
    closeValueCard();
}

// Scrolls just enough to show a focused child: with the view at 100 and 300 wide, a child spanning
// 420–450 moves the view to 150.
void LaneMixerPanel::scrollToShow (juce::Component& focused)
{
    if (!container->isParentOf (&focused))
        return;
    const auto area = container->getLocalArea (&focused, focused.getLocalBounds());
    const auto viewX = viewport.getViewPositionX();
    const auto viewWidth = viewport.getViewWidth();
    if (area.getX() < viewX)
        viewport.setViewPosition (area.getX(), 0);
    else if (area.getRight() > viewX + viewWidth)
        viewport.setViewPosition (area.getRight() - viewWidth, 0);
}

void LaneMixerPanel::applyTheme()
{
    const auto fader = ui_core::styles::verticalSlider();
    for (auto& each : faders)
        each->setStyle (fader);
    for (auto& thumb : thumbs)
    {
        styleThumb (*thumb);
        thumb->repaint();
    }
    scrollBarLookAndFeel.style = ui_core::styles::laneMixer();
    scrollBar.repaint();
    // Labels are rebuilt and laid out again so that they pick up the new style.
    container->rebuildLabels();
    container->resized();
    addButton.setStyle (laneButtonStyle());
    removeButton.setStyle (laneButtonStyle());
    modeBox.setStyle (ui_core::styles::inlineComboBox());
    morphKnob.setStyle (ui_core::styles::knob());
    morphKnob.setDepthRingStyle (knobRingStyle());
    if (balanceDisplay != nullptr)
        balanceDisplay->repaint();
    applyMorphModeLayout();
}
} // namespace transfer_function_editor
