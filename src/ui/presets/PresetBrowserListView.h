#pragma once

#include "services/community/CommunityCatalogStore.h"
#include "ui/kit/TextButton.h"
#include "ui/presets/BrowserRowIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Service
{
class PresetBrowserController;
struct BrowserItem;
} // namespace Service

namespace Gui
{
// The preset browser's result list: one 32-px row per result of the controller, the selected row
// highlighted, action icons on the rows that have actions, and a message with buttons that lead
// elsewhere when the list is empty. It reads the controller and never changes it: every click goes
// up through a callback with the row index.
class PresetBrowserListView : public juce::Component
{
public:
    using SyncState = Service::CommunityCatalogStore::SyncState;

    enum class RowAction : std::uint8_t
    {
        None = 0,
        Edit = 1,
        Delete = 2,
        Download = 3,
        Publish = 4
    };

    static constexpr int rowHeight = 32;

    // The rows, as tall as all of them (at least one row), inside the view's viewport.
    class Content : public juce::Component, public juce::TooltipClient
    {
    public:
        Content();

        std::function<void (int)> onRowClicked;
        std::function<void (int)> onRowDoubleClicked;
        std::function<void (int)> onEditClicked;
        std::function<void (int)> onDeleteClicked;
        std::function<void (int)> onDownloadClicked;
        std::function<void (int)> onPublishClicked;
        std::function<void (int)> onRowRightClicked;

        // Binds the controller's rows and the icons; keeps the position and width, sets the height.
        void setData (const Service::PresetBrowserController* controller, BrowserRowIconRefs icons);
        // True when it changed.
        bool setSyncState (SyncState state);

        RowAction getHoveredAction() const noexcept { return hoveredAction; }
        // The row at a point of the content, or -1.
        int rowAt (juce::Point<int> point) const;

        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        juce::String getTooltip() override;

    private:
        int rowCount() const;
        int selectedRow() const;
        RowAction actionAt (juce::Point<int> point) const;
        void paintEmptyState (juce::Graphics& g) const;
        void paintRow (juce::Graphics& g, int row, const juce::Font& bodyFont,
                       const juce::Font& captionFont) const;

        const std::vector<Service::BrowserItem>* results = nullptr; // the controller's, not owned
        const Service::PresetBrowserController* controller = nullptr;
        BrowserRowIconRefs icons;
        RowAction hoveredAction = RowAction::None;
        SyncState syncState = SyncState::Idle;
    };

    explicit PresetBrowserListView (const Service::PresetBrowserController& controller);
    ~PresetBrowserListView() override;

    std::function<void (int)> onRowClicked;       // left click on a row outside its action icons
    std::function<void (int)> onRowDoubleClicked; // double click on a row
    std::function<void (int)> onEditClicked;      // the pencil of the selected local row
    std::function<void (int)> onDeleteClicked;    // the bin of the selected local row
    std::function<void (int)> onDownloadClicked;  // the download icon of an online row
    std::function<void (int)> onPublishClicked;   // the upload icon of the selected local user row
    std::function<void (int)> onRowRightClicked;  // right button on a row
    std::function<void()> onSearchOnlineClicked;
    std::function<void()> onSearchLocalClicked;
    std::function<void()> onRetryClicked;

    // Passes the rows' clicks on to the callbacks above; the owner calls it once after construction.
    void wireCallbacks();
    // After the controller's results changed: rebinds them, scrolls to the top, redraws and updates
    // the empty-state buttons.
    void refresh();
    // After a theme change: icons, scroll-bar thumb and button looks from the current tokens.
    void refreshTheme();
    void setSyncState (SyncState state);
    SyncState getSyncState() const noexcept { return syncState; }

    RowAction getHoveredAction() const noexcept { return content.getHoveredAction(); }
    // The row under the pointer, -1 when the pointer is outside the visible list or on no row.
    int getHoveredRow() const;

    void updateEmptyStateButtons();
    void layoutEmptyStateButtons();
    void resized() override;

    juce::Viewport& getViewport() noexcept { return viewport; }
    Content& getContent() noexcept { return content; }
    ui_core::TextButton& getSearchOnlineButton() noexcept { return *searchOnlineButton; }
    ui_core::TextButton& getSearchLocalButton() noexcept { return *searchLocalButton; }
    ui_core::TextButton& getRetryButton() noexcept { return *retryButton; }

private:
    std::unique_ptr<ui_core::TextButton> makeButton (const juce::String& name, const juce::String& caption,
                                                     std::function<void()>& callback);
    void applyThumbColour();

    const Service::PresetBrowserController& controller;
    juce::Viewport viewport;
    Content content;
    BrowserRowIcons icons;
    std::unique_ptr<ui_core::TextButton> searchOnlineButton;
    std::unique_ptr<ui_core::TextButton> searchLocalButton;
    std::unique_ptr<ui_core::TextButton> retryButton;
    SyncState syncState = SyncState::Idle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserListView)
};
} // namespace Gui
