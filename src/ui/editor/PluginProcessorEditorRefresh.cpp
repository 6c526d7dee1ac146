#include "ui/editor/PluginProcessorEditor.h"
#include "ui/editor/StrandedWindowEvents.h"

// Values the audio thread publishes without notification reach the views here, every 16 ms on
// the message thread, in a fixed order: later duties read what earlier ones updated.
void PluginProcessorEditor::timerCallback()
{
    // First, so that the duties below see the controls as the parameters stand.
    parameterLinks.deliverPendingChanges();
    updateToneResponseCurve();
    updateSignalRangeDisplay();
    updateMiniGame();
    dismissLogoMenuIfPending();
    dismissEditFocusIfPending();
    syncToneControlsPanel();
    syncModulatedKnobDisplays();
    syncHysteresisLoopCurve();
    updateToneResponseOverlayVisibility();
    syncToneChips();
    syncToneTypes();
    syncModulatorAmountPanels();
    syncCharacterControlsPanel();
    kxd::editor::wakeStrandedWindowEvents (*this);
}
