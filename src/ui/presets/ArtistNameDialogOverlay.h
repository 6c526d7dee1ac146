#pragma once

#include "ui/presets/ArtistNameDialog.h"

namespace Gui
{
// A transparent layer over the whole editor that holds the artist-name dialog centred and takes
// every click: a press beside the dialog counts as Skip.
class ArtistNameDialogOverlay : public juce::Component
{
public:
    ArtistNameDialogOverlay();

    ArtistNameDialog& getDialog() noexcept { return dialog; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    ArtistNameDialog dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtistNameDialogOverlay)
};
} // namespace Gui
