/*
 * Builds the kit's control styles from the design tokens. Each factory reads the palette and token
 * tables when called and returns a filled style by value, so a later call reflects whatever the
 * tables hold then. The icon-button factories go through one helper that takes per-style tints, a
 * button variant group, padding and icon size. navIconButton starts from smallIconButton and
 * overrides three colours. Four styles take their label font from captionFont.
 */
#include "ui/kit/ColorTokens.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/EmbeddedFonts.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"

#include <algorithm>

namespace ui_core::styles
{
namespace
{
// Inter Medium 11 with a little tracking: small upper-cased captions over controls.
juce::Font captionFont()
{
    // The extra kerning is a proportion of the font height, so 0.1 adds about 1.1 px per glyph at
    // 11 px.
    return fonts::interFont (1, 11.0f).withExtraKerningFactor (0.1f);
}

// The icon-button styles share their pressed and disabled tints, focus ring, transparent resting
// background and corner radius; the hover and pressed backgrounds and alphas come from a button group.
struct IconTints
{
    // normal and hover colour the icon at rest and under the mouse; toggled and toggledBorder
    // colour the icon and its outline when on.
    juce::Colour normal, hover, toggled, toggledBorder;
};

IconButtonStyle iconButtonStyle (const IconTints& tints, const tokens::ButtonVariantTokens& group,
                                 int padding, int iconSize)
{
    const auto& palette = tokens::colors();
    IconButtonStyle s;
    s.iconColour = tints.normal;
    s.iconHoverColour = tints.hover;
    s.iconPressedColour = palette.iconPressed;
    s.iconDisabledColour = palette.iconDisabled;
    s.backgroundColour = juce::Colours::transparentBlack;
    s.backgroundHoverColour = group.fillHover;
    s.backgroundPressedColour = group.fillPressed;
    s.focusRingColour = palette.focusRing;
    s.iconToggledColour = tints.toggled;
    s.toggledBorderColour = tints.toggledBorder;
    // Hover and press alphas come from entries 1 and 2 of the group, so a variant group must hold
    // at least three alphas.
    s.hoverAlpha = group.alphas[1];
    s.pressedAlpha = group.alphas[2];
    s.cornerRadius = tokens::iconButton().cornerRadius;
    s.padding = padding;
    s.iconSize = iconSize;
    return s;
}
} // namespace

IconButtonStyle toolButton()
{
    const auto& palette = tokens::colors();
    // The secondary accent is used both at rest and when toggled, so the toggled state shows only
    // through its outline.
    return iconButtonStyle ({ palette.secondaryAccent, palette.secondaryAccentHover, palette.secondaryAccent,
                              palette.activeOutline },
                            tokens::button().variants[1], 3, 18);
}

IconButtonStyle smallIconButton()
{
    const auto& palette = tokens::colors();
    // Zero padding lets the 15 px icon fill the content area. Hover and toggled share one colour,
    // and toggled is outlined in the focus ring colour.
    return iconButtonStyle ({ palette.icon, palette.iconHover, palette.iconHover, palette.focusRing },
                            tokens::button().variants[5], 0, 15);
}

IconButtonStyle navIconButton()
{
    const auto& palette = tokens::colors();
    // Copies smallIconButton, so its sizes, padding and variant group follow any change there.
    // Only hover, toggled and outline move to the accent colours.
    auto s = smallIconButton();
    s.iconHoverColour = palette.secondaryAccent;
    s.iconToggledColour = palette.secondaryAccent;
    s.toggledBorderColour = palette.activeOutline;
    return s;
}

IconButtonStyle toggleIconButton()
{
    const auto& palette = tokens::colors();
    // Hover keeps the resting colour, so hovering shows only through the group's background fill.
    // The toggled border is transparent, leaving the accent icon alone to mark the on state.
    return iconButtonStyle (
        { palette.icon, palette.icon, palette.secondaryAccent, juce::Colours::transparentBlack },
        tokens::button().variants[3], 2, 20);
}

TextButtonStyle textButton()
{
    const auto& palette = tokens::colors();
    const auto& group = tokens::button().variants[3];
    const auto& input = tokens::input();
    const auto& opacity = tokens::opacity().values;
    TextButtonStyle s;
    s.font = tokens::resolveTextStyle (tokens::titleText).font;
    s.justification = juce::Justification::centred;
    s.textColour = group.text;
    s.textHoverColour = group.textHover;
    s.textPressedColour = palette.textBright;
    s.textDisabledColour = palette.textDisabled;
    s.textToggledColour = palette.textAccent;
    // One background for every state: hover, press and toggle differ only by text and border
    // colours and by the alphas.
    s.backgroundColour = s.backgroundHoverColour = s.backgroundPressedColour = s.backgroundToggledColour =
        input.background;
    s.borderColour = input.border;
    s.borderHoverColour = palette.borderSubtle;
    s.borderPressedColour = palette.borderStrong;
    s.borderToggledColour = input.focusedBorder;
    // Copies opacity entries 6 to 11, six values, into alphas. alphas must hold at least six and
    // the opacity table at least twelve.
    std::copy (opacity.begin() + 6, opacity.begin() + 12, s.alphas.begin());
    s.cornerRadius = group.cornerRadius;
    s.paddingX = group.paddingX;
    s.paddingY = group.paddingY;
    return s;
}

TextLabelStyle textLabel()
{
    const auto& palette = tokens::colors();
    TextLabelStyle s;
    s.font = captionFont();
    s.justification = juce::Justification::centred;
    s.upperCase = true;
    s.textColour = palette.textSecondary;
    s.disabledTextColour = palette.textDisabled;
    s.minHeight = 14;
    return s;
}

TextEditorStyle textEditor()
{
    const auto& palette = tokens::colors();
    const auto& input = tokens::input();
    TextEditorStyle s;
    s.font = tokens::resolveTextStyle (tokens::bodyText).font;
    s.justification = juce::Justification::centredLeft;
    s.textColour = input.text;
    s.highlightColour = input.selection;
    s.highlightAlpha = 0.3f;
    s.caretColour = palette.secondaryAccent;
    s.backgroundColour = input.background;
    // Only the background alpha comes from the opacity table; the highlight, outline and shadow
    // alphas are fixed here.
    s.backgroundAlpha = tokens::opacity().values[6];
    s.outlineColour = input.border;
    s.outlineAlpha = 0.7f;
    s.focusedOutlineColour = input.focusedBorder;
    s.focusedOutlineAlpha = 0.9f;
    s.shadowColour = input.shadow;
    s.shadowAlpha = 0.5f;
    s.paddingX = 8;
    s.paddingY = 4;
    return s;
}

SliderTextEntryStyle sliderTextEntry()
{
    const auto& palette = tokens::colors();
    SliderTextEntryStyle s;
    s.font = tokens::resolveTextStyle (tokens::monoText).font;
    s.textColour = palette.textAccent;
    s.caretColour = palette.secondaryAccent;
    // The typed value sits on the sunken surface at 85 % opacity.
    s.backdropColour = palette.surfaceSunken.withAlpha (0.85f);
    s.cornerRadius = tokens::spacing().values[3];
    return s;
}

DropdownMenuStyle dropdownMenu()
{
    const auto& palette = tokens::colors();
    const auto& input = tokens::input();
    const auto& opacity = tokens::opacity().values;
    const auto& sizes = tokens::sizes().values;
    DropdownMenuStyle s;
    auto& p = s.popup;
    p.font = tokens::resolveTextStyle (tokens::bodyText).font;
    p.backgroundColour = palette.surfaceSunken;
    p.borderColour = input.border;
    p.textColour = palette.textPrimary;
    p.highlightedTextColour = palette.textAccent;
    p.pressedTextColour = tokens::button().variants[3].text;
    p.disabledTextColour = palette.textDisabled;
    // Highlight and press use the same input background at two opacity entries, so the two states
    // differ by alpha alone.
    p.highlightedBackgroundColour = input.background.withAlpha (opacity[1]);
    p.pressedBackgroundColour = input.background.withAlpha (opacity[2]);
    p.cornerRadius = tokens::spacing().values[3];
    p.itemPaddingX = sizes[1];
    p.itemPaddingY = sizes[2];
    return s;
}

InlineComboBoxStyle inlineComboBox()
{
    const auto& palette = tokens::colors();
    const auto& chip = tokens::chip();
    const auto& input = tokens::input();
    const auto& sizes = tokens::sizes().values;
    InlineComboBoxStyle s;
    s.valueFont = fonts::interFont (2, 13.0f);
    s.labelFont = captionFont();
    s.justification = juce::Justification::centred;
    s.labelColour = palette.textSecondary;
    s.valueColour = palette.accent;
    s.labelGap = 2;
    s.hoverBackgroundColour = chip.background;
    s.hoverBackgroundAlpha = chip.backgroundAlpha;
    s.hoverBorderColour = chip.border;
    s.hoverBorderAlpha = chip.borderAlpha;
    s.hoverBorderWidth = chip.borderWidth;
    s.cornerRadius = chip.cornerRadius;
    s.paddingX = sizes[0];
    s.paddingY = sizes[4];

    auto& p = s.popup;
    // The popup reuses the value font, so list items match the text shown in the box.
    p.font = s.valueFont;
    p.backgroundColour = palette.surfaceSunken;
    p.borderColour = input.border;
    p.textColour = palette.textPrimary;
    p.highlightedTextColour = palette.textAccent;
    p.pressedTextColour = chip.text;
    p.disabledTextColour = palette.textDisabled;
    p.highlightedBackgroundColour = input.background.withAlpha (chip.backgroundAlpha);
    // 1.5 times the chip alpha, capped at 1: 0.4 gives 0.6 and 0.8 gives 1.0.
    p.pressedBackgroundColour = input.background.withAlpha (std::min (1.5f * chip.backgroundAlpha, 1.0f));
    p.cornerRadius = chip.cornerRadius;
    p.itemPaddingX = chip.height;
    p.itemPaddingY = chip.paddingX;
    return s;
}

NumberBoxStyle numberBox()
{
    const auto& palette = tokens::colors();
    const auto& sizes = tokens::sizes().values;
    NumberBoxStyle s;
    s.valueFont = fonts::monoFont (15.0f);
    s.labelFont = captionFont();
    s.justification = juce::Justification::centred;
    s.labelColour = palette.textSecondary;
    s.valueColour = palette.accent;
    s.editTextColour = palette.textBright;
    s.labelGap = 2;
    // At rest the box has no fill or border. Hover, drag and edit each add their own colour and
    // alpha, with drag stronger than hover (0.5 against 0.3).
    s.backgroundColour = juce::Colours::transparentBlack;
    s.backgroundAlpha = 0.0f;
    s.hoverBackgroundColour = palette.surfaceHover;
    s.hoverBackgroundAlpha = 0.3f;
    s.dragBackgroundColour = palette.surfaceHover;
    s.dragBackgroundAlpha = 0.5f;
    s.editBackgroundColour = palette.surfaceRaised;
    s.editBackgroundAlpha = 0.8f;
    s.borderColour = juce::Colours::transparentBlack;
    s.borderAlpha = 0.0f;
    s.hoverBorderColour = palette.border;
    s.hoverBorderAlpha = 0.6f;
    s.editBorderColour = palette.accent;
    s.editBorderAlpha = 0.8f;
    s.borderWidth = 1.0f;
    s.cornerRadius = 4.0f;
    s.paddingX = sizes[4];
    s.paddingY = sizes[4];
    s.dragSensitivity = 4.0f;
    s.unitSuffix = {};
    return s;
}

ErrorOverlayStyle errorOverlay()
{
    const auto& palette = tokens::colors();
    ErrorOverlayStyle s;
    s.backdropColour = palette.background;
    s.boxColour = palette.surface;
    s.boxBorderColour = palette.border;
    s.cornerRadius = tokens::spacing().values[7];
    s.borderWidth = tokens::strokes().values[1];
    // The box is at most 420 px wide with 24 px padding; corner radius, stroke and title gap come
    // from the spacing, stroke and size tables.
    s.maxBoxWidth = 420;
    s.boxPadding = 24;
    s.titleGap = tokens::sizes().values[7];
    s.titleColour = palette.textPrimary;
    s.titleFont = tokens::resolveTextStyle (tokens::titleText).font;
    s.messageColour = palette.textSecondary;
    s.messageFont = tokens::resolveTextStyle (tokens::captionText).font;
    return s;
}

InlineToggleButtonStyle inlineToggleButton()
{
    const auto& palette = tokens::colors();
    const auto& chip = tokens::chip();
    InlineToggleButtonStyle s;
    s.labelColour = palette.textSecondary;
    s.indicatorColour = palette.textDisabled;
    s.indicatorOnColour = palette.accent;
    // The ring takes the indicator's off and on colours at 72 % opacity.
    s.ringColour = palette.textDisabled.withAlpha (0.72f);
    s.ringOnColour = palette.accent.withAlpha (0.72f);
    s.indicatorSize = 10.0f;
    s.ringWidth = tokens::strokes().values[1];
    s.ringGap = (float) tokens::sizes().values[4];
    s.labelGap = 2;
    // Both backgrounds are transparent, so only the indicator and ring show the state; the chip
    // colours appear on hover alone.
    s.backgroundColour = juce::Colours::transparentBlack;
    s.backgroundOnColour = juce::Colours::transparentBlack;
    s.hoverColour = chip.background;
    s.hoverAlpha = chip.backgroundAlpha;
    s.hoverBorderColour = chip.border;
    s.hoverBorderAlpha = chip.borderAlpha;
    s.hoverBorderWidth = chip.borderWidth;
    s.labelFont = captionFont();
    // Same size tokens for padding and the same chip corner radius as inlineComboBox, so toggles
    // and combo boxes side by side get matching insets.
    s.paddingX = tokens::sizes().values[0];
    s.paddingY = tokens::sizes().values[4];
    s.cornerRadius = chip.cornerRadius;
    return s;
}
} // namespace ui_core::styles
