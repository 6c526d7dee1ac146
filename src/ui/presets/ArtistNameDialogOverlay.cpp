#include "ui/presets/ArtistNameDialogOverlay.h"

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
    const bool sized = dialog.getWidth() > 0 && dialog.getHeight() > 0;
    dialog.setBounds (getLocalBounds().withSizeKeepingCentre (sized ? dialog.getWidth() : fallbackWidth,
                                                              sized ? dialog.getHeight() : fallbackHeight));
}

void ArtistNameDialogOverlay::mouseDown (const juce::MouseEvent&)
{
    if (dialog.onSkip)
        dialog.onSkip();
}
} // namespace Gui
