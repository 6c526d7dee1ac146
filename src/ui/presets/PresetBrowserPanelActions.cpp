/*
 * Wires the result list's and folder tree's clicks, the keyboard and edit mode into controller
 * calls. Each list action first makes its row the controller's selection, then acts on
 * selectedItem, so every later step sees the same item. Local items load at once, while remote
 * ones go through asynchronous preview or download calls that hold only a weak reference to the
 * panel. Edit mode hides the browser for the edit pane; publishAfterSave remembers whether a save
 * should be followed by onUploadRequested.
 */
#include "services/presets/PresetBrowserController.h"
#include "ui/presets/PresetBrowserPanel.h"

#include <cwctype>

namespace Gui
{
void PresetBrowserPanel::wireListView()
{
    auto& list = *listView;
    list.onRowClicked = [this] (int row)
    {
        controller.setSelectedIndex (row);
        loadOrPreviewSelected();
    };
    // A double-click on a remote row downloads it; on a local row it loads the preset and closes
    // the browser.
    list.onRowDoubleClicked = [this] (int row)
    {
        controller.setSelectedIndex (row);
        const auto* item = selectedItem();
        if (item == nullptr)
            return;
        if (item->isRemote)
        {
            handleDownloadRequested();
            return;
        }
        controller.loadSelected();
        controller.requestClose();
    };
    list.onEditClicked = [this] (int row)
    {
        // An open filter dropdown is closed so it does not sit over the edit pane.
        filterButton->closeDropdown();
        controller.setSelectedIndex (row);
        if (selectedItem() != nullptr)
            enterEditMode (false);
    };
    list.onDeleteClicked = [this] (int row) { handleTrashClicked (row); };
    list.onDownloadClicked = [this] (int row)
    {
        controller.setSelectedIndex (row);
        handleDownloadRequested();
    };
    list.onPublishClicked = [this] (int row)
    {
        controller.setSelectedIndex (row);
        const auto* item = selectedItem();
        // Only the user's own local presets can be shared.
        if (item == nullptr || item->isRemote || item->isFactory
            || (item->type != Service::PresetType::FullPatch
                && item->type != Service::PresetType::TransferFunction))
            return;
        enterEditMode (true);
    };
    list.onRowRightClicked = [this] (int row) { handleRowRightClicked (row); };
    list.onSearchOnlineClicked = [this] { controller.setOnlineMode (true); };
    list.onSearchLocalClicked = [this] { controller.setOnlineMode (false); };
    // Retry forces a sync only when the controller has a catalog store; otherwise it does nothing.
    list.onRetryClicked = [this]
    {
        if (controller.catalogStore != nullptr)
            controller.catalogStore->requestSync (Service::CommunityCatalogStore::SyncReason::Forced);
    };
}

void PresetBrowserPanel::handleTreeRowClicked (int row)
{
    const auto& rows = treeView->getRows();
    if (row < 0 || row >= (int) rows.size())
        return;
    treeView->selectRow (row);
    // Copied: leaving online mode rebuilds the rows.
    const auto clicked = rows[(size_t) row];
    if (clicked.isSearchOnline)
    {
        controller.setOnlineMode (true);
        return;
    }
    controller.setOnlineMode (false);
    // Rows of kind 2 send an empty path, which clears the folder filter instead of naming a
    // folder.
    controller.setFolderFilter (clicked.kind, clicked.kind == 2 ? juce::String() : clicked.path);
}

void PresetBrowserPanel::handleRowRightClicked (int row)
{
    menus->handleRowRightClicked (row, *listView);
}

void PresetBrowserPanel::handleTreeRowRightClicked (int row)
{
    menus->handleTreeRowRightClicked (*treeView, row);
}

void PresetBrowserPanel::loadOrPreviewSelected()
{
    const auto* item = selectedItem();
    if (item == nullptr || !item->isRemote)
    {
        controller.loadSelected();
        return;
    }
    setStatusText ("Previewing...");
    // The preview replies later; the weak reference lets a reply arriving after the panel is gone
    // do nothing.
    juce::WeakReference<PresetBrowserPanel> self (this);
    controller.previewSelected (
        [self]
        {
            if (self != nullptr)
                self->showResultCount();
        },
        [self] (juce::String error)
        {
            if (self != nullptr)
                self->setStatusText ("Preview failed: " + error);
        });
}

void PresetBrowserPanel::selectPrevious()
{
    // Nothing happens at the first row or with no selection (index -1).
    if (editMode || controller.selectedIndex <= 0)
        return;
    controller.setSelectedIndex (controller.selectedIndex - 1);
    loadOrPreviewSelected();
    scrollToSelected();
}

void PresetBrowserPanel::selectNext()
{
    const int last = (int) controller.results.size() - 1;
    if (editMode || controller.selectedIndex >= last)
        return;
    // With no selection the first row is chosen. With no results last is -1, so the check above
    // returns; with 5 results and index 4 there is no move.
    controller.setSelectedIndex (controller.selectedIndex < 0 ? 0 : controller.selectedIndex + 1);
    loadOrPreviewSelected();
    scrollToSelected();
}

void PresetBrowserPanel::scrollToSelected()
{
    const int selected = controller.selectedIndex;
    if (selected < 0)
        return;
    auto& viewport = listView->getViewport();
    const int rowTop = PresetBrowserListView::rowHeight * selected;
    const int rowBottom = rowTop + PresetBrowserListView::rowHeight;
    const auto visible = viewport.getViewArea();
    // The view moves only as far as needed. Example: rows ending at 150 with the view showing 0 to
    // 100 put the view at 50.
    if (rowTop < visible.getY())
        viewport.setViewPosition (0, rowTop);
    else if (rowBottom > visible.getBottom())
        viewport.setViewPosition (0, rowBottom - visible.getHeight());
}

bool PresetBrowserPanel::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Escape needs no Shift, Ctrl or Alt; the arrows below need no modifier at all.
    const bool plain = !modifiers.isShiftDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain)
    {
        if (editMode)
            leaveEditMode();
        else
            controller.requestClose();
        return true;
    }
    // In edit mode every other key is left unhandled, so it passes on rather than moving the
    // selection behind the pane.
    if (editMode)
        return false;

    const bool noModifiers = !modifiers.isAnyModifierKeyDown();
    if (key.getKeyCode() == juce::KeyPress::downKey && noModifiers)
    {
        selectNext();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey && noModifiers)
    {
        selectPrevious();
        return true;
    }

    const auto character = key.getTextCharacter();
    // Only printable characters count as search typing; others are passed on.
    if (character == 0 || !std::iswprint ((wint_t) character))
        return false;
    const juce::String typed = juce::String::charToString (character);
    if (searchBox->isVisible())
    {
        searchBox->grabKeyboardFocus();
        searchBox->insertTextAtCaret (typed);
    }
    else if (onTypedText)
    {
        onTypedText (typed);
    }
    // The character counts as handled even when there is no search box and no onTypedText hook.
    return true;
}

// Clicks on the panel's own background close the dropdown and take focus back so keys reach
// keyPressed.
void PresetBrowserPanel::mouseDown (const juce::MouseEvent&)
{
    filterButton->closeDropdown();
    grabKeyboardFocus();
}

void PresetBrowserPanel::enterEditMode (bool publish)
{
    // Only a publish sets the flag; an ordinary edit keeps the cleared value left by
    // leaveEditMode.
    if (publish)
    {
        publishAfterSave = true;
        editPane->setPublishMode (true);
    }
    editMode = true;
    // Fills the pane from the current selection, which every caller sets before entering.
    editPane->loadSelection();
    updateChildVisibility();
    resized();
}

void PresetBrowserPanel::leaveEditMode()
{
    editMode = false;
    publishAfterSave = false;
    editPane->setPublishMode (false);
    updateChildVisibility();
    resized();
    repaint();
}

void PresetBrowserPanel::handleEditSaved()
{
    // Read before leaveEditMode clears it; otherwise the upload would never be requested.
    const bool publish = publishAfterSave;
    leaveEditMode();
    if (publish && onUploadRequested)
        onUploadRequested();
}
} // namespace Gui
