#pragma once

#include "editing/SubscriptionToken.h"
#include "ui/curve_editor/EditingToolBase.h"
#include "ui/kit/ErrorOverlayPanel.h"
#include "ui/kit/InlineToggleButton.h"
#include "ui/kit/TextEditor.h"

#include <memory>

namespace transfer_function_editor
{
// The Equation mode's row: an expression box and a "norm" switch. Return applies the expression
// to the selected lane as one undo step; a rejected expression is shown over the whole window
// until the user clicks it away.
class EquationTool : public EditingToolBase
{
public:
    static constexpr int toggleWidth = 48;
    static constexpr int margin = 4;

    explicit EquationTool (Controllers::CurveEditorController& controller);
    ~EquationTool() override;

    void activate (const Snapshot& snapshot) override;
    void deactivate() override;

    void applyExpression();
    void showError (const juce::String& message);
    // Removes the overlay on a later turn: the click that asks for it is still inside the overlay.
    void dismissErrorOverlay();

    void resized() override;

    ui_core::TextEditor& getExpressionBox() { return expressionBox; }
    ui_core::InlineToggleButton& getNormaliseToggle() { return normaliseToggle; }
    ui_core::ErrorOverlayPanel* getErrorOverlay() const { return errorOverlay.get(); }

private:
    ui_core::TextEditor expressionBox { "TextEditor" };
    ui_core::InlineToggleButton normaliseToggle { "norm" };
    tfe::SubscriptionToken equationTextSubscription;
    std::unique_ptr<ui_core::ErrorOverlayPanel> errorOverlay;

    JUCE_DECLARE_NON_COPYABLE (EquationTool)
};
} // namespace transfer_function_editor
