#pragma once

#include "ui/kit/TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace ui_components
{
// Typing exact numbers for a dial: its value and the depths of its two modulator slots. The card
// covers its parent, dims it, and shows a 220 x 168 card next to the dial with a title, a close box
// and three fields. The opener supplies how the value is formatted and parsed; depths are limited
// to [-1, 1]. Typed numbers reach the owner only through the callbacks.
class DialValueEditCard : public juce::Component
{
public:
    struct ValueDefinition
    {
        double value = 0.0;
        std::function<juce::String (double)> formatter;                    // empty: three decimals
        std::function<std::optional<double> (const juce::String&)> parser; // empty: the value is read-only
    };

    struct SlotInfo
    {
        bool assigned = false; // the slot's modulator is in use
        double depth = 0.0;
    };

    enum Field
    {
        valueField = 0,
        slot1Field = 1,
        slot2Field = 2
    };

    DialValueEditCard();
    ~DialValueEditCard() override;

    // Fills the fields, covers the parent, places the card by the dial (in this component's
    // coordinates) and gives the value field the keyboard focus with its text selected.
    void open (juce::Rectangle<int> dialBounds, const juce::String& title,
               const ValueDefinition& valueDefinition, const SlotInfo& slot1, const SlotInfo& slot2);
    // Hides the card; the focused field commits as it loses the focus, before onClosed runs.
    void close();
    bool isOpen() const noexcept { return opened; }

    // Commits one field's text; does nothing while the card is closed.
    void commitField (int field);
    void commitAllFields();

    ui_core::TextEditor& getField (int field) { return *fields[(size_t) field]; }
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }
    juce::Rectangle<int> getCloseBoxBounds() const noexcept { return closeBounds; }
    double getValue() const noexcept { return definition.value; }
    double getDepth (int slot) const noexcept { return slots[(size_t) slot].depth; }

    // Where the card goes for a dial in a component of the given size.
    static juce::Rectangle<int> cardBoundsFor (juce::Rectangle<int> dialBounds, int width, int height);

    std::function<void (double)> onValueCommitted;
    std::function<void (int, double)> onModDepthCommitted; // slot 0 or 1, the new depth
    std::function<void()> onClosed;

    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void layout();
    void showField (int field, const juce::String& text);
    juce::String valueText() const;
    static bool countsAsNumber (const juce::String& trimmed);

    ValueDefinition definition;
    std::array<SlotInfo, 2> slots;
    juce::Rectangle<int> dialBounds;
    juce::String title;
    bool opened = false;
    juce::Rectangle<int> cardBounds, closeBounds;
    std::array<std::unique_ptr<ui_core::TextEditor>, 3> fields;
    // What the card itself last put into each field: a field whose text is still that has nothing to
    // commit, so a focus change never rewrites a value with its rounded text.
    std::array<juce::String, 3> shownTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialValueEditCard)
};
} // namespace ui_components
