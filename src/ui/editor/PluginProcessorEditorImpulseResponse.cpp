/*
 * Connects the impulse-response pillbox to the processor. Clicking it opens a file chooser, its
 * arrows step through the files the processor finds, and a file dropped on it is applied directly.
 * Every route sets the file through the processor's undoable setter and then rebuilds the label
 * from the processor's current file, so the label shows what the processor holds rather than what
 * was asked for. The curve reader samples a file on the post tone stage's frequency grid, and a
 * curve it returns is stored and makes the tone response be computed again.
 */
#include "ui/editor/PluginProcessorEditor.h"

#include "dsp/pipeline/ToneStage.h"
#include "ui/presets/FileChooserLauncher.h"

void PluginProcessorEditor::wireIRPillbox()
{
    irPillbox = std::make_unique<KXD::IR::IRPresetPillbox>();
    irPillbox->onClick = [this] { openIRFileChooser(); };
    irPillbox->onPrevious = [this] { stepFactoryImpulseResponse (-1); };
    irPillbox->onNext = [this] { stepFactoryImpulseResponse (1); };
    irPillbox->onFileDropped = [this] (const juce::File& file)
    {
        processor.setImpulseResponseFileWithUndo (file);
        refreshImpulseResponseLabel();
    };
    // The tone options panel may be absent; the pillbox is still built and labelled, it just has
    // no slot to sit in.
    if (toneOptionsPanel != nullptr)
        toneOptionsPanel->setImpulseResponseSlot (irPillbox.get());
    refreshImpulseResponseLabel();
}

void PluginProcessorEditor::setImpulseResponseChooser (std::unique_ptr<Gui::FileChooserLauncher> chooser)
{
    irFileChooser = std::move (chooser);
}

void PluginProcessorEditor::openIRFileChooser()
{
    // A chooser handed in through setImpulseResponseChooser is kept, so the native dialog is
    // created only when none was set before the first click.
    if (irFileChooser == nullptr)
        irFileChooser = std::make_unique<Gui::NativeFileChooserLauncher>();
    Gui::FileChooserRequest request;
    request.title = "Choose an impulse response";
    request.initialLocation = PluginAudioProcessor::getImpulseResponseFolder();
    request.filePatterns = "*.wav";
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    irFileChooser->launch (request,
                           [safeThis = juce::Component::SafePointer (this)] (const juce::File& chosen)
                           {
                               // The dialog answers later, so the SafePointer turns into null if
                               // the editor was deleted meanwhile. A cancelled dialog gives an
                               // empty path and is ignored, as is any path that is not an existing
                               // file.
                               if (safeThis == nullptr || chosen.getFullPathName().isEmpty()
                                   || !chosen.existsAsFile())
                                   return;
                               safeThis->processor.setImpulseResponseFileWithUndo (chosen);
                               safeThis->refreshImpulseResponseLabel();
                           });
}

void PluginProcessorEditor::stepFactoryImpulseResponse (int step)
{
    const auto files = PluginAudioProcessor::findImpulseResponseFiles();
    const auto n = files.size();
    if (n == 0)
        return;

    // Paths compare as file identities: on a case-sensitive file system two spellings are two files.
    const auto current = processor.getImpulseResponseFile();
    // Stays -1 when no file is set or the current file is not in the list.
    auto index = -1;
    for (int i = 0; i < n && index < 0; ++i)
        if (current.getFullPathName().isNotEmpty() && files.getReference (i) == current)
            index = i;

    // From outside the list, forward starts at the first file and backward at the last.
    const auto base = index >= 0 ? index : (step <= 0 ? n : -1);
    // The outer + n turns a negative remainder into a valid index. With n = 5: index 4 and step 1
    // gives (5 + 0) % 5 = 0, wrapping to the first file; index 0 and step -1 gives (5 - 1) % 5 =
    // 4. From outside the list, step 1 uses base -1 and lands on 0, and step -1 uses base 5 and
    // lands on 4.
    const auto next = (n + (step + base) % n) % n;
    processor.setImpulseResponseFileWithUndo (files.getReference (next));
    refreshImpulseResponseLabel();
}

void PluginProcessorEditor::refreshImpulseResponseLabel()
{
    if (irPillbox == nullptr)
        return;
    const auto path = processor.getImpulseResponseFile().getFullPathName();
    // With no file set, the name is cleared rather than built from an empty path.
    irPillbox->setImpulseResponseName (path.isEmpty() ? juce::String() : KXD::IR::displayNameOf (path));
}

void PluginProcessorEditor::updateImpulseResponseCurve (const juce::File& file)
{
    auto* stage = processor.getStages().tonePost;
    if (stage == nullptr)
    {
        // Without a post tone stage there is no grid to sample on, so the stored curve goes flat
        // at 0 dB.
        impulseResponseCurveDb.fill (0.0);
        return;
    }
    // The curve is requested on the post stage's own frequency grid, so its points match that
    // stage's bins.
    impulseResponseCurveReader.request (file, stage->getFrequencyGrid());
}

void PluginProcessorEditor::showImpulseResponseCurve (const KXD::IR::CurveDb& curve)
{
    impulseResponseCurveDb = curve;
    // The table changed under the same path: the tone response is computed again at once.
    lastToneResponseInputs.reset();
    updateToneResponseCurve();
}
