#pragma once

#include "editing/CurveDomain.h"
#include "editing/Snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace transfer_function_editor
{
namespace Controllers
{
class CurveEditorController;
}

// The base of every editing tool (and of the lane mixer panel): a component that edits the lanes
// through the controller it is given. The tool coordinator activates a tool with a complete
// snapshot of the editor state when it comes into use and deactivates it when another takes over.
class EditingToolBase : public juce::Component
{
public:
    explicit EditingToolBase (Controllers::CurveEditorController& controller);

    virtual void activate (const Snapshot& snapshot);
    virtual void deactivate();
    virtual juce::String getStatusText() const;
    virtual void applyTheme();

protected:
    Controllers::CurveEditorController* controller; // never null
    CurveDomain domain;

    JUCE_DECLARE_NON_COPYABLE (EditingToolBase)
};
} // namespace transfer_function_editor
