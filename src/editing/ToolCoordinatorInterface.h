#pragma once

namespace transfer_function_editor
{
// What the curve-editing controller uses of the editor view's tool coordinator. The view's
// coordinator (which owns the tools) implements it and registers itself in the controller while
// the view exists; the controller holds it without owning it and skips every call while none is
// registered.
class ToolCoordinatorInterface
{
public:
    virtual ~ToolCoordinatorInterface() = default;

    // Activates the tool (an EditingTool index) with a freshly captured snapshot; does nothing
    // when it is already active.
    virtual void setActiveTool (int toolIndex) = 0;
    // Re-activates the active tool with a freshly captured snapshot; does nothing while a switch
    // is in progress.
    virtual void refreshActiveTool() = 0;
    // The user's switch: leaves the spline tool properly, then activates the tool; does nothing
    // while a switch is in progress.
    virtual void switchToolForUser (int toolIndex) = 0;
    // Ends a paint stroke still held as its release would, recording its step; nothing when none is.
    virtual void finishOpenStroke() { }

    int activeToolIndex = 0;           // an EditingTool index
    bool toolSwitchInProgress = false; // set while a switch runs
};
} // namespace transfer_function_editor
