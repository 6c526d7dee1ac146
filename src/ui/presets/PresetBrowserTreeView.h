#pragma once

#include "services/presets/BrowserFolderNode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Gui
{
// The preset browser's left column: "Search Online", in the lane browser a "Local" header, and the
// folders of the local libraries with the number of matching presets in each, as a flat scrolling
// list. It only shows rows and reports presses; the browser decides what a press means and which
// row to highlight.
class PresetBrowserTreeView : public juce::Component
{
public:
    struct Row
    {
        juce::String label;
        // The folder text browser items start with ("User", "User/Drums", "Bass"); empty for
        // "Search Online", "Local" and library roots.
        juce::String path;
        int kind = 2;  // the library's preset kind; 2 for "Search Online" and "Local"
        int count = 0; // -1 for "Search Online"
        int depth = 0;
        bool isSearchOnline = false;
        // The extra scan folders whose presets the row shows (see Service::BrowserFolderNode).
        std::vector<juce::File> scanFolders;

        bool operator== (const Row&) const = default;
    };

    static constexpr int rowHeight = 28;
    static constexpr int countWidth = 40;

    PresetBrowserTreeView();
    ~PresetBrowserTreeView() override;

    // A left or middle press on a row, with its index.
    std::function<void (int)> onRowClicked;
    // A right press on a row, with its index.
    std::function<void (int)> onRowRightClicked;

    // Rebuilds the rows. With the local header the library roots are not shown: "Local" stands for
    // them and their folders start one level in. The highlight stays where it was.
    void setFolderTree (const std::vector<Service::BrowserFolderNode>& roots, int totalCount,
                        bool localHeader);

    // Any index; -1 for none.
    void selectRow (int row);
    int getHighlightedRow() const noexcept;

    // Re-reads the scroll bar's thumb colour from the theme.
    void refreshTheme();

    const std::vector<Row>& getRows() const noexcept { return rows; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getContent() noexcept;

    void resized() override;

private:
    class Content;

    void sizeContent();

    std::vector<Row> rows;
    juce::Viewport viewport;
    std::unique_ptr<Content> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserTreeView)
};
} // namespace Gui
