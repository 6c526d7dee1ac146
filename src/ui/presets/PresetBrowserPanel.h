#pragma once

#include "services/presets/BrowserItem.h"
#include "ui/kit/TextEditor.h"
#include "ui/presets/DeleteConfirmDialog.h"
#include "ui/presets/LoadingSpinner.h"
#include "ui/presets/PresetBrowserActiveTagPills.h"
#include "ui/presets/PresetBrowserButtons.h"
#include "ui/presets/PresetBrowserEditPane.h"
#include "ui/presets/PresetBrowserFilterButton.h"
#include "ui/presets/PresetBrowserListView.h"
#include "ui/presets/PresetBrowserMenus.h"
#include "ui/presets/PresetBrowserSortButton.h"
#include "ui/presets/PresetBrowserTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Service
{
class PresetBrowserController;
}

namespace Gui
{
// The preset browser over one controller: toolbar, folder tree, tag pills, result list with its
// spinner, the metadata edit pane and a status strip. It turns the children's clicks and the keys
// into controller calls and shows what the controller reports back. The controller may outlive the
// panel: the panel's controller callbacks are removed before anything else goes.
class PresetBrowserPanel : public juce::Component
{
public:
    static constexpr int inset = 14;
    static constexpr int statusHeight = 22;
    static constexpr int okWidth = 50;
    static constexpr int gap = 8;
    static constexpr int searchHeight = 28;
    static constexpr int toolbarHeight = 24;
    static constexpr int initWidth = 60;
    static constexpr int sortWidth = 100;
    static constexpr int filterWidth = 100;
    static constexpr int filterSortGap = 4;
    static constexpr int treeWidth = 160;

    explicit PresetBrowserPanel (Service::PresetBrowserController& controller);
    ~PresetBrowserPanel() override;

    std::function<void()> onInitRequested;
    // A typed printable character while the panel's own search box is hidden.
    std::function<void (const juce::String&)> onTypedText;
    // After the edit pane that the publish action opened saved.
    std::function<void()> onUploadRequested;

    // The owner feeds the search text (the lane browser's preset tool); the own box stays hidden.
    void setExternalSearch (bool external);
    // Each time the owner shows the panel: empty search, default highlight, browse mode, fresh rows.
    void resetForOpen();
    // A local row loads at once; an online row is previewed.
    void loadOrPreviewSelected();
    void scrollToSelected();
    void setStatusText (const juce::String& text);
    void refreshTheme();
    juce::String getHintText() const;
    void updateChildVisibility();
    void refreshFromController();
    void selectPrevious();
    void selectNext();

    void handleDownloadRequested();
    void finishDownload (const juce::File& file, const Service::BrowserItem& item);
    // Asks before deleting the row's preset; the preset asked about is the one deleted.
    void handleTrashClicked (int row);
    void dismissDeleteDialog();
    void handleRowRightClicked (int row);
    void handleTreeRowRightClicked (int row);

    bool isEditMode() const noexcept { return editMode; }
    bool isExternalSearch() const noexcept { return externalSearch; }
    bool isPublishAfterSave() const noexcept { return publishAfterSave; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    DeleteConfirmDialogOverlay* getDeleteOverlay() const noexcept { return deleteOverlay.get(); }

    PresetBrowserInitButton& getInitButton() noexcept { return *initButton; }
    ui_core::TextEditor& getSearchBox() noexcept { return *searchBox; }
    PresetBrowserTreeView& getTreeView() noexcept { return *treeView; }
    PresetBrowserSortButton& getSortButton() noexcept { return *sortButton; }
    PresetBrowserFilterButton& getFilterButton() noexcept { return *filterButton; }
    PresetBrowserActiveTagPills& getTagPills() noexcept { return *tagPills; }
    PresetBrowserListView& getListView() noexcept { return *listView; }
    LoadingSpinner& getSpinner() noexcept { return *spinner; }
    PresetBrowserEditPane& getEditPane() noexcept { return *editPane; }
    PresetBrowserMenus& getMenus() noexcept { return *menus; }
    PresetBrowserOkButton& getOkButton() noexcept { return *okButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void buildChildren();
    void wireListView();
    void installControllerCallbacks();
    void removeControllerCallbacks();
    void handleTreeRowClicked (int row);
    void enterEditMode (bool publish);
    void leaveEditMode();
    void handleEditSaved();
    void showResultCount();
    void confirmDelete (const juce::File& file);
    const Service::BrowserItem* selectedItem() const;
    juce::Rectangle<int> statusArea() const;

    Service::PresetBrowserController& controller;
    std::unique_ptr<PresetBrowserInitButton> initButton;
    std::unique_ptr<ui_core::TextEditor> searchBox;
    std::unique_ptr<PresetBrowserTreeView> treeView;
    std::unique_ptr<PresetBrowserSortButton> sortButton;
    std::unique_ptr<PresetBrowserFilterButton> filterButton;
    std::unique_ptr<PresetBrowserActiveTagPills> tagPills;
    std::unique_ptr<PresetBrowserListView> listView;
    std::unique_ptr<LoadingSpinner> spinner;
    std::unique_ptr<PresetBrowserEditPane> editPane;
    bool editMode = false;
    bool externalSearch = false;
    bool publishAfterSave = false;
    std::unique_ptr<DeleteConfirmDialogOverlay> deleteOverlay;
    // The context menus; they keep the "Add Folder..." chooser alive while it is open.
    std::unique_ptr<PresetBrowserMenus> menus;
    juce::String statusText;
    std::unique_ptr<PresetBrowserOkButton> okButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowserPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserPanel)
};
} // namespace Gui
