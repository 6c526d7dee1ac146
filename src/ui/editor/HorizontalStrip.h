#pragma once

#include "ui/editor/HorizontalStripStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ui_panels
{
// A row of components in a left, a centre and a right section. Items form groups (an item that
// starts a group, and the items after it); groups in one section are divided by separator lines.
// When the three sections do not fit side by side, every group is laid out as one centred run.
// The strip owns its items.
class HorizontalStrip : public juce::Component
{
public:
    enum class Section : std::uint8_t
    {
        Left = 0,
        Centre = 1,
        Right = 2
    };

    struct Item
    {
        juce::Component* component = nullptr;
        bool flexible = false;           // takes an equal share of the width its section has left
        bool startsGroup = false;        // opens a new group (the first visible item always does)
        Section section = Section::Left; // read from the item that opens a group
        bool joinPrevious = false;       // no gap between this item and the one before it in its group
    };

    HorizontalStrip();
    ~HorizontalStrip() override;

    // Takes ownership, shows the component and lays the strip out. The component is never null.
    void addItem (std::unique_ptr<juce::Component> component, bool flexible, bool startsGroup,
                  Section section, bool joinPrevious);

    // An equal style changes nothing; another one is taken, laid out and repainted.
    void setStyle (const HorizontalStripStyle& newStyle);
    const HorizontalStripStyle& getStyle() const noexcept { return style; }

    // Moves the centre section right (or left, when negative) of its centred place.
    void setCentreOffset (int offset);
    int getCentreOffset() const noexcept { return centreOffset; }

    const std::vector<Item>& getItems() const noexcept { return items; }
    // The x positions of the separator lines of the last layout.
    const std::vector<float>& getSeparatorPositions() const noexcept { return separatorPositions; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Group
    {
        Section section = Section::Left;
        std::vector<const Item*> members;
        int fixedWidth = 0;
        int flexCount = 0;
    };
    using GroupList = std::vector<const Group*>;

    int listWidth (const GroupList& list, int available) const;
    int listGaps (const GroupList& list) const;
    void placeList (const GroupList& list, int x, int available);

    HorizontalStripStyle style;
    std::vector<Item> items;
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<float> separatorPositions;
    int centreOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalStrip)
};

// A new strip with the default style, no items and the size 600 x 40.
std::unique_ptr<HorizontalStrip> makeHorizontalStrip();
} // namespace ui_panels
