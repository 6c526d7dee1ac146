#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace test_support
{
// One row of a value card's typing table: the text typed into a field, what the card reports when
// Return commits it (nullptr: nothing, the text was rejected or unchanged) and what the field shows
// afterwards.
struct CardFieldEntry
{
    const char* typed;
    const char* event;
    const char* shown;
};

// Types the row's text into `field`, presses Return and checks the card's reports (`events`, the
// fixture's record, cleared by the caller before opening): the commit if any, then "closed"; the
// field's text and that the card closed.
template <typename Card>
void expectReturnCommits (Card& card, juce::TextEditor& field, const CardFieldEntry& row,
                          const std::vector<juce::String>& events)
{
    field.setText (row.typed, false);
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    std::vector<juce::String> expected;
    if (row.event != nullptr)
        expected.push_back (row.event);
    expected.push_back ("closed");
    EXPECT_EQ (events, expected);
    EXPECT_EQ (field.getText(), row.shown);
    EXPECT_FALSE (card.isOpen());
}
} // namespace test_support
