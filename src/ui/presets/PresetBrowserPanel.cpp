/*
 * Shows the preset browser and keeps it in step with its controller. Construction builds every
 * child hidden, wires the children's callbacks to controller calls and the controller's callbacks
 * to refreshes, then draws the first state. refreshFromController is the one path back from the
 * controller: it rebuilds the folder tree, falls back to all presets when the filtered folder is
 * gone, then updates the toolbar, visibility, layout, list and status text. Layout and painting
 * both follow editMode and the search box's visibility, so any change to either must be followed
 * by updateChildVisibility and resized.
 */
#include "ui/presets/PresetBrowserPanel.h"

#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileMetadata.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/ControllerFilterSource.h"

#include <algorithm>

namespace Gui
{
namespace
{
constexpr std::size_t backgroundEntry = 5;  // N0
constexpr std::size_t topLineEntry = 17;    // N2
constexpr std::size_t panelTextEntry = 11;  // secondary text (N5)
constexpr std::size_t panelThumbEntry = 18; // N4
} // namespace

PresetBrowserPanel::PresetBrowserPanel (Service::PresetBrowserController& browserController)
    : controller (browserController)
{
    // Needed so that keyPressed gets arrows, Escape and typed characters when no child has focus.
    setWantsKeyboardFocus (true);
    // The children must exist before the next calls, since both dereference every child without
    // checking.
    buildChildren();
    updateChildVisibility();
    // Installed before the first refresh, so a change reported from then on reaches this panel.
    installControllerCallbacks();
    refreshFromController();
}

PresetBrowserPanel::~PresetBrowserPanel()
{
    // The controller stays behind; nothing of it may call into a panel that is going.
    removeControllerCallbacks();
    // Children are released here in the destructor body, while every other member of the panel is
    // still alive; the hooks the owner set are cleared last.
    okButton.reset();
    statusText = {};
    menus.reset();
    deleteOverlay.reset();
    editPane.reset();
    spinner.reset();
    listView.reset();
    tagPills.reset();
    filterButton.reset();
    sortButton.reset();
    initButton.reset();
    treeView.reset();
    searchBox.reset();
    onUploadRequested = nullptr;
    onTypedText = nullptr;
    onInitRequested = nullptr;
}

// Each child except the OK button is added hidden; updateChildVisibility decides which of them
// show.
void PresetBrowserPanel::buildChildren()
{
    initButton = std::make_unique<PresetBrowserInitButton>();
    initButton->setTooltip ("Initialize the plugin with the default configuration.");
    initButton->onClick = [this]
    {
        if (onInitRequested)
            onInitRequested();
    };
    addChildComponent (*initButton);

    searchBox = std::make_unique<ui_core::TextEditor> ("presetBrowserSearch");
    searchBox->setStyle (ui_core::styles::textEditor());
    searchBox->setTextToShowWhenEmpty ("Search name, author, tag...",
                                       ui_core::tokens::colors()[panelTextEntry]);
    searchBox->onTextChange = [this] { controller.setSearchText (searchBox->getText()); };
    // The first Escape empties a non-empty search; only an Escape on an empty box asks the
    // controller to close.
    searchBox->onEscape = [this]
    {
        if (searchBox->getText().isNotEmpty())
            searchBox->setText ({}, true); // notifies, which empties the search text
        else
            controller.requestClose();
    };
    searchBox->onArrowUp = [this] { selectPrevious(); };
    searchBox->onArrowDown = [this] { selectNext(); };
    addChildComponent (*searchBox);

    treeView = std::make_unique<PresetBrowserTreeView>();
    treeView->onRowClicked = [this] (int row) { handleTreeRowClicked (row); };
    treeView->onRowRightClicked = [this] (int row) { handleTreeRowRightClicked (row); };
    addChildComponent (*treeView);

    sortButton = std::make_unique<PresetBrowserSortButton> (controller);
    sortButton->setTooltip ("Select the sorting preference.");
    addChildComponent (*sortButton);

    filterButton =
        std::make_unique<PresetBrowserFilterButton> (makeControllerFilterSource (controller), "Filter");
    filterButton->setTooltip ("Select categories to filter down the presets.");
    // Tag changes made from either the filter dropdown or the pills go through the full refresh,
    // so the toolbar, pills and list agree.
    filterButton->onFilterChanged = [this] { refreshFromController(); };
    addChildComponent (*filterButton);

    tagPills = std::make_unique<PresetBrowserActiveTagPills> (controller);
    tagPills->onChanged = [this] { refreshFromController(); };
    addChildComponent (*tagPills);

    listView = std::make_unique<PresetBrowserListView> (controller);
    listView->wireCallbacks();
    wireListView();
    addChildComponent (*listView);

    spinner = std::make_unique<LoadingSpinner>();
    spinner->setInterceptsMouseClicks (false, false);
    spinner->setText ("Searching online presets...");
    addChildComponent (*spinner);

    editPane = std::make_unique<PresetBrowserEditPane> (controller);
    editPane->onCancelled = [this] { leaveEditMode(); };
    editPane->onSaved = [this] { handleEditSaved(); };
    addChildComponent (*editPane);

    // Built after the list and tree it serves; it keeps the folder chooser alive while that is
    // open.
    menus = std::make_unique<PresetBrowserMenus> (controller);

    okButton = std::make_unique<PresetBrowserOkButton>();
    okButton->onClick = [this] { controller.requestClose(); };
    addAndMakeVisible (*okButton);
}

void PresetBrowserPanel::installControllerCallbacks()
{
    controller.onResultsChanged = [this] { refreshFromController(); };
    controller.onSelectionChanged = [this]
    {
        listView->getContent().repaint();
        scrollToSelected();
    };
    // The loading text is set only when loading starts; when it stops, only the spinner is hidden
    // and the text stays until something else sets it.
    controller.onLoadingChanged = [this] (bool loading)
    {
        if (loading)
            setStatusText ("Loading from ZarvelCommunity...");
        spinner->setActive (loading);
    };
    // An error also stops the spinner, since no loading-finished report is relied on after it.
    controller.onOnlineError = [this] (juce::String text)
    {
        spinner->setActive (false);
        setStatusText ("Online error: " + text);
    };
    controller.onSyncStateChanged = [this] (Service::CommunityCatalogStore::SyncState state)
    { listView->setSyncState (state); };
}

void PresetBrowserPanel::removeControllerCallbacks()
{
    controller.onResultsChanged = nullptr;
    controller.onSelectionChanged = nullptr;
    controller.onLoadingChanged = nullptr;
    controller.onOnlineError = nullptr;
    controller.onSyncStateChanged = nullptr;
}

// Does nothing when unchanged; otherwise the search box may appear or vanish, so the layout is
// redone.
void PresetBrowserPanel::setExternalSearch (bool external)
{
    if (external == externalSearch)
        return;
    externalSearch = external;
    updateChildVisibility();
    resized();
}

void PresetBrowserPanel::updateChildVisibility()
{
    // The list and edit pane swap places: in edit mode only the edit pane shows, apart from the
    // tag pills and search box, which need browsing too.
    const bool browsing = !editMode;
    listView->setVisible (browsing);
    editPane->setVisible (editMode);
    for (juce::Component* child :
         { (juce::Component*) initButton.get(), (juce::Component*) treeView.get(),
           (juce::Component*) sortButton.get(), (juce::Component*) filterButton.get(),
           (juce::Component*) okButton.get() })
        child->setVisible (browsing);
    // Pills take space only when they report a height of at least one pixel.
    tagPills->setVisible (browsing && tagPills->getPreferredHeight() >= 1);
    // The panel's own search box shows only when browserKind is 1 and the owner is not feeding the
    // search.
    searchBox->setVisible (browsing && controller.browserKind == 1 && !externalSearch);
}

void PresetBrowserPanel::resized()
{
    // Sizes are clamped at zero so a panel smaller than twice the inset still lays out.
    auto area = getLocalBounds().reduced (inset);
    area.setSize (std::max (0, getWidth() - 2 * inset), std::max (0, getHeight() - 2 * inset));

    if (!editMode)
    {
        // The bottom strip holds the status text, drawn by paint, with the OK button at its right
        // end; edit mode has no strip.
        auto strip = area.removeFromBottom (statusHeight);
        if (okButton->isVisible())
            okButton->setBounds (strip.removeFromRight (okWidth));
        area.removeFromBottom (gap);
    }
    if (searchBox->isVisible())
    {
        searchBox->setBounds (area.removeFromTop (searchHeight));
        area.removeFromTop (gap);
    }
    // In edit mode the pane takes all that is left, and the toolbar, tree and list keep their old
    // bounds while hidden.
    if (editMode)
    {
        editPane->setBounds (area);
        return;
    }

    // Toolbar: init button at the left, then from the right the sort button, a small gap and the
    // filter button.
    auto toolbar = area.removeFromTop (toolbarHeight);
    initButton->setBounds (toolbar.removeFromLeft (initWidth));
    sortButton->setBounds (toolbar.removeFromRight (sortWidth));
    toolbar.removeFromRight (filterSortGap);
    filterButton->setBounds (toolbar.removeFromRight (filterWidth));
    area.removeFromTop (gap);

    if (tagPills->isVisible())
    {
        tagPills->setBounds (area.removeFromTop (tagPills->getPreferredHeight()));
        area.removeFromTop (gap);
    }

    // Example: a 600-wide panel has 572 inside the insets; the tree takes 160 and the gap 8,
    // leaving 404 for the list.
    treeView->setBounds (area.removeFromLeft (treeWidth));
    area.removeFromLeft (gap);
    listView->setBounds (area);
    // The spinner is laid exactly over the list; it lets clicks through to it.
    spinner->setBounds (area);
}

// Recomputed from the size rather than taken from resized. Example: height 300 gives an inner
// height of 272 and a 22-high strip at y 264.
juce::Rectangle<int> PresetBrowserPanel::statusArea() const
{
    const int height = std::max (0, getHeight() - 2 * inset);
    const int stripHeight = std::min (statusHeight, height);
    return { inset, inset + height - stripHeight, std::max (0, getWidth() - 2 * inset), stripHeight };
}

void PresetBrowserPanel::paint (juce::Graphics& g)
{
    const auto& colours = ui_core::tokens::colors();
    g.fillAll (colours[backgroundEntry]);
    g.setColour (colours[topLineEntry]);
    g.fillRect (0, 0, getWidth(), 1);
    if (editMode)
        return;
    g.setColour (colours[panelTextEntry]);
    g.setFont (ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font);
    g.drawText (statusText, statusArea(), juce::Justification::centredLeft, true);
}

void PresetBrowserPanel::refreshFromController()
{
    // The tree is built from a copy of the query with the folder cleared and folderKind set to 2,
    // so its rows and counts do not narrow to the folder currently chosen.
    auto treeQuery = controller.query;
    treeQuery.folder = {};
    treeQuery.folderKind = 2;
    Service::BrowserFolderTree tree;
    if (controller.localSource != nullptr)
        tree = controller.localSource->buildFolderTree (treeQuery);
    treeView->setFolderTree (tree.roots, tree.totalCount, controller.browserKind == 1);

    // A folder filter that matches no tree row is dropped; this pass then returns without touching
    // the toolbar, pills or list.
    if (controller.query.folder.isNotEmpty())
    {
        const auto& rows = treeView->getRows();
        const bool listed =
            std::any_of (rows.begin(), rows.end(),
                         [this] (const auto& row) { return row.path == controller.query.folder; });
        if (!listed)
        {
            // The folder went away (deleted on disk, or its scan folder removed): show everything.
            controller.setFolderFilter (2, {});
            // Highlights row 1 when browserKind is 1, otherwise nothing.
            treeView->selectRow (controller.browserKind == 1 ? 1 : -1);
            treeView->repaint();
            return;
        }
    }

    sortButton->repaint();
    tagPills->refresh();
    // An open dropdown is refreshed and placed again, since its contents come from the controller
    // and may have changed.
    if (filterButton->isDropdownOpen())
    {
        filterButton->getDropdown().refresh();
        filterButton->positionDropdown();
    }
    filterButton->repaint();

    // Visibility may change here (the pills can gain or lose their height), so layout follows
    // before the list refreshes.
    updateChildVisibility();
    resized();
    listView->refresh();
    showResultCount();
}

void PresetBrowserPanel::showResultCount()
{
    const auto count = (int) controller.results.size();
    // Example: 1 gives "1 result", 0 and 3 give "0 results" and "3 results".
    setStatusText (juce::String (count) + " result" + (count == 1 ? "" : "s"));
}

void PresetBrowserPanel::setStatusText (const juce::String& text)
{
    statusText = text;
    repaint();
}

void PresetBrowserPanel::resetForOpen()
{
    if (searchBox != nullptr)
    {
        // Cleared without notifying, and the controller is told directly, so the search text is
        // emptied once.
        searchBox->setText ({}, false);
        controller.setSearchText ({});
    }
    treeView->selectRow (controller.browserKind == 1 ? 1 : -1);
    treeView->repaint();
    // Leaving edit mode first means the refresh below lays out and paints the browsing view.
    leaveEditMode();
    refreshFromController();
}

void PresetBrowserPanel::refreshTheme()
{
    initButton->repaint();
    sortButton->repaint();
    filterButton->repaint();
    okButton->repaint();
    // Style and scrollbar colour are applied again here because repainting alone does not restyle
    // them.
    searchBox->setStyle (ui_core::styles::textEditor());
    treeView->getViewport().getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                                              ui_core::tokens::colors()[panelThumbEntry]);
    treeView->repaint();
    listView->refreshTheme();
    editPane->refreshTheme();
    repaint();
}

// Order of precedence: edit mode, then the list action under the pointer, then the hovered result
// row, then the general hint.
juce::String PresetBrowserPanel::getHintText() const
{
    if (editMode)
        return "Editing preset metadata";
    if (listView->isVisible())
    {
        using Action = PresetBrowserListView::RowAction;
        switch (listView->getHoveredAction())
        {
            case Action::Edit:
                return "Edit Preset Metadata";
            case Action::Delete:
                return "Delete Preset";
            case Action::Download:
                return "Download Preset";
            case Action::Publish:
                return "Publish to ZarvelCommunity";
            case Action::None:
                break;
        }
        const int row = listView->getHoveredRow();
        // The hovered row is checked against the results, which may have shrunk since the pointer
        // moved.
        if (row >= 0 && row < (int) controller.results.size())
        {
            const auto& item = controller.results[(size_t) row];
            return Service::makePresetDisplayText (item.name, item.author, item.description);
        }
    }
    return "Preset Browser: (esc) to exit";
}

const Service::BrowserItem* PresetBrowserPanel::selectedItem() const
{
    return controller.getSelectedItem();
}
} // namespace Gui
