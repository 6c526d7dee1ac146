#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileMetadata.h"
#include "services/presets/PresetManager.h"
#include "ui/presets/OverlayLifetime.h"
#include "ui/presets/PresetBrowserPanel.h"

namespace Gui
{
namespace
{
// The confirmation holds the keyboard while it shows: keys meant for the browser behind it would
// otherwise move the selection under the question being asked. Escape answers Cancel.
class DeleteOverlayWithKeys : public DeleteConfirmDialogOverlay
{
public:
    DeleteOverlayWithKeys() { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey && dialog.onCancel)
            dialog.onCancel();
        return true;
    }
};
} // namespace

void PresetBrowserPanel::handleDownloadRequested()
{
    const auto* selected = selectedItem();
    if (selected == nullptr || !selected->isRemote)
        return;
    auto* manager = selected->type == Service::PresetType::FullPatch ? controller.fullPatchManager
                                                                     : controller.transferFunctionManager;
    if (manager == nullptr)
        return;

    const auto target = manager->getUserFolder().getChildFile ("Downloads");
    if (!target.isDirectory())
        target.createDirectory();

    // The reply may come after the rows changed or the panel went away.
    juce::WeakReference<PresetBrowserPanel> self (this);
    controller.downloadSelected (
        target,
        [self, item = *selected] (juce::File file)
        {
            if (self != nullptr)
                self->finishDownload (file, item);
        },
        [self] (juce::String error)
        {
            if (self != nullptr)
                self->setStatusText ("Download failed: " + error);
        });
}

void PresetBrowserPanel::finishDownload (const juce::File& file, const Service::BrowserItem& item)
{
    Service::stampPresetRemoteMetadata (file, item.slug, item.name, item.description, item.tags, item.author);
    if (file.getFullPathName().isNotEmpty() && !file.isDirectory())
    {
        if (controller.localSource != nullptr)
            controller.localSource->refreshFile (file);
        if (controller.onDownloaded)
            controller.onDownloaded (file, item);
    }
    setStatusText ("Downloaded: " + file.getFileName());
}

void PresetBrowserPanel::handleTrashClicked (int row)
{
    filterButton->closeDropdown();
    if (row < 0 || row >= (int) controller.results.size())
        return;
    controller.setSelectedIndex (row);
    const auto* item = selectedItem();
    if (item == nullptr)
        return;
    // The preset asked about, by its file: the selection may move while the question shows.
    const auto file = item->file;
    const auto name = item->name;

    dismissDeleteDialog();
    deleteOverlay = std::make_unique<DeleteOverlayWithKeys>();
    auto& dialog = deleteOverlay->dialog;
    dialog.setVisible (true);
    dialog.setMessage ("Are you sure you want to delete \"" + name + "\"?");
    dialog.repaint();
    dialog.onConfirm = [this, file]
    {
        confirmDelete (file);
        dismissDeleteDialog();
    };
    dialog.onCancel = [this] { dismissDeleteDialog(); };

    coverTopLevel (*this, *deleteOverlay);
    deleteOverlay->toFront (false);
    if (deleteOverlay->isShowing())
        deleteOverlay->grabKeyboardFocus();
}

void PresetBrowserPanel::confirmDelete (const juce::File& file)
{
    // Gone already (deleted elsewhere, or no longer listed): nothing else is deleted in its place.
    if (!controller.selectFile (file))
        return;
    const auto* selected = selectedItem();
    if (selected == nullptr || selected->file != file)
        return;
    if (!controller.deleteSelected())
        setStatusText ("Delete failed");
}

void PresetBrowserPanel::dismissDeleteDialog()
{
    removeAndDeleteLater (std::move (deleteOverlay));
}
} // namespace Gui
