/*
 * Flattens a forest of folder nodes into a vector of rows and draws them as a fixed-height list
 * inside a viewport that scrolls vertically. setFolderTree rebuilds the rows behind a leading
 * "Search Online" row and an optional "Local" header, points the inner Content component at the
 * view's own row vector, and sizes it to rowHeight per row. Content paints only the rows its clip
 * touches and turns presses into row indices, which the view forwards to onRowClicked or
 * onRowRightClicked. The highlighted index lives in Content and changes only through selectRow.
 */
#include "ui/presets/PresetBrowserTreeView.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/TextStyle.h"

#include <algorithm>

namespace Gui
{
namespace
{
using Row = PresetBrowserTreeView::Row;

// Depth-first with each parent before its children, so a folder's subfolders follow it directly
// and sit one indent step deeper. isSearchOnline is false for every node row.
void appendNode (std::vector<Row>& rows, const Service::BrowserFolderNode& node, int depth)
{
    rows.push_back ({ node.name, node.path, node.kind, node.count, depth, false, node.scanFolders });
    for (const auto& child : node.children)
        appendNode (rows, child, depth + 1);
}
} // namespace

// The rows drawn one under the other inside the viewport; knows nothing of the tree until the
// first rows arrive.
class PresetBrowserTreeView::Content : public juce::Component
{
public:
    // Points at the owning view's rows member, which is declared before content and so is
    // destroyed after it. Stays null until setFolderTree runs, and paint and mouseDown do nothing
    // until then.
    const std::vector<Row>* rows = nullptr;
    // Row 0, "Search Online", starts highlighted. Any index is stored; one that matches no row
    // simply highlights nothing.
    int highlighted = 0;
    std::function<void (int)> onClicked;
    std::function<void (int)> onRightClicked;

    void paint (juce::Graphics& g) override
    {
        if (rows == nullptr || rows->empty())
            return;

        const auto& palette = ui_core::tokens::colors();
        const auto& sizes = ui_core::tokens::sizes().values;
        const int inset = sizes[6];
        const int indentStep = sizes[8];
        const int rightMargin = sizes[0];
        const int width = getWidth();
        // Clamped at 0 so that a very narrow column cannot make the indent or the budget negative.
        const int inner = std::max (0, width - 2 * inset);
        const auto text = palette[8];
        g.setFont (ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font);

        const auto clip = g.getClipBounds();
        // Only rows that intersect the clip are painted. With rowHeight 28, a clip from y 60 to
        // 120 gives first 2 and last min(size, 5), so rows 2 to 4 are drawn.
        const int first = std::max (0, clip.getY() / rowHeight);
        const int last = std::min ((int) rows->size(), clip.getBottom() / rowHeight + 1);
        for (int i = first; i < last; ++i)
        {
            const auto& row = (*rows)[(size_t) i];
            const int y = rowHeight * i;
            const bool isHighlighted = i == highlighted;
            if (isHighlighted)
            {
                g.setColour (text.withAlpha (ui_core::tokens::opacity().values[29]));
                g.fillRect (0, y, width, rowHeight);
            }

            // Deep folders in a narrow column keep their count in view: the indent stops at the
            // inner width.
            const int indent = std::min (inner, indentStep * row.depth);
            const int x = inset + indent;
            // The right margin takes no more than what remains after the indent, so budget is at
            // least 0. The count gets the last countWidth pixels of the budget and the label gets
            // the rest.
            const int budget = (inner - indent) - std::min (inner - indent, rightMargin);
            const int labelWidth = budget - countWidth;

            // "Search Online" has its own colour and no count. Other labels are dimmed unless they
            // are highlighted.
            g.setColour (row.isSearchOnline ? palette[45] : isHighlighted ? text : text.withAlpha (0.75f));
            // A budget narrower than countWidth leaves no room for the label, so only the count is
            // drawn.
            if (labelWidth > 0)
                g.drawText (row.label, x, y, labelWidth, rowHeight, juce::Justification::centredLeft, true);

            if (!row.isSearchOnline)
            {
                g.setColour (text.withAlpha (0.45f));
                g.drawText (juce::String (row.count), x + labelWidth, y, countWidth, rowHeight,
                            juce::Justification::centredRight, true);
            }
        }
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Presses above the content or past the last row are ignored. The row is the press's y
        // divided by rowHeight; for example, y 70 gives row 2.
        if (rows == nullptr || e.y < 0)
            return;
        const int row = e.y / rowHeight;
        if (row >= (int) rows->size())
            return;
        // A right press goes to onRightClicked; any other button, including the middle one, goes
        // to onClicked.
        const auto& callback = e.mods.isRightButtonDown() ? onRightClicked : onClicked;
        if (callback)
            callback (row);
    }
};

PresetBrowserTreeView::PresetBrowserTreeView()
    : content (std::make_unique<Content>())
{
    addAndMakeVisible (viewport);
    // Passing false keeps ownership with the view's unique_ptr, so the viewport does not delete
    // the content.
    viewport.setViewedComponent (content.get(), false);
    // A vertical scroll bar appears when the rows overflow; there is never a horizontal one.
    viewport.setScrollBarsShown (true, false, false, false);
    // The forwarding lambdas read the view's public callbacks at call time, so an owner may set or
    // replace them after construction.
    content->onClicked = [this] (int row)
    {
        if (onRowClicked)
            onRowClicked (row);
    };
    content->onRightClicked = [this] (int row)
    {
        if (onRowRightClicked)
            onRowRightClicked (row);
    };
    refreshTheme();
}

PresetBrowserTreeView::~PresetBrowserTreeView()
{
    // Detaches the content before the unique_ptr member destroys it, so the viewport is not left
    // holding a deleted component while it is destroyed.
    viewport.setViewedComponent (nullptr, false);
}

juce::Component& PresetBrowserTreeView::getContent() noexcept
{
    return *content;
}

void PresetBrowserTreeView::setFolderTree (const std::vector<Service::BrowserFolderNode>& roots,
                                           int totalCount, bool localHeader)
{
    rows.clear();
    // Row 0 is always "Search Online", with count -1. With the header, row 1 is "Local" and
    // carries totalCount, so folder rows start at index 1 or 2.
    rows.push_back ({ "Search Online", {}, 2, -1, 0, true, {} });
    if (localHeader)
        rows.push_back ({ "Local", {}, 2, totalCount, 0, false, {} });

    for (const auto& root : roots)
    {
        if (localHeader)
        {
            // Under the header, each library root is replaced by its children at depth 1, and the
            // root itself gets no row.
            for (const auto& child : root.children)
                appendNode (rows, child, 1);
        }
        else
        {
            appendNode (rows, root, 0);
        }
    }

    // The highlight index is left as it was, so after a rebuild it may point at a different folder
    // or past the end.
    content->rows = &rows;
    sizeContent();
    content->repaint();
}

void PresetBrowserTreeView::selectRow (int row)
{
    content->highlighted = row;
    content->repaint();
}

int PresetBrowserTreeView::getHighlightedRow() const noexcept
{
    return content->highlighted;
}

void PresetBrowserTreeView::refreshTheme()
{
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, ui_core::tokens::colors()[18]);
    repaint();
}

void PresetBrowserTreeView::resized()
{
    viewport.setBounds (getLocalBounds());
    sizeContent();
}

void PresetBrowserTreeView::sizeContent()
{
    // The height is at least one row even when there are no rows, and the width leaves room for
    // the scroll bar. This runs on every resize and after every rebuild.
    content->setSize (std::max (0, viewport.getWidth() - viewport.getScrollBarThickness()),
                      rowHeight * std::max (1, (int) rows.size()));
}
} // namespace Gui
