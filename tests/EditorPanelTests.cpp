#include "ui/editor/EditorPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The two-row toolbar: tool buttons centred in the header row, option buttons flush right beside
// the tool widget (or centred without one) in the tool row, content below, nothing ever sized
// below zero.
namespace
{
using Rect = juce::Rectangle<int>;

ui_core::ToolbarStyle testStyle()
{
    ui_core::ToolbarStyle style;
    style.headerHeight = 24;
    style.toolRowHeight = 28;
    style.rowGap = 2;
    style.itemSize = 20;
    style.actionButtonSize = 16;
    style.itemGap = 4;
    style.actionButtonGap = 2;
    style.actionMargin = 8;
    style.paddingX = 6;
    return style;
}

// Three tool buttons, three option buttons of which the middle one is hidden, a widget and a content.
struct Toolbar
{
    ui_panels::EditorPanel panel;
    std::vector<std::unique_ptr<juce::Component>> tools, options;
    juce::Component widget, content;

    Toolbar()
    {
        panel.setStyle (testStyle());
        panel.setSize (200, 100);
        juce::Array<juce::Component*> toolList, optionList;
        for (int i = 0; i < 3; ++i)
        {
            toolList.add (tools.emplace_back (std::make_unique<juce::Component>()).get());
            optionList.add (options.emplace_back (std::make_unique<juce::Component>()).get());
        }
        panel.setToolButtons (toolList);
        panel.setOptionButtons (optionList);
        options[1]->setVisible (false);
        panel.resized();
    }
};
} // namespace

TEST (EditorPanel, PlacesToolButtonsOptionButtonsWidgetAndContent)
{
    // Width inside the padding: 188. Tool group 3 x 20 + 2 x 4 = 68, option group 2 x 16 + 2 = 34.
    struct Case
    {
        const char* name;
        bool widget;
        bool options;
        Rect widgetBounds, firstOption, lastOption;
    };
    const Case cases[] = {
        { "widget and options",
          true,
          true,
          { 6, 26, 188 - 34 - 8, 28 },
          { 160, 32, 16, 16 },
          { 178, 32, 16, 16 } },
        { "widget alone", true, false, { 6, 26, 188, 28 }, {}, {} },
        { "options alone, centred", false, true, {}, { 83, 32, 16, 16 }, { 101, 32, 16, 16 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Toolbar t;
        if (!c.options)
            for (auto& option : t.options)
                option->setVisible (false);
        t.panel.setToolWidgetRow (c.widget ? &t.widget : nullptr);
        t.panel.setContent (&t.content);

        EXPECT_EQ (t.tools[0]->getBounds(), Rect (66, 2, 20, 20));
        EXPECT_EQ (t.tools[2]->getBounds(), Rect (114, 2, 20, 20));
        if (c.widget)
        {
            EXPECT_EQ (t.widget.getBounds(), c.widgetBounds);
        }
        if (c.options)
        {
            EXPECT_EQ (t.options[0]->getBounds(), c.firstOption);
            EXPECT_EQ (t.options[2]->getBounds(), c.lastOption);
        }
        EXPECT_EQ (t.content.getBounds(), Rect (6, 54, 188, 46));
    }
}

TEST (EditorPanel, SlotsReplaceTheirComponent)
{
    Toolbar t;
    juce::Component other;
    t.panel.setToolWidgetRow (&t.widget);
    t.panel.setToolWidgetRow (&other);
    EXPECT_EQ (t.widget.getParentComponent(), nullptr);
    EXPECT_EQ (other.getParentComponent(), &t.panel);
    EXPECT_TRUE (other.isVisible());
    t.panel.setContent (&t.content);
    t.panel.setContent (nullptr);
    EXPECT_EQ (t.content.getParentComponent(), nullptr);
    EXPECT_EQ (t.panel.getContent(), nullptr);
}

TEST (EditorPanel, SmallSizesKeepEverythingInside)
{
    for (const auto& size :
         { Rect (0, 0, 0, 0), Rect (0, 0, 10, 10), Rect (0, 0, 40, 30), Rect (0, 0, 300, 20) })
    {
        SCOPED_TRACE (size.toString());
        Toolbar t;
        t.panel.setToolWidgetRow (&t.widget);
        t.panel.setContent (&t.content);
        t.panel.setSize (size.getWidth(), size.getHeight());
        // Everything stays inside the panel (the row starts at the padding, even past a narrower
        // panel's edge).
        for (auto* child : t.panel.getChildren())
        {
            if (!child->isVisible())
                continue; // a hidden option button keeps its last place
            EXPECT_LE (child->getRight(), std::max (size.getWidth(), 6)) << child->getBounds().toString();
            EXPECT_LE (child->getBottom(), size.getHeight()) << child->getBounds().toString();
        }
    }
}
