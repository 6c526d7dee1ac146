/*
 * Lays out and paints the delete confirmation card and the overlay that hosts it. The card fills
 * and outlines itself from design tokens. Inside a 24 px inset it stacks the title and the wrapped
 * message, with Cancel and Delete right-aligned along the bottom. The buttons only forward to
 * onConfirm and onCancel. The overlay centres the card and turns a press beside it into onCancel,
 * so the owner closes the card from those two callbacks alone.
 */
#include "ui/presets/DeleteConfirmDialog.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/ColourRamps.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/DialogParts.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int defaultWidth = 340;
constexpr int defaultHeight = 130;
constexpr int contentInset = 24;
constexpr int buttonHeight = 28;
constexpr int deleteWidth = 70;
constexpr int cancelWidth = 80;

// Palette entries and token indices (ramp steps in brackets).
constexpr std::size_t cardEntry = 0;    // N2
constexpr std::size_t borderEntry = 17; // N2
constexpr std::size_t titleEntry = 8;   // N8
constexpr std::size_t messageStep = 6;  // of the neutral ramp
constexpr std::size_t cornerSpacing = 7;
constexpr std::size_t borderStroke = 1;
constexpr std::size_t buttonGapSize = 6;
constexpr std::size_t titleGapSize = 7;

// The title and message sizes with Nunito's 1.07 scale already applied.
constexpr float titleHeight = 18.0f * 1.07f;
constexpr float messageHeight = 14.0f * 1.07f;

// Example: at 340 x 130 this gives (24, 24, 292, 82). Sizes under 48 clamp the width or height to
// 0 rather than going negative.
juce::Rectangle<int> contentArea (int width, int height)
{
    return { contentInset, contentInset, juce::jmax (0, width - 2 * contentInset),
             juce::jmax (0, height - 2 * contentInset) };
}
} // namespace

DeleteConfirmDialog::DeleteConfirmDialog()
    : deleteButton (Gui::dialog_parts::makeButton (*this, "deleteBtn", "Delete"))
    , cancelButton (Gui::dialog_parts::makeButton (*this, "cancelBtn", "Cancel"))
{
    // With no callback set, a click does nothing.
    deleteButton->onClick = [this]
    {
        if (onConfirm)
            onConfirm();
    };
    cancelButton->onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    setSize (defaultWidth, defaultHeight);
}

DeleteConfirmDialog::~DeleteConfirmDialog() = default;

void DeleteConfirmDialog::setMessage (const juce::String& newMessage)
{
    message = newMessage;
    repaint();
}

void DeleteConfirmDialog::setConfirmCaption (const juce::String& caption)
{
    deleteButton->setText (caption);
    deleteButton->setTooltip (caption);
    // Laid out again at once because the new caption's width can widen or narrow the Delete
    // button.
    resized();
}

void DeleteConfirmDialog::resized()
{
    auto row = contentArea (getWidth(), getHeight());
    // Only the bottom 28 px of the content area holds buttons, filled from the right: Delete, a
    // token-sized gap, then Cancel at 80 px. Whatever is left at the left stays empty.
    row = row.removeFromBottom (buttonHeight);
    // The caption in the themed button font is wider than the card's 70 px: the button grows to
    // show "Delete" whole rather than cut to "Dele...".
    deleteButton->setBounds (row.removeFromRight (std::max (deleteWidth, deleteButton->getCaptionWidth())));
    row.removeFromRight ((int) ui_core::tokens::sizes().values[buttonGapSize]);
    cancelButton->setBounds (row.removeFromRight (cancelWidth));
}

void DeleteConfirmDialog::paint (juce::Graphics& g)
{
    const auto& palette = ui_core::tokens::colors();
    const auto radius = ui_core::tokens::spacing().values[cornerSpacing];
    const auto stroke = ui_core::tokens::strokes().values[borderStroke];
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (palette[cardEntry]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, radius);
    g.setColour (palette[borderEntry]);
    // Inset by half the stroke so the whole line falls inside the component rather than being half
    // clipped at its edges.
    g.drawRoundedRectangle (stroke / 2.0f, stroke / 2.0f, juce::jmax (0.0f, w - stroke),
                            juce::jmax (0.0f, h - stroke), radius, stroke);

    const auto content = contentArea (getWidth(), getHeight());
    const int a = content.getWidth();
    const int b = content.getHeight();

    const auto titleFont =
        ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font.withHeight (titleHeight);
    juce::GlyphArrangement titleGlyphs;
    titleGlyphs.addLineOfText (titleFont, title, 0.0f, 0.0f);
    // The title's measured height is capped at the content height b, so the title never runs below
    // the content area.
    const int t = juce::jmin (b, (int) std::ceil (titleGlyphs.getBoundingBox (0, -1, true).getHeight()));
    g.setColour (palette[titleEntry]);
    g.setFont (titleFont);
    g.drawText (title, content.getX(), content.getY(), a, t, juce::Justification::centredLeft, true);

    // The gap shrinks to whatever the title leaves, and the message box below is capped at b - t -
    // gap. Example: with b = 20 and t = 20 the gap and the message height are both 0, so nothing
    // overflows the inset.
    const int gap = juce::jmin (ui_core::tokens::sizes().values[titleGapSize], b - t);
    const auto layout = Gui::dialog_parts::wrappedText (
        message,
        ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font.withHeight (messageHeight),
        ui_core::tokens::neutralRamp (messageStep), (float) a);
    const int top = content.getY() + t + gap;
    layout.draw (g, juce::Rectangle<int> (content.getX(), top, a,
                                          juce::jmin (b - t - gap, (int) std::ceil (layout.getHeight())))
                        .toFloat());
}

DeleteConfirmDialogOverlay::DeleteConfirmDialogOverlay()
{
    // Taking clicks for itself and its children keeps every press from reaching the editor
    // underneath.
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (dialog);
}

void DeleteConfirmDialogOverlay::resized()
{
    // A card with a zero width or height is centred at the 340 x 130 default. Otherwise it keeps
    // its own size.
    const bool sized = dialog.getWidth() > 0 && dialog.getHeight() > 0;
    dialog.centreWithSize (sized ? dialog.getWidth() : defaultWidth,
                           sized ? dialog.getHeight() : defaultHeight);
}

// Presses on the card go to the card rather than here, so only presses beside it cancel.
void DeleteConfirmDialogOverlay::mouseDown (const juce::MouseEvent&)
{
    if (dialog.onCancel)
        dialog.onCancel();
}
