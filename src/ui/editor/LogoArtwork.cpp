/*
 * Holds the logo's six layers as SVG documents, each one black shape on the same 6.35-unit square,
 * and returns them as a fixed array in drawing order.
 */
#include "ui/editor/LogoArtwork.h"

namespace kxd::logo
{
namespace
{
// Wraps one shape in the shared svg element, so every layer has the same size and view box and
// lines up with the others.
#define KXD_LOGO_SVG(body)                                                                                   \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6.35\" height=\"6.35\" viewBox=\"0 0 6.35 "           \
    "6.35\">" body "</svg>"

constexpr const char* outerDisc = KXD_LOGO_SVG (R"(<circle cx="3.175" cy="3.175" r="3.0" fill="#000000"/>)");
constexpr const char* ring = KXD_LOGO_SVG (
    R"(<path fill="#000000" fill-rule="evenodd" d="M3.175 0.45 A2.725 2.725 0 1 1 3.174 0.45 Z M3.175 0.75 A2.425 2.425 0 1 0 3.176 0.75 Z"/>)");
constexpr const char* face = KXD_LOGO_SVG (R"(<circle cx="3.175" cy="3.175" r="2.3" fill="#000000"/>)");
constexpr const char* letter = KXD_LOGO_SVG (
    R"(<path fill="#000000" d="M2.05 1.55 H2.6 V2.95 L3.85 1.55 H4.5 L3.25 2.95 L4.55 4.8 H3.9 L2.9 3.35 L2.6 3.68 V4.8 H2.05 Z"/>)");
constexpr const char* cut =
    KXD_LOGO_SVG (R"(<rect x="1.9" y="3.0" width="2.8" height="0.16" fill="#000000"/>)");
constexpr const char* wave = KXD_LOGO_SVG (
    R"(<path fill="none" stroke="#000000" stroke-width="0.22" stroke-linecap="round" d="M1.55 5.15 Q2.0 4.75 2.45 5.15 T3.35 5.15 T4.25 5.15 T4.8 5.05"/>)");

#undef KXD_LOGO_SVG

// This is the bottom-first drawing order the header lists.
const std::array<const char*, 6> layers { outerDisc, ring, face, letter, cut, wave };
} // namespace

const std::array<const char*, 6>& layerSvgs()
{
    return layers;
}
} // namespace kxd::logo
