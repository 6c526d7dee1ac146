#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Gui
{
// The browser rows' icons as the rows draw them: borrowed, any of them may be null (an icon that
// did not parse), in which case the row draws nothing in its place.
struct BrowserRowIconRefs
{
    const juce::Drawable* pencil = nullptr;
    const juce::Drawable* bin = nullptr;
    const juce::Drawable* pencilHover = nullptr;
    const juce::Drawable* binHover = nullptr;
    const juce::Drawable* download = nullptr;
    const juce::Drawable* downloadHover = nullptr;
    const juce::Drawable* upload = nullptr;
    const juce::Drawable* uploadHover = nullptr;
};

// The four row actions' line icons (edit, delete, download, publish), each in the resting tint and
// in the hover tint. Parsing and tinting happen here, once per theme, so painting never does either.
struct BrowserRowIcons
{
    std::unique_ptr<juce::Drawable> pencil;
    std::unique_ptr<juce::Drawable> bin;
    std::unique_ptr<juce::Drawable> pencilHover;
    std::unique_ptr<juce::Drawable> binHover;
    std::unique_ptr<juce::Drawable> download;
    std::unique_ptr<juce::Drawable> downloadHover;
    std::unique_ptr<juce::Drawable> upload;
    std::unique_ptr<juce::Drawable> uploadHover;

    // All eight from the embedded icons in the current theme's tints.
    static BrowserRowIcons build();

    BrowserRowIconRefs refs() const;
};
} // namespace Gui
