#include "ui/presets/ArtistNameDialog.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/WrappedText.h"

#include <algorithm>
#include <cmath>

namespace Gui
{
namespace
{
constexpr int contentInset = 24;
constexpr int rowHeight = 28;
constexpr int fieldGap = 8;
constexpr int buttonGap = 4;
constexpr int saveWidth = 70;
constexpr int skipWidth = 70;
constexpr int dontAskAgainWidth = 140;
constexpr int titleGap = 8;
constexpr float titleFontHeight = 19.26f;
constexpr float messageFontHeight = 14.98f;
constexpr float messageLineSpacing = 1.2f;

// Palette entries: surface (N1), border (N2), primary text (N8), secondary text (N5).
constexpr std::size_t fillEntry = 1;
constexpr std::size_t outlineEntry = 17;
constexpr std::size_t titleEntry = 8;
constexpr std::size_t messageEntry = 11;

juce::Font titleFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::titleText).font.withHeight (titleFontHeight);
}

juce::TextLayout messageLayout (const juce::String& message, float width)
{
    return ui_core::layoutWrappedText (
        message,
        ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font.withHeight (messageFontHeight),
        ui_core::tokens::colors()[messageEntry], width, messageLineSpacing);
}
} // namespace

ArtistNameDialog::ArtistNameDialog()
{
    auto fieldStyle = ui_core::styles::textEditor();
    fieldStyle.font = ui_core::tokens::resolveTextStyle (ui_core::tokens::bodyText).font;
    nameField.setStyle (fieldStyle);
    nameField.onReturn = [this] { submit(); };
    nameField.onEscape = [this] { skip(); };
    addAndMakeVisible (nameField);

    saveButton = makeButton ("saveBtn", "Save");
    cancelButton = makeButton ("cancelBtn", "Cancel");
    dontAskAgainButton = makeButton ("dnaBtn", "Don't Ask Again");
    skipButton = makeButton ("skipBtn", "Skip");
    saveButton->onClick = [this] { submit(); };
    cancelButton->onClick = [this] { skip(); };
    skipButton->onClick = [this] { skip(); };
    dontAskAgainButton->onClick = [this]
    {
        if (onDontAskAgain)
            onDontAskAgain();
    };

    setWantsKeyboardFocus (true);
    setSize (380, 175);
}

ArtistNameDialog::~ArtistNameDialog() = default;

std::unique_ptr<ui_core::TextButton> ArtistNameDialog::makeButton (const juce::String& name,
                                                                   const juce::String& caption)
{
    auto button = std::make_unique<ui_core::TextButton> (name);
    button->setStyle (ui_core::styles::textButton());
    button->setText (caption);
    button->setTooltip (caption);
    addAndMakeVisible (*button);
    return button;
}

void ArtistNameDialog::submit()
{
    if (onSave)
        onSave (nameField.getText());
}

void ArtistNameDialog::skip()
{
    if (onSkip)
        onSkip();
}

void ArtistNameDialog::focusGained (FocusChangeType)
{
    nameField.grabKeyboardFocus();
}

void ArtistNameDialog::resized()
{
    auto content = getLocalBounds().reduced (contentInset); // never negative

    auto row = content.removeFromBottom (std::min (content.getHeight(), rowHeight));
    content.removeFromBottom (std::min (content.getHeight(), fieldGap));
    nameField.setBounds (content.removeFromBottom (std::min (content.getHeight(), rowHeight)));

    // Each piece takes what is left of the row at most, so nothing goes negative when narrow.
    saveButton->setBounds (row.removeFromRight (saveWidth));
    row.removeFromRight (buttonGap);
    skipButton->setBounds (row.removeFromRight (skipWidth));
    row.removeFromRight (buttonGap);
    dontAskAgainButton->setBounds (row.removeFromRight (dontAskAgainWidth));
}

void ArtistNameDialog::paint (juce::Graphics& g)
{
    const auto& palette = ui_core::tokens::colors();
    const auto radius = ui_core::tokens::spacing().values[7];
    const auto thickness = ui_core::tokens::strokes().values[1];
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (palette[fillEntry]);
    g.fillRoundedRectangle (bounds, radius);
    g.setColour (palette[outlineEntry]);
    g.drawRoundedRectangle (bounds.reduced (thickness / 2.0f), radius, thickness);

    const int width = std::max (getWidth() - 2 * contentInset, 0);
    int remaining = std::max (getHeight() - 2 * contentInset, 0);
    int y = contentInset;

    const auto font = titleFont();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, title, 0.0f, 0.0f);
    const int titleHeight =
        std::min (remaining, (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getHeight()));
    g.setColour (palette[titleEntry]);
    g.setFont (font);
    g.drawText (title, contentInset, y, width, titleHeight, juce::Justification::centredLeft, true);
    y += titleHeight;
    remaining -= titleHeight;

    const int gap = std::min (remaining, titleGap);
    y += gap;
    remaining -= gap;

    const auto layout = messageLayout (message, (float) width);
    const int messageHeight = std::min (remaining, (int) std::ceil (layout.getHeight()));
    const juce::Rectangle<int> messageArea (contentInset, y, width, messageHeight);
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (messageArea);
    layout.draw (g, messageArea.toFloat());
}
} // namespace Gui
