/*
 * Lays out owned child components in a padded row split into left, centre and right sections.
 * resized groups the visible items, measures each section with flexible items sharing what fixed
 * widths and gaps leave, then places left flush left, right flush right and centre between them,
 * shifted by centreOffset but kept within its space. When the sections do not fit together, all
 * groups are packed as one centred run instead. Separator positions gathered during layout are
 * drawn by paint over a rounded, shadowed, bordered background.
 */
#include "ui/editor/HorizontalStrip.h"

#include "ui/kit/CachedDropShadow.h"

#include <algorithm>

namespace ui_panels
{
namespace
{
// An item with no width of its own yet still takes room, so that it can be seen and sized later.
constexpr int widthOfUnsizedItem = 100;

int itemWidth (const HorizontalStrip::Item& item)
{
    const auto width = item.component->getWidth();
    return width == 0 ? widthOfUnsizedItem : width;
}

juce::Colour withAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}
} // namespace

HorizontalStrip::HorizontalStrip() = default;

HorizontalStrip::~HorizontalStrip() = default;

void HorizontalStrip::addItem (std::unique_ptr<juce::Component> component, bool flexible, bool startsGroup,
                               Section section, bool joinPrevious)
{
    // A null component trips the assertion in debug builds and is ignored otherwise.
    jassert (component != nullptr);
    if (component == nullptr)
        return;
    addAndMakeVisible (*component);
    // items keeps raw pointers for layout while owned keeps each component alive for the strip's
    // lifetime.
    items.push_back ({ component.get(), flexible, startsGroup, section, joinPrevious });
    owned.push_back (std::move (component));
    resized();
}

void HorizontalStrip::setStyle (const HorizontalStripStyle& newStyle)
{
    // An equal style skips both relayout and repaint.
    if (newStyle == style)
        return;
    style = newStyle;
    resized();
    repaint();
}

void HorizontalStrip::setCentreOffset (int offset)
{
    if (offset == centreOffset)
        return;
    centreOffset = offset;
    resized();
}

int HorizontalStrip::listGaps (const GroupList& list) const
{
    if (list.empty())
        return 0;
    // One gap between groups plus one before each member not joined to its predecessor; e.g.
    // groups [a, b] and [c, d joined] give 1 + 1 = 2 gaps.
    auto gaps = static_cast<int> (list.size() - 1) * style.gap;
    for (const auto* group : list)
        for (size_t i = 1; i < group->members.size(); ++i)
            if (!group->members[i]->joinPrevious)
                gaps += style.gap;
    return gaps;
}

int HorizontalStrip::listWidth (const GroupList& list, int available) const
{
    if (list.empty())
        return 0;
    int fixed = 0;
    int flex = 0;
    for (const auto* group : list)
    {
        fixed += group->fixedWidth;
        flex += group->flexCount;
    }
    const auto gaps = listGaps (list);
    // Every flexible item gets the same floored, non-negative share; e.g. 300 available, 20 of
    // gaps, 100 fixed and 2 flex items give 90 each, so the list may exceed available when fixed
    // widths alone do.
    const auto share = flex > 0 ? std::max (0, (available - gaps - fixed) / flex) : 0;
    return gaps + fixed + flex * share;
}

void HorizontalStrip::placeList (const GroupList& list, int x, int available)
{
    int fixed = 0;
    int flex = 0;
    for (const auto* group : list)
    {
        fixed += group->fixedWidth;
        flex += group->flexCount;
    }
    const auto share = flex > 0 ? std::max (0, (available - listGaps (list) - fixed) / flex) : 0;
    const auto height = std::max (0, getHeight() - 2 * style.paddingY);

    for (size_t g = 0; g < list.size(); ++g)
    {
        // The previous group's last member already added its trailing gap, so this lands in the
        // middle of the gap between groups.
        if (g > 0)
            separatorPositions.push_back ((float) x - (float) style.gap / 2.0f);
        const auto& members = list[g]->members;
        for (size_t i = 0; i < members.size(); ++i)
        {
            const auto& item = *members[i];
            const auto width = item.flexible ? share : itemWidth (item);
            item.component->setBounds (x, style.paddingY, width, height);
            x += width;
            // A joined next item gets no gap; after a group's last member the gap is always added,
            // which becomes the space between groups.
            const auto nextJoins = i + 1 < members.size() && members[i + 1]->joinPrevious;
            if (!nextJoins)
                x += style.gap;
        }
    }
}

void HorizontalStrip::resized()
{
    // Separators are rebuilt on each layout, so paint shows only the current ones; with no items
    // nothing is moved.
    separatorPositions.clear();
    if (items.empty())
        return;

    const auto available = std::max (0, getWidth() - 2 * style.paddingX);

    std::vector<Group> groups;
    for (const auto& item : items)
    {
        if (!item.component->isVisible())
            continue;
        // A group starts at an item flagged startsGroup or at the first visible item, and takes
        // that item's section; later members follow it whatever their own section.
        if (item.startsGroup || groups.empty())
            groups.push_back ({ item.section, {}, 0, 0 });
        auto& group = groups.back();
        group.members.push_back (&item);
        if (item.flexible)
            ++group.flexCount;
        else
            group.fixedWidth += itemWidth (item);
    }

    // groups is complete before pointers into it are taken, so no push_back can invalidate them.
    GroupList left, centre, right, all;
    for (const auto& group : groups)
    {
        all.push_back (&group);
        if (group.section == Section::Left)
            left.push_back (&group);
        else if (group.section == Section::Right)
            right.push_back (&group);
        else
            centre.push_back (&group);
    }

    const auto leftWidth = listWidth (left, available);
    const auto rightWidth = listWidth (right, available);
    const auto centreStart = style.paddingX + (left.empty() ? 0 : leftWidth + style.gap);
    const auto centreEnd = style.paddingX + available - (right.empty() ? 0 : rightWidth + style.gap);
    const auto centreSpace = std::max (0, centreEnd - centreStart);
    // The centre's flexible share is measured within its own space between the sides, not the full
    // width.
    const auto centreWidth = listWidth (centre, centreSpace);

    auto needed = leftWidth + rightWidth + centreWidth;
    if (!left.empty() && (!centre.empty() || !right.empty()))
        needed += style.gap;
    if (!centre.empty() && !right.empty())
        needed += style.gap;

    // The fallback applies only with a left or right section; a centre-only strip keeps centred
    // placement even when too wide, and a run wider than available overhangs both edges equally.
    if (needed > available && !(left.empty() && right.empty()))
    {
        placeList (all, style.paddingX + (available - listWidth (all, available)) / 2, available);
        return;
    }

    placeList (left, style.paddingX, available);
    if (!centre.empty())
    {
        // Centred in its space plus the offset, then clamped; e.g. start 50, end 250, width 100
        // and offset 80 want 180, which becomes 150. The inner max keeps the range valid when the
        // centre is wider than its space.
        const auto wanted = centreStart + centreOffset + (centreSpace - centreWidth) / 2;
        const auto x = juce::jlimit (centreStart, std::max (centreStart, centreEnd - centreWidth), wanted);
        placeList (centre, x, centreSpace);
        if (!(left.empty() && right.empty()))
        {
            const auto halfGap = (float) style.gap / 2.0f;
            separatorPositions.push_back ((float) x - halfGap);
            separatorPositions.push_back ((float) (x + centreWidth) + halfGap);
        }
    }
    placeList (right, style.paddingX + available - rightWidth, available);
}

void HorizontalStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path outline;
    if (style.cornerRadius > 0.0f)
        outline.addRoundedRectangle (bounds, style.cornerRadius);
    else
        outline.addRectangle (bounds);

    if (style.shadowAlpha > 0.0f)
        ui_core::drawCachedDropShadow (g, outline, withAlpha (juce::Colours::black, style.shadowAlpha),
                                       style.shadowRadius, { 0, style.shadowOffsetY },
                                       style.backgroundAlpha >= 1.0f);

    g.setColour (withAlpha (style.backgroundColour, style.backgroundAlpha));
    g.fillPath (outline);

    if (style.borderAlpha > 0.0f)
    {
        g.setColour (withAlpha (style.borderColour, style.borderAlpha));
        g.strokePath (outline, juce::PathStrokeType (style.borderWidth));
    }

    if (style.separatorAlpha > 0.0f && !separatorPositions.empty())
    {
        const auto height = (float) getHeight();
        // The inset fraction is clamped to [0, 0.5] of the height so a line never turns upside
        // down; e.g. height 40 and inset 0.25 leave 10 px at each end.
        const auto inset = height * juce::jlimit (0.0f, 0.5f, style.separatorInset);
        g.setColour (withAlpha (style.separatorColour, style.separatorAlpha));
        for (const auto x : separatorPositions)
            g.drawLine (x, inset, x, height - inset, style.separatorWidth);
    }
}

std::unique_ptr<HorizontalStrip> makeHorizontalStrip()
{
    auto strip = std::make_unique<HorizontalStrip>();
    // The initial 600 x 40 size gives items added before the parent sizes the strip a nonzero area
    // to lay out in.
    strip->setSize (600, 40);
    return strip;
}
} // namespace ui_panels
