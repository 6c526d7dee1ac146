/*
 * Draws the active filters of the browser controller as a row of pills: an optional type pill,
 * then one pill per query tag, then a "Clear all" text. refresh rebuilds the cached pill bounds
 * from the controller and has to run after each filter change, because paint and mouseDown read
 * only that cache. A click changes the controller by clearing every filter, dropping the type
 * filter or toggling a tag, and then calls onChanged so the owner can refresh and lay out again.
 */
#include "ui/presets/PresetBrowserActiveTagPills.h"

#include "services/presets/PresetBrowserController.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/TagCheckboxSource.h"

#include <algorithm>
#include <cmath>

namespace Gui
{
namespace
{
// These are compared with the controller's browserKind and query.typeFilter fields.
constexpr int fullPatchBrowser = 0;
constexpr int fullPatchesOnly = 1;
constexpr int transferFunctionsOnly = 2;

// Palette entries: the pill fill (at 0.15), its cross and "Clear all" (N5); the labels (N8).
constexpr std::size_t pillEntry = 11;
constexpr std::size_t labelEntry = 8;
constexpr float pillFillAlpha = 0.15f;
constexpr float pillCornerRadius = 10.0f;

constexpr int pillPadding = 24; // the label's left inset plus the cross's column
constexpr int labelInset = 6;
constexpr int pillGap = 4;
constexpr int clearAllGap = 4;     // after the running position, which is already a gap past the last pill
constexpr int clearAllPadding = 8; // around the "Clear all" text
constexpr int crossFromRight = 11;
constexpr int crossSize = 6;
constexpr int crossInsetY = 8;

const juce::String clearAllText ("Clear all");

juce::Font pillFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font;
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}
} // namespace

PresetBrowserActiveTagPills::PresetBrowserActiveTagPills (Service::PresetBrowserController& browserController)
    : controller (browserController)
{
}

// A type pill appears only in the full patch browser, and only while one of the two type filters
// is set; any other state gives an empty label.
juce::String PresetBrowserActiveTagPills::typeLabel() const
{
    if (controller.browserKind != fullPatchBrowser)
        return {};
    if (controller.query.typeFilter == fullPatchesOnly)
        return fullPatchTypeTag();
    if (controller.query.typeFilter == transferFunctionsOnly)
        return transferFunctionTypeTag();
    return {};
}

int PresetBrowserActiveTagPills::getPreferredHeight() const
{
    // Uses the same test as refresh, so the height is zero exactly when the pills are hidden.
    return typeLabel().isNotEmpty() || !controller.query.tags.isEmpty() ? pillHeight : 0;
}

void PresetBrowserActiveTagPills::refresh()
{
    // The cache is emptied first, so a hidden row keeps no stale hit areas.
    pills.clear();
    clearAllBounds = {};
    const auto type = typeLabel();
    if (type.isEmpty() && controller.query.tags.isEmpty())
    {
        setVisible (false);
        return;
    }
    setVisible (true);

    const auto font = pillFont();
    int x = 0;
    // Pills are laid out left to right: a label 40 px wide gives a 64 px pill spanning x 0 to 64,
    // and the next one starts at 68.
    auto addPill = [&] (const juce::String& text, bool isType)
    {
        const int width = textWidth (font, text) + pillPadding;
        pills.push_back ({ text, { x, 0, width, pillHeight }, isType });
        x += width + pillGap;
    };
    if (type.isNotEmpty())
        addPill (type, true);
    for (const auto& tag : controller.query.tags)
        addPill (tag, false);
    // After a single 64 px pill x is 68, so "Clear all" starts at 72.
    clearAllBounds = { x + clearAllGap, 0, textWidth (font, clearAllText) + clearAllPadding, pillHeight };
    repaint();
}

void PresetBrowserActiveTagPills::paint (juce::Graphics& g)
{
    // Empty only when refresh hid the row.
    if (pills.empty())
        return;
    const auto& palette = ui_core::tokens::colors();
    g.setFont (pillFont());
    for (const auto& pill : pills)
    {
        const auto b = pill.bounds;
        g.setColour (palette[pillEntry].withAlpha (pillFillAlpha));
        g.fillRoundedRectangle (b.toFloat(), pillCornerRadius);

        g.setColour (palette[labelEntry]);
        // The label is narrowed by the padding, which keeps it out of the cross column; jmax stops
        // a negative width.
        g.drawText (pill.label, b.getX() + labelInset, b.getY(), juce::jmax (0, b.getWidth() - pillPadding),
                    b.getHeight(), juce::Justification::centredLeft, true);

        // The cross sits 11 px in from the pill's right edge, is 6 px wide, and spans the height
        // left after 8 px insets top and bottom; a 22 px pill would give a 6 x 6 cross.
        const auto cx = (float) (b.getRight() - crossFromRight);
        const auto top = (float) (b.getY() + crossInsetY);
        const auto span = (float) (b.getHeight() - 2 * crossInsetY);
        // If the span is under a pixel, both strokes collapse onto one flat line.
        const auto n = span < 1.0f ? 0.0f : span;
        g.setColour (palette[pillEntry]);
        g.drawLine (cx, top, cx + (float) crossSize, top + n, 1.0f);
        g.drawLine (cx, top + n, cx + (float) crossSize, top, 1.0f);
    }
    g.setColour (palette[pillEntry]);
    g.drawText (clearAllText, clearAllBounds, juce::Justification::centredLeft, true);
}

void PresetBrowserActiveTagPills::removeTypeFilter()
{
    // Does nothing outside the full patch browser or when no type filter is set.
    if (controller.browserKind != fullPatchBrowser || controller.query.typeFilter == 0)
        return;
    controller.query.typeFilter = 0;
    // Online mode asks for fresh online results, while local mode refilters in place.
    if (controller.onlineMode)
        controller.refreshOnlineResults();
    else
        controller.applyFilters();
}

void PresetBrowserActiveTagPills::mouseDown (const juce::MouseEvent& e)
{
    const auto point = e.getPosition();
    // Clear all is tested first, then the pills in order of their position.
    if (clearAllBounds.contains (point))
    {
        controller.clearFilters();
    }
    else
    {
        const auto hit = std::find_if (pills.begin(), pills.end(),
                                       [point] (const Pill& pill) { return pill.bounds.contains (point); });
        // A click that hits nothing returns before onChanged.
        if (hit == pills.end())
            return;
        if (hit->isTypeFilter)
        {
            removeTypeFilter();
        }
        else
        {
            // A copy: the re-query may make the owner rebuild the pills before the toggle returns.
            const auto tag = hit->label;
            controller.toggleTag (tag);
        }
    }
    // Runs after any hit, including a type pill whose removal turned out to change nothing.
    if (onChanged)
        onChanged();
}
} // namespace Gui
