#include "ui/presets/ArtistNameDialogOverlay.h"

#include "ui/presets/DialogParts.h"

namespace Gui
{
namespace
{
// The size a dialog without one is centred with.
constexpr int fallbackWidth = 340;
constexpr int fallbackHeight = 200;
} // namespace

ArtistNameDialogOverlay::ArtistNameDialogOverlay()
{
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (dialog);
}

void ArtistNameDialogOverlay::resized()
{
    dialog_parts::centreDialog (dialog, getLocalBounds(), fallbackWidth, fallbackHeight);
}

void ArtistNameDialogOverlay::mouseDown (const juce::MouseEvent&)
{
    if (dialog.onSkip)
        dialog.onSkip();
}
} // namespace Gui
