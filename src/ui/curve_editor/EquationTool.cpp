/*
 * Wires the expression box and the norm toggle to the controller: Return sends the text and the
 * toggle state to applyUnifiedExpression, and a failure puts the message on the box's tooltip and
 * in an error overlay. While active, the tool follows the controller's equation text events;
 * deactivation drops that subscription and disables the box.
 */
#include "ui/curve_editor/EquationTool.h"

#include "editing/CurveEditorController.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"
#include "ui/presets/OverlayLifetime.h"

#include <algorithm>

namespace transfer_function_editor
{
namespace
{
constexpr const char* defaultExpression = "tanh(2x)";
} // namespace

EquationTool::EquationTool (Controllers::CurveEditorController& editingController)
    : EditingToolBase (editingController)
{
    const auto& palette = ui_core::tokens::colors();
    auto boxStyle = ui_core::styles::textEditor();
    boxStyle.highlightColour = palette.secondaryAccent;
    boxStyle.focusedOutlineColour = palette.activeOutline;
    expressionBox.setStyle (boxStyle);
    expressionBox.onReturn = [this] { applyExpression(); };
    expressionBox.setTextToShowWhenEmpty ("Enter f(x) or f(n)", palette.textSecondary);
    addAndMakeVisible (expressionBox);

    normaliseToggle.setStyle (ui_core::styles::inlineToggleButton());
    normaliseToggle.setButtonText ("norm");
    normaliseToggle.setToggleState (true, juce::dontSendNotification);
    normaliseToggle.setTooltip ("Normalize equation output to [-1, 1]");
    addAndMakeVisible (normaliseToggle);
}

EquationTool::~EquationTool()
{
    // Drops the overlay, whose dismiss callback captures this, and the subscription, whose
    // callback writes to the box, before any member is destroyed.
    errorOverlay.reset();
    equationTextSubscription.reset();
}

void EquationTool::activate (const Snapshot& snapshot)
{
    // The snapshot's text wins; without one the box keeps its text, or gets the default when
    // empty.
    if (snapshot.equationText.isNotEmpty())
        expressionBox.setText (snapshot.equationText, false);
    else if (expressionBox.isEmpty())
        expressionBox.setText (defaultExpression, false);

    expressionBox.setEnabled (true);

    // Selection changes, undo, redo and preset loads announce the selected lane's text; a lane
    // without one keeps what the box holds.
    equationTextSubscription = controller->equationTextChanged.subscribe (
        [this] (const tfe::events::EquationTextChanged& event)
        {
            if (event.text.isNotEmpty())
                expressionBox.setText (event.text, false);
        });
}

void EquationTool::deactivate()
{
    equationTextSubscription.reset();
    expressionBox.setEnabled (false);
}

void EquationTool::applyExpression()
{
    const auto result =
        controller->applyUnifiedExpression (expressionBox.getText(), normaliseToggle.getToggleState());
    // A success clears the tooltip an earlier error left.
    if (result.success)
        expressionBox.setTooltip ({});
    else
        showError (result.errorMessage);
}

void EquationTool::showError (const juce::String& message)
{
    expressionBox.setTooltip (message);

    // Each error builds a fresh overlay; the assignment destroys any one still shown.
    errorOverlay = std::make_unique<ui_core::ErrorOverlayPanel>();
    errorOverlay->setAlwaysOnTop (true);
    errorOverlay->setStyle (ui_core::styles::errorOverlay());
    errorOverlay->setTitle ("Invalid Expression");
    errorOverlay->setMessage (message);
    errorOverlay->onDismiss = [this] { dismissErrorOverlay(); };
    Gui::coverTopLevel (*this, *errorOverlay);
}

void EquationTool::dismissErrorOverlay()
{
    // The SafePointer makes the deferred call do nothing if the tool is deleted before it runs.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<EquationTool> (this)]
        {
            if (safeThis != nullptr)
                safeThis->errorOverlay.reset();
        });
}

void EquationTool::resized()
{
    const int height = std::max (getHeight(), 0);
    const int width = std::max (getWidth() - 2 * margin, 0);
    const int toggle = std::min (width, toggleWidth);
    // Example width 200: inner width 192, the box at x 4 with width 140, a 4-pixel gap, then the
    // 48-wide toggle at x 148, leaving 4 on the right.
    const int boxWidth = (width - toggle) - std::min (width - toggle, margin);
    normaliseToggle.setBounds (width - toggle + margin, 0, toggle, height);
    expressionBox.setBounds (margin, 0, boxWidth, height);
}
} // namespace transfer_function_editor
