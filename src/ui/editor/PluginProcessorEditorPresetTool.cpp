/*
 * Connects the curve editor's preset tool to lane presets: stepping and browsing the local
 * transfer-function library, loading into the selected lane, and saving a lane to a .tfunc file.
 * The lane browser limits its list to transfer functions, and its loaded rows go through
 * loadLanePresetData. handleToolChanged wires the preset tool's buttons to stepLanePreset and
 * showSaveCurvePresetChooser. A save runs the chooser, then an optional replace question, then
 * saveLanePresetToFile. That method finds the lane again by id, writes atomically and reports
 * failure through showSaveError.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "editing/CurveEditorController.h"
#include "services/ArtistSettings.h"
#include "services/AtomicFileWriter.h"
#include "services/presets/BrowserMetadataProvider.h"
#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetFileBytes.h"
#include "services/presets/PresetFileName.h"
#include "services/presets/PresetManager.h"
#include "services/presets/TransferFunctionPresetFormat.h"
#include "ui/curve_editor/PresetTool.h"
#include "ui/curve_editor/TransferFunctionPanel.h"
#include "ui/editor/ActivePresetTool.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/kit/Styles.h"
#include "ui/presets/FileChooserLauncher.h"
#include "ui/presets/OverlayLifetime.h"
#include "ui/presets/ReplacePresetQuestion.h"

namespace
{
using kxd::editor::activePresetTool;
constexpr int laneBrowserKind = 1; // transfer functions only

// Linear search up to the live lane count; returns -1 when no lane has the id, as after that lane
// was removed.
int laneIndexOfId (const dsp_core::LaneMixer& lanes, int laneId)
{
    for (int i = 0; i < lanes.numLanes.load(); ++i)
        if (lanes.lanes[(size_t) i].laneId == laneId)
            return i;
    return -1;
}
} // namespace

void PluginProcessorEditor::createLaneBrowserController()
{
    // The lane browser's list over the local library; its panel joins it later. Loading a row
    // puts the preset into the selected lane.
    laneBrowserController = std::make_unique<Service::PresetBrowserController> (
        localBrowserSource.get(), &processor.getPluginPresetManager(),
        &processor.getTransferFunctionPresetManager(), laneBrowserKind);
    laneBrowserController->onLoadCurve = [this] (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        // A file that cannot be read or decoded leaves both the lane and the tool as they were.
        if (!Service::readPresetFileBytes (file, bytes)
            || !loadLanePresetData (bytes.getData(), bytes.getSize(), file))
            return;
        // The tool names the lane's preset; loading into the lane announces no preset path.
        showCurvePresetOnTool (file);
    };
    wireLaneBrowserController();
}

void PluginProcessorEditor::setCurvePresetChooser (std::unique_ptr<Gui::FileChooserLauncher> chooser)
{
    curvePresetChooser = std::move (chooser);
}

void PluginProcessorEditor::handleToolChanged (transfer_function_editor::EditingTool tool)
{
    // Stored with the plug-in state, so the next window opens on the same tool.
    processor.setEditingMode ((int) tool);
    // While the preset tool is active its callbacks are set again on each tool change; any other
    // tool closes the lane browser instead.
    if (auto* presetTool = activePresetTool (transferFunctionPanel.get()))
    {
        presetTool->onPrevious = [this] { stepLanePreset (-1); };
        presetTool->onNext = [this] { stepLanePreset (1); };
        presetTool->onPresetNameClicked = [this]
        {
            if (laneBrowserController != nullptr)
                laneBrowserController->reloadLocalLibrary();
        };
        presetTool->onSaveCurve = [this] { showSaveCurvePresetChooser(); };
    }
    else
    {
        closeLaneBrowserLater();
    }
    if (transferFunctionPanel != nullptr)
        transferFunctionPanel->refreshEditingToolButtons();
}

// Only the sign of step counts: zero or more moves forward by one, a negative value moves back by
// one. Both directions wrap around.
void PluginProcessorEditor::stepLanePreset (int step)
{
    auto* browser = laneBrowserController.get();
    if (browser == nullptr || controller == nullptr)
        return;

    if (browser->results.empty())
    {
        // The list is needed without the browser being shown.
        browser->reloadLocalLibrary();
        browser->requestClose();
    }

    // Stepping starts from the preset the lane holds, wherever the browser's selection is.
    auto& lanes = controller->getLaneModel();
    const auto lane = controller->selectedLaneIndex();
    if (lanes.isValidLaneIndex (lane))
    {
        const juce::String path (lanes.lanes[(size_t) lane].presetSourcePath);
        // Only an absolute path to something other than a directory is matched; an empty or
        // relative path leaves the browser's selection as it is.
        if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && !juce::File (path).isDirectory())
        {
            const auto index = browser->indexOfFile (juce::File (path));
            // indexOfFile may return -1 or an index outside the list; neither one moves the
            // selection.
            if (index >= 0 && index < (int) browser->results.size() && index != browser->selectedIndex)
                browser->setSelectedIndex (index);
        }
    }

    const auto count = (int) browser->results.size();
    // An empty library loads nothing.
    if (count == 0)
        return;
    const auto current = browser->selectedIndex;
    const auto next =
        step >= 0 ? (current + 1 >= count ? 0 : current + 1) : (current > 0 ? current - 1 : count - 1);
    browser->setSelectedIndex (next);
    browser->loadSelected();
}

void PluginProcessorEditor::showSaveCurvePresetChooser()
{
    if (controller == nullptr)
        return;
    const auto& lanes = controller->getLaneModel();
    const auto lane = controller->selectedLaneIndex();
    // No dialog opens without a controller, a valid selected lane and a non-empty table.
    if (!lanes.isValidLaneIndex (lane) || lanes.lanes[(size_t) lane].table.empty())
        return;

    if (curvePresetChooser == nullptr)
        curvePresetChooser = std::make_unique<Gui::NativeFileChooserLauncher>();
    Gui::FileChooserRequest request;
    request.title = "Save Curve Preset";
    request.initialLocation = processor.getTransferFunctionPresetManager().getUserFolder();
    request.filePatterns = "*.tfunc";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    // The answer may come after the window closed or the lane went: the lane is kept by its stable
    // id, not by its index, which a removal shifts to another lane.
    curvePresetChooser->launch (request,
                                [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this),
                                 laneId = lanes.lanes[(size_t) lane].laneId] (const juce::File& chosen)
                                {
                                    // A cancelled chooser delivers an empty File and saves
                                    // nothing; SafePointer skips the save if the editor has gone.
                                    if (safeThis != nullptr && chosen != juce::File())
                                        safeThis->saveChosenCurvePreset (laneId, chosen);
                                });
}

void PluginProcessorEditor::saveChosenCurvePreset (int laneId, const juce::File& chosen)
{
    const auto file = Service::withPresetExtension (chosen, "tfunc");
    // Saves straight away unless replacesUnaskedPreset, given the chosen name and the name with
    // extension, calls for a question.
    if (!Gui::replacesUnaskedPreset (chosen, file))
    {
        saveLanePresetToFile (laneId, file);
        return;
    }

    // The question belongs to this window, so its answers never outlive it.
    curvePresetReplaceQuestion.reset();
    curvePresetReplaceQuestion = Gui::makeReplacePresetQuestion (
        file,
        [this, laneId, file]
        {
            // The question is removed before the save, so it is gone even if writing then fails.
            Gui::removeAndDeleteLater (std::move (curvePresetReplaceQuestion));
            saveLanePresetToFile (laneId, file);
        },
        [this] { Gui::removeAndDeleteLater (std::move (curvePresetReplaceQuestion)); });
    curvePresetReplaceQuestion->setAlwaysOnTop (true);
    curvePresetReplaceQuestion->setBounds (getLocalBounds());
    addAndMakeVisible (*curvePresetReplaceQuestion);
}

bool PluginProcessorEditor::saveLanePresetToFile (int laneId, const juce::File& file)
{
    if (controller == nullptr)
        return false;
    auto& lanes = controller->getLaneModel();
    // A lane removed while the chooser was open makes this return false without showing an error.
    const auto laneIndex = laneIndexOfId (lanes, laneId);
    if (laneIndex < 0)
        return false;

    auto& lane = lanes.lanes[(size_t) laneIndex];
    // The artist name goes into the encoded preset and is shown as the tool's author.
    const auto artist = Gui::loadArtistName();
    const auto encoded = Service::encodeTransferFunctionPreset (lane.table, artist);
    // The lane names the file only once it holds the preset: a failed save leaves the old one.
    if (!encoded.ok
        || !Service::AtomicFileWriter::write (file, encoded.data.getData(), encoded.data.getSize()))
    {
        showCurvePresetSaveError();
        return false;
    }

    // The path changes only after the write succeeded; stepLanePreset later finds the lane's place
    // in the list by it.
    lane.presetSourcePath = file.getFullPathName().toStdString();
    if (auto* presetTool = activePresetTool (transferFunctionPanel.get()))
    {
        presetTool->setPresetName (file.getFileNameWithoutExtension());
        presetTool->setPresetAuthor (artist);
    }
    return true;
}

void PluginProcessorEditor::showCurvePresetSaveError()
{
    showSaveError ("Could not save curve preset");
}

void PluginProcessorEditor::showSaveError (const juce::String& message)
{
    // Assigning a new overlay destroys any earlier one still showing.
    errorOverlay = std::make_unique<ui_core::ErrorOverlayPanel>();
    errorOverlay->setStyle (ui_core::styles::errorOverlay());
    errorOverlay->setTitle ("Save Failed");
    errorOverlay->setMessage (message);
    // The dismissing click is still inside the overlay: it goes on the next turn.
    errorOverlay->onDismiss = [safeThis = juce::Component::SafePointer<PluginProcessorEditor> (this)]
    {
        juce::MessageManager::callAsync (
            [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->errorOverlay.reset();
            });
    };
    errorOverlay->setAlwaysOnTop (true);
    errorOverlay->setBounds (getLocalBounds());
    addAndMakeVisible (*errorOverlay);
}

bool PluginProcessorEditor::loadLanePresetData (const void* data, size_t size, const juce::File& file)
{
    // The decoder takes an int size, so anything larger than INT_MAX is refused rather than
    // truncated.
    if (controller == nullptr || data == nullptr || size > (size_t) std::numeric_limits<int>::max())
        return false;
    auto decoded = Service::decodeTransferFunctionPreset (data, (int) size,
                                                          Service::transfer_function_preset::tableSize);
    if (!decoded.ok)
        return false;
    // The lane receives the decoded table and the file's full path, which stepLanePreset later
    // uses to find its position.
    controller->loadCurveDataIntoSelectedLane (std::move (decoded.table), file.getFullPathName());
    // Metadata is read from the same bytes; only the author is set here, and naming is left to the
    // caller.
    const auto metadata = Service::readTransferFunctionPresetMetadata (data, (int) size);
    if (auto* presetTool = activePresetTool (transferFunctionPanel.get()))
        presetTool->setPresetAuthor (metadata.artist);
    return true;
}
