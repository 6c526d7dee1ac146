/*
 * Shows a rounded panel with a search box on top and a viewport below holding a Content list.
 * Content flattens the source's sections into rows: a header for each titled section that has a
 * match, then its matching tags. It paints and hit-tests those rows by dividing y by rowHeight.
 * The dropdown keeps its own source and gives Content a pointer to it; Content rebuilds its rows
 * in setData, which refresh and searchTextChanged both call. Clicking a tag row toggles it in the
 * source and then calls the enclosing dropdown's onSelectionChanged.
 */
#include "ui/presets/PresetBrowserFilterDropdown.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"

#include <algorithm>

namespace Gui
{
namespace
{
// Palette entries (ramp steps in brackets).
constexpr std::size_t panelEntry = 1;         // N1
constexpr std::size_t panelOutlineEntry = 17; // N2
constexpr std::size_t textEntry = 8;          // N8: tag text, and the hover tint at 0.05
constexpr std::size_t headingEntry = 11;      // N5: headings and the search placeholder
constexpr std::size_t scrollThumbEntry = 18;  // N4
constexpr std::size_t checkedEntry = 45;      // P6
constexpr std::size_t uncheckedEntry = 17;    // N2
constexpr float hoverAlpha = 0.05f;
constexpr float cornerRadius = 6.0f;

constexpr int textInset = 10;
constexpr int boxSize = 12;
constexpr int boxTop = 7;
constexpr int tickInset = 2;
constexpr int boxTextGap = 8;
constexpr int searchTop = 4;
constexpr int searchInsetX = 6;
constexpr int searchHeight = 22;
constexpr int listTop = 30;
constexpr int listBottomGap = 4;

const juce::String noMatchesText ("No matches");
} // namespace

void PresetBrowserFilterDropdown::Content::setData (const TagCheckboxSource* newSource,
                                                    const juce::String& newSearchText)
{
    source = newSource;
    searchText = newSearchText;
    rebuildRows();
    // The width is kept and the height is set to fit every row; sizeContent later sets the width
    // once the viewport's width is known.
    setSize (getWidth(), rowHeight * (int) rows.size());
}

void PresetBrowserFilterDropdown::Content::rebuildRows()
{
    rows.clear();
    if (source == nullptr || !source->getSections)
        return;

    // Worked example: a section "Mood" holding Dark and Bright, with the search "ar", gives a
    // "Mood" header and then "Dark". A search matching nothing gives a single "No matches" row,
    // which as a header cannot be ticked. An empty source gives no rows at all.
    for (const auto& section : source->getSections())
    {
        juce::StringArray matching;
        for (const auto& tag : section.tags)
            if (searchText.isEmpty() || tag.containsIgnoreCase (searchText))
                matching.add (tag);
        if (matching.isEmpty())
            continue;
        // An untitled section lists its tags without a header.
        if (section.title.isNotEmpty())
            rows.push_back ({ section.title, true });
        for (const auto& tag : matching)
            rows.push_back ({ tag, false });
    }
    if (rows.empty() && searchText.isNotEmpty())
        rows.push_back ({ noMatchesText, true });
}

void PresetBrowserFilterDropdown::Content::paint (juce::Graphics& g)
{
    if (source == nullptr)
        return;
    const auto& palette = ui_core::tokens::colors();
    g.setFont (ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font);
    const int w = getWidth();
    // The inner width, box and gap shrink on a narrow list. At a width of 20 all three are 0, yet
    // the box is still drawn at 12, with boxX centring it on the empty slot at x = 4.
    const int inner = juce::jmax (0, w - 2 * textInset);
    const int box = juce::jmin (boxSize, inner);
    const int gap = juce::jmin (boxTextGap, inner - box);

    // A catalogue may carry thousands of tags: only the rows the clip region meets are drawn.
    const auto clip = g.getClipBounds();
    const auto first = (size_t) juce::jmax (0, clip.getY() / rowHeight);
    // end is one past the row that holds the clip's last pixel. Worked example: a clip from
    // 2·rowHeight to 5·rowHeight gives first = 2 and end = (5·rowHeight − 1)/rowHeight + 1 = 5, so
    // rows 2 to 4 are drawn.
    const auto end = std::min (rows.size(), (size_t) juce::jmax (0, (clip.getBottom() - 1) / rowHeight + 1));
    for (auto i = first; i < end; ++i)
    {
        const auto& row = rows[i];
        const int top = rowHeight * (int) i;
        if (row.isHeader)
        {
            g.setColour (palette[headingEntry]);
            g.drawText (ui_core::textThatCanShow (row.text, inner), textInset, top, inner, rowHeight,
                        juce::Justification::centredLeft, true);
            continue;
        }

        // A source without isChecked shows every box empty.
        const bool checked = source->isChecked && source->isChecked (row.text);
        if (juce::Rectangle<int> (0, top, w, rowHeight).contains (hoverPoint))
        {
            g.setColour (palette[textEntry].withAlpha (hoverAlpha));
            g.fillRect (0, top, w, rowHeight);
        }
        const auto accent = palette[checkedEntry];
        const float boxX = (float) textInset + (float) (box - boxSize) / 2.0f;
        g.setColour (checked ? accent : palette[uncheckedEntry]);
        g.drawRoundedRectangle (boxX, (float) (top + boxTop), (float) boxSize, (float) boxSize, 2.0f, 1.0f);
        if (checked)
        {
            g.setColour (accent);
            g.fillRoundedRectangle (boxX + (float) tickInset, (float) (top + boxTop + tickInset),
                                    (float) (boxSize - 2 * tickInset), (float) (boxSize - 2 * tickInset),
                                    1.0f);
        }
        g.setColour (palette[textEntry]);
        g.drawText (ui_core::textThatCanShow (row.text, inner - box - gap), textInset + box + gap, top,
                    inner - box - gap, rowHeight, juce::Justification::centredLeft, true);
    }
}

int PresetBrowserFilterDropdown::Content::rowAt (juce::Point<int> point) const
{
    // Returns -1 left or right of the list and above or below its last row; header rows count as
    // rows.
    if (point.x < 0 || point.x >= getWidth() || point.y < 0 || point.y / rowHeight >= (int) rows.size())
        return -1;
    return point.y / rowHeight;
}

void PresetBrowserFilterDropdown::Content::moveHoverTo (juce::Point<int> point)
{
    const auto before = rowAt (hoverPoint);
    const auto after = rowAt (point);
    hoverPoint = point;
    // The tint follows the row, not the pointer: only the rows it leaves and enters change.
    if (before == after)
        return;
    for (const auto row : { before, after })
        if (row >= 0)
            repaint (0, row * rowHeight, getWidth(), rowHeight);
}

void PresetBrowserFilterDropdown::Content::mouseMove (const juce::MouseEvent& e)
{
    moveHoverTo (e.getPosition());
}

void PresetBrowserFilterDropdown::Content::mouseExit (const juce::MouseEvent&)
{
    // (-1, -1) maps to no row, so the tint leaves the list.
    moveHoverTo ({ -1, -1 });
}

void PresetBrowserFilterDropdown::Content::mouseDown (const juce::MouseEvent& e)
{
    if (source == nullptr || e.y < 0)
        return;
    const auto index = (size_t) (e.y / rowHeight);
    // Header rows, including "No matches", cannot be toggled.
    if (index >= rows.size() || rows[index].isHeader || !source->toggle)
        return;

    source->toggle (rows[index].text);
    repaint();
    // Content sits in the viewport inside the dropdown, so the search walks up to reach it. The
    // button's handler then rebuilds and re-places the list.
    if (auto* dropdown = findParentComponentOfClass<PresetBrowserFilterDropdown>())
        if (dropdown->onSelectionChanged)
            dropdown->onSelectionChanged();
}

PresetBrowserFilterDropdown::PresetBrowserFilterDropdown (TagCheckboxSource sourceToUse)
    : source (std::move (sourceToUse))
    , searchBox (std::make_unique<ui_core::TextEditor> ("tagSearch"))
{
    const auto& palette = ui_core::tokens::colors();
    searchBox->setStyle (ui_core::styles::textEditor());
    searchBox->setTextToShowWhenEmpty ("Search tags...", palette[headingEntry]);
    searchBox->onTextChange = [this] { searchTextChanged(); };
    // Escape clears the search first; only a second Escape, on an empty box, dismisses the
    // dropdown.
    searchBox->onEscape = [this]
    {
        if (searchBox->getText().isNotEmpty())
            searchBox->setText ({}, true);
        else if (onDismissed)
            onDismissed();
    };
    addAndMakeVisible (*searchBox);

    // content is a member, so the viewport is told not to delete it. The destructor detaches it so
    // the viewport no longer holds it while members are torn down.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, palette[scrollThumbEntry]);
    addAndMakeVisible (viewport);
}

PresetBrowserFilterDropdown::~PresetBrowserFilterDropdown()
{
    viewport.setViewedComponent (nullptr, false);
}

void PresetBrowserFilterDropdown::searchTextChanged()
{
    // Trimmed, so "  dark " searches for "dark".
    searchText = searchBox->getText().trim();
    content.setData (&source, searchText);
    sizeContent();
    content.repaint();
}

void PresetBrowserFilterDropdown::refresh()
{
    // Keeps the current search, so reloading while a search is typed still shows only matching
    // rows.
    content.setData (&source, searchText);
    sizeContent();
    content.repaint();
}

void PresetBrowserFilterDropdown::clearSearch()
{
    searchText.clear();
    searchBox->setText ({}, false);
}

void PresetBrowserFilterDropdown::sizeContent()
{
    // The width leaves room for the scroll bar so rows never run under it.
    content.setBounds (content.getX(), content.getY(), viewport.getWidth() - viewport.getScrollBarThickness(),
                       rowHeight * (int) content.getRows().size());
}

void PresetBrowserFilterDropdown::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    searchBox->setBounds (searchInsetX, searchTop, juce::jmax (0, w - 2 * searchInsetX),
                          juce::jmin (searchHeight, juce::jmax (0, h - 2 * searchTop)));
    // The list starts at 30 and leaves 4 below it, which together make the 34 the button adds as
    // dropdownChrome, so a wanted height fits its rows exactly.
    viewport.setBounds (0, listTop, w, juce::jmax (0, h - listTop - listBottomGap));
    sizeContent();
}

void PresetBrowserFilterDropdown::paint (juce::Graphics& g)
{
    const auto& palette = ui_core::tokens::colors();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (palette[panelEntry]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius);
    g.setColour (palette[panelOutlineEntry]);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f),
                            cornerRadius, 1.0f);
}
} // namespace Gui
