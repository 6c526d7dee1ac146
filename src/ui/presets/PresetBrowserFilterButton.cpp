/*
 * Paints a label with the number of checked tags, taken from the source, and uses accent colours
 * while that number is above zero. A press toggles a dropdown the button owns. Opening clears the
 * search, rebuilds the rows, sizes and places the dropdown in the button's parent, and binds its
 * callbacks. Closing removes it from whichever parent holds it. A tick in the dropdown re-sizes
 * it, repaints the count and then calls onFilterChanged.
 */
#include "ui/presets/PresetBrowserFilterButton.h"

#include "ui/kit/ColorTokens.h"
#include "ui/presets/BrowserButtonLook.h"

namespace Gui
{
namespace
{
// While a filter is active the button takes the accent: P6, and P7 for the hovered text.
constexpr std::size_t activeEntry = 45;
constexpr std::size_t activeHoveredTextEntry = 46;
constexpr float activeFillAlpha = 0.15f;
constexpr float activeHoveredFillAlpha = 0.25f;
constexpr float activeOutlineAlpha = 0.4f;
constexpr float activeHoveredOutlineAlpha = 0.6f;

constexpr int dropdownGap = 4;
constexpr int dropdownChrome = 34; // the search box above the rows and the margin below them
constexpr int dropdownMinHeight = 80;
constexpr int dropdownMaxHeight = 300;

// Hovering raises the fill alpha from 0.15 to 0.25 and the outline alpha from 0.4 to 0.6, and
// swaps the text to the hovered entry. The values are in the order fill, outline, text, as paint
// reads them.
BrowserButtonColours activeColours (bool hovered)
{
    const auto& palette = ui_core::tokens::colors();
    const auto accent = palette[activeEntry];
    return { accent.withAlpha (hovered ? activeHoveredFillAlpha : activeFillAlpha),
             accent.withAlpha (hovered ? activeHoveredOutlineAlpha : activeOutlineAlpha),
             hovered ? palette[activeHoveredTextEntry] : accent };
}
} // namespace

PresetBrowserFilterButton::PresetBrowserFilterButton (TagCheckboxSource sourceToUse, juce::String labelText)
    : source (std::move (sourceToUse))
    , label (std::move (labelText))
    , dropdown (std::make_unique<PresetBrowserFilterDropdown> (source))
{
    setInterceptsMouseClicks (true, true);
}

PresetBrowserFilterButton::~PresetBrowserFilterButton() = default;

int PresetBrowserFilterButton::checkedCount() const
{
    // A source without a count counts as 0, so the button keeps its resting colours and plain
    // label.
    return source.getCheckedCount ? source.getCheckedCount() : 0;
}

juce::String PresetBrowserFilterButton::getButtonText() const
{
    // For example, "Tags" with two checked tags reads "Tags (2)".
    const auto n = checkedCount();
    return n > 0 ? label + " (" + juce::String (n) + ")" : label;
}

void PresetBrowserFilterButton::toggleDropdown()
{
    if (dropdownOpen)
    {
        closeDropdown();
        return;
    }
    auto* parent = getParentComponent();
    // dropdownOpen stays false, so a later press tries to open again.
    if (parent == nullptr)
        return;

    // The search is cleared before the rebuild so every tag shows. The dropdown is placed after
    // the rebuild because its height follows the row count.
    dropdown->clearSearch();
    dropdown->refresh();
    positionDropdown();

    // Bound again on each open. Both callbacks capture this, which is safe because the button owns
    // the dropdown.
    dropdown->onSelectionChanged = [this]
    {
        dropdown->refresh();
        positionDropdown();
        repaint();
        if (onFilterChanged)
            onFilterChanged();
    };
    dropdown->onDismissed = [this]
    {
        closeDropdown();
        repaint();
    };

    dropdown->setVisible (true);
    parent->addChildComponent (*dropdown);
    dropdown->toFront (false);
    dropdown->getSearchBox().grabKeyboardFocus();
    dropdownOpen = true;
}

void PresetBrowserFilterButton::closeDropdown()
{
    if (!dropdownOpen)
        return;
    // From wherever it is: the button may have moved to another parent since it opened.
    if (auto* holder = dropdown->getParentComponent())
        holder->removeChildComponent (dropdown.get());
    dropdownOpen = false;
}

void PresetBrowserFilterButton::positionDropdown()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    // Height worked example: with only 60 pixels available and 200 wanted, the height is jmax(80,
    // 60) = 80, so the dropdown can reach past the parent's bottom. x is the button's right edge
    // minus 136, which can be negative near the parent's left edge.
    const auto button = getBoundsInParent();
    const int rows = (int) dropdown->getContent().getRows().size();
    const int top = button.getBottom() + dropdownGap;
    const int available = parent->getHeight() - top - dropdownGap;
    const int wanted =
        juce::jmin (PresetBrowserFilterDropdown::rowHeight * rows + dropdownChrome, dropdownMaxHeight);
    const int height = juce::jmax (dropdownMinHeight, juce::jmin (available, wanted));
    dropdown->setBounds (button.getRight() - dropdownWidth, top, dropdownWidth, height);
}

void PresetBrowserFilterButton::paint (juce::Graphics& g)
{
    const bool hovered = isMouseOver (false);
    const auto colours = checkedCount() > 0 ? activeColours (hovered) : restingBrowserButtonColours (hovered);
    paintBrowserButtonFrame (g, getLocalBounds(), colours.fill, colours.outline);
    g.setColour (colours.text);
    g.setFont (browserButtonFont());
    g.drawText (getButtonText(), browserButtonCaptionArea (getLocalBounds()), juce::Justification::centred,
                true);
}

void PresetBrowserFilterButton::mouseDown (const juce::MouseEvent&)
{
    toggleDropdown();
}

void PresetBrowserFilterButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void PresetBrowserFilterButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}
} // namespace Gui
