/*
 * Draws and hit-tests the rows of the preset browser's result list. setData binds the controller,
 * a pointer to its results vector and the icon refs, and sizes the component to the row count.
 * Until then results is null, so rowCount is 0, paint draws nothing and every point maps to no
 * row. Mouse movement resolves a point to a row and, through right-edge bands, to an action; the
 * stored hovered action lets paint swap in hover icons and lets getTooltip name the action. Clicks
 * never change the controller: each one leaves through a row callback carrying the row index.
 */
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileMetadata.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/PresetBrowserListView.h"

#include <cmath>

namespace Gui
{
namespace
{
using RowAction = PresetBrowserListView::RowAction;
using SyncState = PresetBrowserListView::SyncState;
// Uses the view's row height, so hit-testing here and scrolling in the view agree on where each
// row lies.
constexpr int rowHeight = PresetBrowserListView::rowHeight;

// Palette entries: neutral step 8 (names, selection), neutral step 5 (authors, messages), neutral
// step 2 (separators).
constexpr std::size_t nameEntry = 8;
constexpr std::size_t secondaryTextEntry = 11;
constexpr std::size_t separatorEntry = 17;
// selectionAlpha tints the whole selected row; separatorAlpha dims the one-pixel line drawn under
// every row except the last.
constexpr float selectionAlpha = 0.1f;
constexpr float separatorAlpha = 0.3f;

// Action zones, measured from the right edge of the row.
constexpr int iconSlotWidth = 28;
// rightInset is the gap on both sides of the text area and also where the first icon band ends.
constexpr int rightInset = 10;
constexpr int iconSize = 16;
constexpr int textInsetY = 4;
constexpr int authorGap = 8;
constexpr int separatorInset = 8;

// A half-open horizontal strip placed by its distance from the right edge, so the hit zones follow
// the width. In a 300-px row, firstSlot covers x 262..289, secondSlot 234..261 and thirdSlot
// 206..233.
struct Band
{
    int fromRight, toRight; // x from w - fromRight up to, not including, w - toRight
    bool contains (int x, int width) const { return x >= width - fromRight && x < width - toRight; }
};
// These match paintRow, where each drawn icon takes the next slot leftwards from the text's right
// edge: bin or download first, pencil second, upload third.
constexpr Band firstSlot { rightInset + iconSlotWidth, rightInset };                      // delete, download
constexpr Band secondSlot { rightInset + 2 * iconSlotWidth, rightInset + iconSlotWidth }; // edit
constexpr Band thirdSlot { rightInset + 3 * iconSlotWidth, rightInset + 2 * iconSlotWidth }; // publish

// Only the user's own full patches and curves can be shared.
bool mayPublish (const Service::BrowserItem& item)
{
    // Remote rows and factory presets are excluded whatever their type. Both actionAt and paintRow
    // call this, so the upload icon and the Publish hit zone appear together.
    return !item.isRemote && !item.isFactory
           && (item.type == Service::PresetType::FullPatch
               || item.type == Service::PresetType::TransferFunction);
}

// Gives the tooltip text for a hovered action. None yields an empty string, but getTooltip checks
// for None before it calls this.
const char* actionName (RowAction action)
{
    switch (action)
    {
        case RowAction::Edit:
            return "Edit Preset Metadata";
        case RowAction::Delete:
            return "Delete Preset";
        case RowAction::Download:
            return "Download Preset";
        case RowAction::Publish:
            return "Publish to ZarvelCommunity";
        case RowAction::None:
            break;
    }
    return "";
}

// Lets a row callback stay unset. An empty std::function is skipped, because calling it would
// throw std::bad_function_call.
void run (const std::function<void (int)>& callback, int row)
{
    if (callback)
        callback (row);
}
} // namespace

PresetBrowserListView::Content::Content()
{
    // Asks JUCE to repaint on mouse entry, exit and button changes. The explicit repaints below
    // cover changes of the hovered action.
    setRepaintsOnMouseActivity (true);
}

void PresetBrowserListView::Content::setData (const Service::PresetBrowserController* browserController,
                                              BrowserRowIconRefs rowIcons)
{
    controller = browserController;
    // Keeps the controller's own vector by address rather than a copy, so the rows follow later
    // changes to results.
    results = controller != nullptr ? &controller->results : nullptr;
    icons = rowIcons;
    // The height is at least one row, so an empty list still has room for the centred message; 40
    // results at 32 px give 1280.
    setBounds (getX(), getY(), getWidth(), juce::jmax (rowHeight, rowHeight * rowCount()));
    repaint();
}

bool PresetBrowserListView::Content::setSyncState (SyncState state)
{
    // A repeated state returns false so the caller can skip the repaint.
    if (state == syncState)
        return false;
    syncState = state;
    return true;
}

int PresetBrowserListView::Content::rowCount() const
{
    return results != nullptr ? (int) results->size() : 0;
}

int PresetBrowserListView::Content::selectedRow() const
{
    return controller != nullptr ? controller->selectedIndex : -1;
}

int PresetBrowserListView::Content::rowAt (juce::Point<int> point) const
{
    // Negative y is rejected first because integer division truncates toward zero: y = -5 would
    // otherwise give row 0.
    if (point.y < 0)
        return -1;
    const int row = point.y / rowHeight;
    // Points below the last row give -1; with 3 rows of 32 px, y = 100 gives row 3 and so -1.
    return row < rowCount() ? row : -1;
}

RowAction PresetBrowserListView::Content::actionAt (juce::Point<int> point) const
{
    const int row = rowAt (point);
    if (row < 0)
        return RowAction::None;
    // rowAt returns a row only when rowCount is positive, and that means results is non-null here.
    const auto& item = (*results)[(size_t) row];
    const int x = point.x, w = getWidth();
    // Download is offered on every remote row, selected or not; the other actions need the row to
    // be selected.
    if (item.isRemote)
        return firstSlot.contains (x, w) ? RowAction::Download : RowAction::None;
    // Local rows expose actions only when selected, which matches paintRow drawing their icons
    // only then.
    if (row != selectedRow())
        return RowAction::None;
    if (firstSlot.contains (x, w))
        return RowAction::Delete;
    if (secondSlot.contains (x, w))
        return RowAction::Edit;
    // The mayPublish check makes a click in the third band of a factory or remote row fall through
    // to None, which is a plain row click.
    if (thirdSlot.contains (x, w) && mayPublish (item))
        return RowAction::Publish;
    return RowAction::None;
}

void PresetBrowserListView::Content::mouseMove (const juce::MouseEvent& e)
{
    // Without a controller nothing is hit-tested. A repaint happens only when the hovered action
    // changes, so moving within one zone costs nothing.
    const auto action = controller != nullptr ? actionAt (e.getPosition()) : RowAction::None;
    if (action == hoveredAction)
        return;
    hoveredAction = action;
    repaint();
}

void PresetBrowserListView::Content::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover so that no icon stays highlighted and the tooltip stops naming an action
    // once the pointer has left.
    if (hoveredAction == RowAction::None)
        return;
    hoveredAction = RowAction::None;
    repaint();
}

void PresetBrowserListView::Content::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    if (row < 0)
        return;
    // Right clicks skip the action zones entirely, so right-clicking a bin still reports a row
    // right-click.
    if (e.mods.isRightButtonDown())
    {
        run (onRowRightClicked, row);
        return;
    }
    switch (actionAt (e.getPosition()))
    {
        case RowAction::Download:
            run (onDownloadClicked, row);
            break;
        case RowAction::Delete:
            run (onDeleteClicked, row);
            break;
        case RowAction::Edit:
            run (onEditClicked, row);
            break;
        case RowAction::Publish:
            run (onPublishClicked, row);
            break;
        // A click outside every action zone, including the icon area of an unselected local row,
        // goes to onRowClicked.
        case RowAction::None:
            run (onRowClicked, row);
            break;
    }
}

void PresetBrowserListView::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double click reports the row whatever zone it lands in; the mouseDown before it has
    // already fired its own callback.
    if (const int row = rowAt (e.getPosition()); row >= 0)
        run (onRowDoubleClicked, row);
}

juce::String PresetBrowserListView::Content::getTooltip()
{
    // An action tooltip takes priority; otherwise the row's display text is built from its name,
    // author and description.
    if (hoveredAction != RowAction::None)
        return actionName (hoveredAction);
    // TooltipClient passes no position, so the current mouse position is read. A row of 0 or more
    // means results is bound.
    const int row = rowAt (getMouseXYRelative());
    if (row < 0)
        return {};
    const auto& item = (*results)[(size_t) row];
    return Service::makePresetDisplayText (item.name, item.author, item.description);
}

void PresetBrowserListView::Content::paint (juce::Graphics& g)
{
    // Before setData nothing is drawn, not even the empty-state message.
    if (results == nullptr)
        return;
    if (results->empty())
    {
        paintEmptyState (g);
        return;
    }

    // Catalogues run to thousands of rows: draw only those the clip region meets, and one more on
    // each side, whose text may reach a pixel past its row.
    const auto clip = g.getClipBounds();
    // With a clip from y 300 to 400 and 32-px rows, first = 300/32 - 1 = 8 and last = 399/32 + 1 =
    // 13. Both are clamped to 0 and rowCount - 1.
    const int first = juce::jmax (0, clip.getY() / rowHeight - 1);
    const int last = juce::jmin (rowCount() - 1, (clip.getBottom() - 1) / rowHeight + 1);
    // The fonts are resolved once per paint rather than once per row.
    const auto bodyFont = ui_core::tokens::resolveTextStyle (ui_core::tokens::bodyText).font;
    const auto captionFont = ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font;
    for (int row = first; row <= last; ++row)
        paintRow (g, row, bodyFont, captionFont);
}

void PresetBrowserListView::Content::paintEmptyState (juce::Graphics& g) const
{
    const char* text = "No presets found";
    // The sync state only changes the message in online mode. Locally, and online in any other
    // state, "No presets found" stays.
    if (controller != nullptr && controller->onlineMode)
    {
        if (syncState == SyncState::Offline)
            text = "Can't connect right now";
        else if (syncState == SyncState::Syncing)
            text = "Connecting...";
    }
    g.setColour (ui_core::tokens::colors()[secondaryTextEntry]);
    g.setFont (ui_core::tokens::resolveTextStyle (ui_core::tokens::bodyText).font);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void PresetBrowserListView::Content::paintRow (juce::Graphics& g, int row, const juce::Font& bodyFont,
                                               const juce::Font& captionFont) const
{
    const auto& palette = ui_core::tokens::colors();
    const auto& item = (*results)[(size_t) row];
    const bool selected = row == selectedRow();
    const int w = getWidth();
    const int top = rowHeight * row;

    if (selected)
    {
        g.setColour (palette[nameEntry].withAlpha (selectionAlpha));
        g.fillRect (0, top, w, rowHeight);
    }
    // Skips the separator under the last row. It is also skipped when the row is no wider than 16
    // px, where the line's width would be zero or negative.
    if (row != rowCount() - 1 && w - separatorInset > separatorInset)
    {
        g.setColour (palette[separatorEntry].withAlpha (separatorAlpha));
        g.fillRect (separatorInset, top + rowHeight - 1, w - 2 * separatorInset, 1);
    }

    // The text area starts as the row minus rightInset on each side and textInsetY at top and
    // bottom. Icons and the author then shrink it from the right, and the name gets what is left.
    juce::Rectangle<int> text (rightInset, top + textInsetY, juce::jmax (0, w - 2 * rightInset),
                               rowHeight - 2 * textInsetY);

    // Icons take slots from the right of the text area; a missing one takes none.
    auto drawIcon = [&] (const juce::Drawable* normal, const juce::Drawable* hover, bool hovered)
    {
        // Uses the normal drawable when there is no hover variant. If the normal one is missing
        // too, the slot stays free and later icons sit further right.
        const auto* icon = hovered && hover != nullptr ? hover : normal;
        if (icon == nullptr)
            return;
        // A slot is never wider than the remaining text, so the text width cannot go negative. In
        // a 300-px row the text starts 280 wide, each icon removes 28, and the icon is centred at
        // 6 px into its slot.
        const int slot = juce::jmin (text.getWidth(), iconSlotWidth);
        text.setWidth (text.getWidth() - slot);
        const juce::Rectangle<int> box (text.getRight() + (slot - iconSize) / 2,
                                        text.getY() + (text.getHeight() - iconSize) / 2, iconSize, iconSize);
        icon->drawWithin (g, box.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    };
    if (item.isRemote)
    {
        // Remote rows show only the download icon, whether selected or not.
        drawIcon (icons.download, icons.downloadHover, selected && hoveredAction == RowAction::Download);
    }
    else if (selected)
    {
        drawIcon (icons.bin, icons.binHover, hoveredAction == RowAction::Delete);
        drawIcon (icons.pencil, icons.pencilHover, hoveredAction == RowAction::Edit);
        if (mayPublish (item))
            drawIcon (icons.upload, icons.uploadHover, hoveredAction == RowAction::Publish);
    }

    // Names come from files and the community service: only as much as the row can show is
    // measured and laid out.
    if (!selected && item.author.isNotEmpty())
    {
        // Selected rows skip the author so their icons and name have the room. The author gets at
        // most 30% of what the icons leave: for 196 px that is 58.
        const int mostWidth = text.getWidth() * 3 / 10;
        const auto author = ui_core::textThatCanShow (item.author, mostWidth);
        const int authorWidth = (int) std::ceil (captionFont.getStringWidthFloat (author));
        // The width is the author's measured width, capped by the 30% budget and by the text
        // width.
        const int width = juce::jmin (mostWidth, authorWidth, text.getWidth());
        g.setColour (palette[secondaryTextEntry]);
        g.setFont (captionFont);
        g.drawText (author, text.getRight() - width, text.getY(), width, text.getHeight(),
                    juce::Justification::centredRight, true);
        // Removes the author's width plus a gap of up to authorGap. The gap shrinks as needed so
        // the text width stays non-negative.
        text.setWidth (text.getWidth() - width - juce::jmin (authorGap, text.getWidth() - width));
    }

    g.setColour (palette[nameEntry]);
    g.setFont (bodyFont);
    // The name is cut to what the remaining width can show and drawn left-aligned; the final true
    // allows an ellipsis.
    g.drawText (ui_core::textThatCanShow (item.name, text.getWidth()), text, juce::Justification::centredLeft,
                true);
}
} // namespace Gui
