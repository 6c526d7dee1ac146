#pragma once

#include "ui/kit/TextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace transfer_function_editor
{
// A number typed into the card: `valid` is false for text that is no number at all.
struct CardNumber
{
    bool valid = false;
    double value = 0.0;
};

// Reads the trimmed text as the framework does (a leading number, an exponent allowed). The
// framework reads text that is no number as 0, so a 0 counts only when the text looks like one:
// "0", "-", ".0" and "0e5" are zeros, "e" and blanks are not numbers.
CardNumber parseCardNumber (const juce::String& text);

// Typing a lane's base amount and depth exactly. The card covers its parent (the editor's
// top-level component), dims it, and shows a 188 x 104 card by the lane's fader with a "Base" and a
// "Depth" field. Values reach the owner only through the callbacks, limited to [0, 1] and [-1, 1],
// and only when they changed.
class LaneValueEditCard : public juce::Component
{
public:
    LaneValueEditCard();
    ~LaneValueEditCard() override;

    std::function<void (int, double)> onBaseCommitted;  // lane, new base
    std::function<void (int, double)> onDepthCommitted; // lane, new depth
    std::function<void()> onClosed;

    // Fills the fields, covers the parent, places the card by the fader (`anchor`, in this
    // component's coordinates) and focuses the depth field when asked and enabled, else the base
    // field, with its text selected.
    void showFor (int laneIndex, bool focusDepth, juce::Rectangle<int> anchor, const juce::String& title,
                  double baseValue, double depthValue, bool depthEnabled);
    // Hides the card; a focused field commits as it loses the focus, before the lane is forgotten.
    void close();
    // Commits the requested fields' typed text; does nothing while closed.
    void commitFields (bool commitBase, bool commitDepth);

    bool isOpen() const noexcept { return laneIndex >= 0; }
    int getLaneIndex() const noexcept { return laneIndex; }
    double getBaseValue() const noexcept { return baseValue; }
    double getDepthValue() const noexcept { return depthValue; }
    ui_core::TextEditor& getBaseField() { return *baseField; }
    ui_core::TextEditor& getDepthField() { return *depthField; }
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }
    juce::Rectangle<int> getCloseBounds() const noexcept { return closeBounds; }

    // Where the card goes for a fader in a component of the given size: above the fader when
    // there is room, else below it, and 2 px inside the edges.
    static juce::Rectangle<int> cardBoundsFor (juce::Rectangle<int> anchor, int width, int height);

    static constexpr int cardWidth = 188;
    static constexpr int cardHeight = 104;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void layout();
    void commitBase();
    void commitDepth();
    // Writes the value with three decimals and remembers it as the card's own text.
    static void showValue (ui_core::TextEditor& field, juce::String& shownText, double value);

    int laneIndex = -1;
    juce::String title;
    double baseValue = 0.0, depthValue = 0.0;
    bool isDepthEnabled = true;
    juce::Rectangle<int> anchor, cardBounds, closeBounds;
    std::unique_ptr<ui_core::TextEditor> baseField, depthField;
    // What the card itself last put into each field. A field still showing it has nothing to commit,
    // so leaving a field untouched never rewrites the value with its rounded text.
    juce::String shownBase, shownDepth;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneValueEditCard)
};
} // namespace transfer_function_editor
