#include "x_server/AcceptanceFixture.h"

#include "editing/CurveEditorController.h"
#include "ui/curve_editor/ZarvelSkiGameOverlay.h"

namespace acceptance
{
std::vector<test_support::StepPictures::LiveDisplay> AcceptanceFixture::liveDisplays() const
{
    return {
        // While the logo is held the mini-game rides the curve on a timer of its own; idle, it is
        // hidden and leaves nothing out.
        { "mini-game", editor->getSkiGameOverlay() },
    };
}

juce::File AcceptanceFixture::writePatch (const juce::String& name)
{
    const auto folder = patches().getUserFolder();
    EXPECT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (name + ".kxdpreset");
    juce::MemoryBlock bytes;
    processor().savePluginPreset (bytes, file);
    EXPECT_GT (bytes.getSize(), 0u) << name;
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << name;
    return file;
}

// Written from the processor's own state before the editor opens (the editor indexes the library
// as it opens), each change taken back so that the session starts from the initial state.
void AcceptanceFixture::seedLibrary()
{
    auto& controller = processor().getController();
    controller.setLaneAmplitude (1, 0.5);
    amber = writePatch ("Amber");
    undo().undo();

    controller.removeLane (9);
    bright = writePatch ("Bright");
    brightTwo = writePatch ("Bright 2");
    undo().undo();

    auto* gain = processor().getParameterTree().getParameter ("outputGain");
    ASSERT_NE (gain, nullptr);
    const auto initialGain = gain->getValue();
    gain->setValueNotifyingHost (initialGain < 0.5f ? 0.75f : 0.25f);
    knobsOnly = writePatch ("Knobs Only");
    gain->setValueNotifyingHost (initialGain);

    for (const auto* name : { "A Room", "B Hall", "C Plate" })
        impulseResponses.push_back (test_support::writeSilentWav (
            PluginAudioProcessor::getImpulseResponseFolder().getChildFile (juce::String (name) + ".wav")));
    undo().clearUndoHistory();
    ASSERT_EQ (processor().getTransferFunction().getLaneMixer().numLanes.load(), 10);
}
} // namespace acceptance
