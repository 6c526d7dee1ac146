/*
 * Implements the IR chooser component. Its three child buttons forward clicks to the owner's
 * optional callbacks, and setImpulseResponseName keeps the name button's text in step with the
 * stored name. The file-drag overrides set a highlight flag that paint reads. A drop is handed on
 * only when it passes the same ".wav" test used to accept the drag, plus a check that the file
 * exists.
 */
#include "ui/editor/ir/IRPresetPillbox.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/IconButton.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextButton.h"
#include "ui/presets/PresetBarIcons.h"

#include <algorithm>

namespace KXD::IR
{
namespace
{
const juce::String noImpulseResponseText ("No IR");

int lastSeparatorIndex (const juce::String& path)
{
    // Either slash counts as a separator; lastIndexOfChar gives -1 when none is present, so a bare
    // name is taken whole.
    return std::max (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
}
} // namespace

bool hasWavExtension (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    // The dot must come after the last separator, so "dir.wav/file" has no ".wav" extension.
    return dot > lastSeparatorIndex (path) && path.substring (dot).equalsIgnoreCase (".wav");
}

juce::String displayNameOf (const juce::String& path)
{
    const auto separator = lastSeparatorIndex (path);
    const auto dot = path.lastIndexOfChar ('.');
    // The dot must leave at least one character of name before it: in "/a/x.wav" the result is
    // "x", while in "/a/.wav" the dot opens the name and ".wav" is kept.
    if (dot >= separator + 2)
        return path.substring (separator + 1, dot);
    return path.substring (separator + 1);
}

IRPresetPillbox::IRPresetPillbox()
    : previousButton (Gui::makePreviousPresetButton())
    , nextButton (Gui::makeNextPresetButton())
    , nameButton (std::make_unique<ui_core::TextButton> ("irPillbox"))
{
    previousButton->onClick = [this]
    {
        // Each callback may be unset, so every click checks it first.
        if (onPrevious)
            onPrevious();
    };
    nextButton->onClick = [this]
    {
        if (onNext)
            onNext();
    };
    nameButton->setStyle (ui_core::styles::textButton());
    nameButton->setText (noImpulseResponseText);
    nameButton->setTooltip ("Click to choose an impulse response. Arrows step through all factory IRs.");
    nameButton->onClick = [this]
    {
        if (onClick)
            onClick();
    };
    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nextButton);
    addAndMakeVisible (*nameButton);
}

IRPresetPillbox::~IRPresetPillbox() = default;

void IRPresetPillbox::setImpulseResponseName (const juce::String& name)
{
    impulseResponseName = name;
    nameButton->setText (name.isEmpty() ? noImpulseResponseText : name);
}

void IRPresetPillbox::paint (juce::Graphics& g)
{
    // Nothing is drawn except while an accepted file hovers; then a translucent rounded fill and a
    // stronger outline are drawn.
    if (!isDragOver)
        return;
    // The area is inset by 1 px so the 1.5 px outline is not clipped, and clamped to zero for tiny
    // sizes.
    const auto area =
        juce::Rectangle<int> (1, 1, std::max (0, getWidth() - 2), std::max (0, getHeight() - 2)).toFloat();
    const auto colour = ui_core::tokens::colors()[45];
    g.setColour (colour.withAlpha ((juce::uint8) 38));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 153));
    g.drawRoundedRectangle (area, 4.0f, 1.5f);
}

void IRPresetPillbox::resized()
{
    // There is a 2 px margin, and the arrows are at most 25 px wide and stacked in the left
    // column. For example, a height of 44 gives height 40 and arrowHeight 19, so the next arrow
    // starts at y 23. The name button takes the remaining width after a gap of up to 4 px.
    const auto inner = std::max (0, getWidth() - 4);
    const auto arrow = std::min (inner, 25);
    const auto height = std::min (40, std::max (0, getHeight() - 4));
    const auto arrowHeight = (height - 2) / 2;
    previousButton->setBounds (2, 2, arrow, arrowHeight);
    nextButton->setBounds (2, arrowHeight + 4, arrow, arrowHeight);
    const auto gap = std::min (inner - arrow, 4);
    nameButton->setBounds (arrow + 2 + gap, 2, inner - arrow - gap, height);
}

bool IRPresetPillbox::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one ".wav" file is accepted; several files or any other type are refused.
    return files.size() == 1 && hasWavExtension (files[0]);
}

void IRPresetPillbox::fileDragEnter (const juce::StringArray&, int, int)
{
    isDragOver = true;
    repaint();
}

void IRPresetPillbox::fileDragExit (const juce::StringArray&)
{
    isDragOver = false;
    repaint();
}

void IRPresetPillbox::filesDropped (const juce::StringArray& files, int, int)
{
    // The highlight is cleared before any early return, so it never stays lit after a drop.
    isDragOver = false;
    repaint();
    if (files.isEmpty())
        return;
    const auto& path = files[0];
    // The extension is checked again and the file must exist on disk; a missing path or a
    // directory named ".wav" is dropped silently.
    if (hasWavExtension (path) && path.isNotEmpty() && juce::File (path).existsAsFile() && onFileDropped)
        onFileDropped (juce::File (path));
}
} // namespace KXD::IR
