/*
 * Hosts the result rows in a viewport that scrolls only vertically, and lays over it up to three
 * buttons for an empty list or a failed community connection. refresh and refreshTheme rebind the
 * content to the controller's results and to the icons held here; refreshTheme rebuilds the icons
 * before it rebinds. wireCallbacks stores forwarders that read this view's callback members at
 * call time. Which buttons show depends on online mode, the sync state, empty results and query
 * text. The layout puts the visible ones below the middle of the view.
 */
#include "ui/presets/PresetBrowserListView.h"

#include "services/presets/PresetBrowserController.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"

#include <cmath>

namespace Gui
{
namespace
{
// Palette entry of the scroll bar's thumb: neutral step 4.
constexpr std::size_t thumbEntry = 18;
// The buttons are 240 by 28 px and centred horizontally.
constexpr int buttonWidth = 240;
constexpr int buttonHeight = 28;
constexpr int firstButtonOffset = 18;  // below the middle, under the empty-list message
constexpr int secondButtonOffset = 54; // one button and a gap further down

// Follows the same height rule as Content::setData: at least one row, so the empty message has
// space.
int contentHeightFor (const Service::PresetBrowserController& controller)
{
    return juce::jmax (PresetBrowserListView::rowHeight,
                       PresetBrowserListView::rowHeight * (int) controller.results.size());
}

// Passes a row index on to a callback of the view when it is set; read at call time, so the owner
// may set the view's callbacks before or after wiring.
std::function<void (int)> forwardTo (std::function<void (int)>& callback)
{
    // Captures the view's member by reference, so the forwarder must not outlive the view. It is
    // stored in the content, which is a member of the view.
    return [&callback] (int row)
    {
        if (callback)
            callback (row);
    };
}
} // namespace

PresetBrowserListView::PresetBrowserListView (const Service::PresetBrowserController& browserController)
    : controller (browserController)
{
    addAndMakeVisible (viewport);
    // false means the viewport neither owns nor deletes the content, which is a member here.
    viewport.setViewedComponent (&content, false);
    // Only the vertical bar is shown; resized sets the content's width to the viewport's width
    // minus the bar thickness.
    viewport.setScrollBarsShown (true, false);
    applyThumbColour();

    // The icons must exist before refresh hands their refs to the content.
    icons = BrowserRowIcons::build();

    // Each button reads its referenced std::function when clicked, so the owner may assign these
    // callbacks after construction.
    searchOnlineButton =
        makeButton ("searchOnlineBtn", "Search ZarvelCommunity online", onSearchOnlineClicked);
    searchLocalButton = makeButton ("searchLocalBtn", "Search local instead", onSearchLocalClicked);
    retryButton = makeButton ("retryBtn", "Retry", onRetryClicked);
}

PresetBrowserListView::~PresetBrowserListView()
{
    // The buttons and icons go first; the viewport must not outlive its hold on the content.
    searchOnlineButton.reset();
    searchLocalButton.reset();
    retryButton.reset();
    icons = {};
    viewport.setViewedComponent (nullptr, false);
}

std::unique_ptr<ui_core::TextButton> PresetBrowserListView::makeButton (const juce::String& name,
                                                                        const juce::String& caption,
                                                                        std::function<void()>& callback)
{
    auto button = std::make_unique<ui_core::TextButton> (name);
    button->setStyle (ui_core::styles::textButton());
    button->setText (caption);
    button->setTooltip (caption);
    // Captures the member callback by reference, as forwardTo does; an empty callback does
    // nothing.
    button->onClick = [&callback]
    {
        if (callback)
            callback();
    };
    // Added hidden, because updateEmptyStateButtons decides visibility. toFront(false) keeps the
    // button above the viewport without giving it focus.
    addChildComponent (*button);
    button->toFront (false);
    return button;
}

void PresetBrowserListView::applyThumbColour()
{
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                               ui_core::tokens::colors()[thumbEntry]);
}

void PresetBrowserListView::wireCallbacks()
{
    content.onRowClicked = forwardTo (onRowClicked);
    content.onRowDoubleClicked = forwardTo (onRowDoubleClicked);
    content.onEditClicked = forwardTo (onEditClicked);
    content.onDeleteClicked = forwardTo (onDeleteClicked);
    content.onDownloadClicked = forwardTo (onDownloadClicked);
    content.onPublishClicked = forwardTo (onPublishClicked);
    content.onRowRightClicked = forwardTo (onRowRightClicked);
}

void PresetBrowserListView::refresh()
{
    // Rebinding also resets the content's height for the new row count before the view scrolls to
    // the top.
    content.setData (&controller, icons.refs());
    viewport.setViewPosition (0, 0);
    content.repaint();
    updateEmptyStateButtons();
}

void PresetBrowserListView::refreshTheme()
{
    applyThumbColour();
    icons = BrowserRowIcons::build();
    content.setData (&controller, icons.refs());
    // The constructor always creates all three buttons, so none is null here.
    for (auto* button : { searchOnlineButton.get(), searchLocalButton.get(), retryButton.get() })
        button->setStyle (ui_core::styles::textButton());
    repaint();
}

void PresetBrowserListView::setSyncState (SyncState state)
{
    // A repeated state costs nothing. Otherwise the content repaints only if its own copy changed
    // as well, and the buttons are re-evaluated.
    if (state == syncState)
        return;
    syncState = state;
    if (content.setSyncState (state))
        content.repaint();
    updateEmptyStateButtons();
    repaint();
}

int PresetBrowserListView::getHoveredRow() const
{
    // Reads the main mouse source's screen position instead of an event, so it can be asked at any
    // time.
    const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const auto inViewport = viewport.getLocalPoint (nullptr, screen);
    // Points outside the viewport are rejected first. Rows scrolled out of view still have content
    // coordinates, and rowAt alone would report them.
    if (inViewport.x < 0.0f || inViewport.y < 0.0f || inViewport.x >= (float) viewport.getWidth()
        || inViewport.y >= (float) viewport.getHeight())
        return -1;
    const auto inContent = content.getLocalPoint (nullptr, screen);
    // Floors rather than truncates, so -0.5 becomes -1 and does not land on row 0.
    return content.rowAt ({ (int) std::floor (inContent.x), (int) std::floor (inContent.y) });
}

void PresetBrowserListView::updateEmptyStateButtons()
{
    if (searchOnlineButton == nullptr || searchLocalButton == nullptr || retryButton == nullptr)
        return;

    const bool online = controller.onlineMode;
    const bool empty = controller.results.empty();
    const bool hasText = controller.query.text.isNotEmpty();

    // The first matching case wins. Offline in online mode offers local search and retry, even
    // over results. Syncing with no results offers nothing. No results for a non-empty query offer
    // the other mode's search. An empty query with no results shows no button.
    bool showOnline = false, showLocal = false, showRetry = false;
    if (online && syncState == SyncState::Offline)
        showLocal = showRetry = true; // also over cached rows: the list may be stale
    else if (online && syncState == SyncState::Syncing && empty)
        ; // still connecting: nothing to offer yet
    else if (!online && empty && hasText)
        showOnline = true;
    else if (online && empty && hasText)
        showLocal = true;

    searchOnlineButton->setVisible (showOnline);
    searchLocalButton->setVisible (showLocal);
    retryButton->setVisible (showRetry);
    // Layout runs only when something shows; hidden buttons keep their old bounds.
    if (showOnline || showLocal || showRetry)
        layoutEmptyStateButtons();
}

void PresetBrowserListView::layoutEmptyStateButtons()
{
    if (searchOnlineButton == nullptr || searchLocalButton == nullptr || retryButton == nullptr)
        return;
    // In a 600 by 400 view the buttons start at x 180, the first at y 218 and the second at y 254.
    const int x = getWidth() / 2 - buttonWidth / 2;
    const int firstY = getHeight() / 2 + firstButtonOffset;
    int nextY = firstY;
    // Retry takes the first place and pushes local search to the second. Without retry, online
    // search takes the first place and local search also starts there.
    if (retryButton->isVisible())
    {
        retryButton->setBounds (x, firstY, buttonWidth, buttonHeight);
        nextY = getHeight() / 2 + secondButtonOffset;
    }
    else if (searchOnlineButton->isVisible())
    {
        searchOnlineButton->setBounds (x, firstY, buttonWidth, buttonHeight);
    }
    if (searchLocalButton->isVisible())
        searchLocalButton->setBounds (x, nextY, buttonWidth, buttonHeight);
}

void PresetBrowserListView::resized()
{
    viewport.setBounds (getLocalBounds());
    // Keeps the content's current position and sets only its width and height.
    content.setBounds (content.getX(), content.getY(), viewport.getWidth() - viewport.getScrollBarThickness(),
                       contentHeightFor (controller));
    layoutEmptyStateButtons();

    // Keep the selected row in view.
    const int selected = controller.selectedIndex;
    if (selected < 0)
        return;
    // Scrolls by the least amount, so that the row's top meets the view's top or its bottom meets
    // the view's bottom. Row 20 in a 300-px view at y 0 ends at 672, so the view moves to 372.
    const int top = rowHeight * selected;
    const auto visible = viewport.getViewArea();
    if (top < visible.getY())
        viewport.setViewPosition (0, top);
    else if (top + rowHeight > visible.getBottom())
        viewport.setViewPosition (0, top + rowHeight - visible.getHeight());
}
} // namespace Gui
