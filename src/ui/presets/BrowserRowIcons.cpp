#include "ui/presets/BrowserRowIcons.h"

#include "ui/kit/ColorTokens.h"
#include "ui/kit/SvgIcon.h"

#include <BinaryData.h>

namespace Gui
{
namespace
{
// Palette entries: neutral step 5 at rest, primary step 6 under the mouse.
constexpr std::size_t restingTintEntry = 11;
constexpr std::size_t hoverTintEntry = 54;
// Icons drawn in this slate grey are tinted like the black ones.
const juce::Colour slateStroke { 0xff607d8b };

// An embedded icon drawn with a hairline; null when it does not parse. The embedded set strokes at
// 2 units for 24-unit toolbar icons; at 16 px in a 32-px row that reads heavy next to the text.
std::unique_ptr<juce::Drawable> parseHairline (const char* data, int size)
{
    const auto text =
        juce::String::fromUTF8 (data, size).replace ("stroke-width=\"2\"", "stroke-width=\"1\"");
    return ui_core::icons::parseSvg (text.toRawUTF8());
}

std::unique_ptr<juce::Drawable> tinted (const juce::Drawable* icon, juce::Colour tint)
{
    auto copy = ui_core::icons::tinted (icon, tint);
    if (copy != nullptr)
        copy->replaceColour (slateStroke, tint);
    return copy;
}
} // namespace

BrowserRowIcons BrowserRowIcons::build()
{
    const auto& palette = ui_core::tokens::colors();
    const auto resting = palette[restingTintEntry];
    const auto hover = palette[hoverTintEntry];
    const auto pencil = parseHairline (BinaryData::pencil_svg, BinaryData::pencil_svgSize);
    const auto bin = parseHairline (BinaryData::bin_svg, BinaryData::bin_svgSize);
    const auto download = parseHairline (BinaryData::download_svg, BinaryData::download_svgSize);
    const auto upload = parseHairline (BinaryData::upload_svg, BinaryData::upload_svgSize);

    BrowserRowIcons icons;
    icons.pencil = tinted (pencil.get(), resting);
    icons.bin = tinted (bin.get(), resting);
    icons.pencilHover = tinted (pencil.get(), hover);
    icons.binHover = tinted (bin.get(), hover);
    icons.download = tinted (download.get(), resting);
    icons.downloadHover = tinted (download.get(), hover);
    icons.upload = tinted (upload.get(), resting);
    icons.uploadHover = tinted (upload.get(), hover);
    return icons;
}

BrowserRowIconRefs BrowserRowIcons::refs() const
{
    return { pencil.get(),   bin.get(),           pencilHover.get(), binHover.get(),
             download.get(), downloadHover.get(), upload.get(),      uploadHover.get() };
}
} // namespace Gui
