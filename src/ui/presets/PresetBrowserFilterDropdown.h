#pragma once

#include "ui/kit/TextEditor.h"
#include "ui/presets/TagCheckboxSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Gui
{
// The panel a filter button opens: a tag search box over a scrolling list of section headings and
// checkbox rows. Everything it shows and changes goes through its copy of the source.
class PresetBrowserFilterDropdown : public juce::Component
{
public:
    static constexpr int rowHeight = 26;

    // The rows: headings and tag checkboxes, 26 pixels each.
    class Content : public juce::Component
    {
    public:
        struct Row
        {
            juce::String text;
            bool isHeader = false;
        };

        // Binds the source (null: no rows), takes the search text and rebuilds the rows; the
        // height follows the row count.
        void setData (const TagCheckboxSource* source, const juce::String& searchText);
        void rebuildRows();
        const std::vector<Row>& getRows() const noexcept { return rows; }

        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        // The row under a point, -1 for none.
        int rowAt (juce::Point<int> point) const;
        void moveHoverTo (juce::Point<int> point);

        const TagCheckboxSource* source = nullptr;
        juce::Point<int> hoverPoint { -1, -1 };
        std::vector<Row> rows;
        juce::String searchText;
    };

    explicit PresetBrowserFilterDropdown (TagCheckboxSource source);
    ~PresetBrowserFilterDropdown() override;

    // After a row was toggled.
    std::function<void()> onSelectionChanged;
    // Escape in an empty search box.
    std::function<void()> onDismissed;

    // Rebuilds the rows from the source and the current search text.
    void refresh();
    // Empties the search box and the search without a change notification.
    void clearSearch();

    const juce::String& getSearchText() const noexcept { return searchText; }
    ui_core::TextEditor& getSearchBox() noexcept { return *searchBox; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    Content& getContent() noexcept { return content; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void searchTextChanged();
    void sizeContent();

    TagCheckboxSource source;
    juce::String searchText;
    std::unique_ptr<ui_core::TextEditor> searchBox;
    juce::Viewport viewport;
    Content content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserFilterDropdown)
};
} // namespace Gui
