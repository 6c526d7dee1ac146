#pragma once

#include "ui/kit/TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>

// Pieces the small modal dialogs share.
namespace Gui::dialog_parts
{
// A themed text button added visible to `parent`, its caption also its tooltip.
std::unique_ptr<ui_core::TextButton> makeButton (juce::Component& parent, const juce::String& name,
                                                 const juce::String& caption);

// The card every dialog is drawn on: a rounded fill in the surface colour with a thin outline.
void paintCard (juce::Graphics& g, juce::Rectangle<float> bounds);

// Centres `dialog` in `area` with its own size, or with the fallback size while it has none.
void centreDialog (juce::Component& dialog, juce::Rectangle<int> area, int fallbackWidth, int fallbackHeight);

// The dialogs' title (19.26 px) and caption (14.98 px) fonts in the theme's text styles.
juce::Font titleFont();
juce::Font captionFont();

// The height of the text's glyphs laid out on one line, rounded up.
int glyphHeight (const juce::Font& font, const juce::String& text);

// A message laid out top-left, wrapped by word at `width`, with the dialogs' extra line spacing.
juce::TextLayout wrappedText (const juce::String& text, const juce::Font& font, juce::Colour colour,
                              float width);

// Hands out the rows of a dialog's content area from the top, each limited to the height still
// left, so that nothing is drawn below the area however small the dialog gets.
class RowStack
{
public:
    explicit RowStack (juce::Rectangle<int> area)
        : area (area)
    {
    }

    juce::Rectangle<int> take (int height) { return area.removeFromTop (std::max (height, 0)); }

private:
    juce::Rectangle<int> area;
};
} // namespace Gui::dialog_parts
