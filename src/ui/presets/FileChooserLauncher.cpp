#include "ui/presets/FileChooserLauncher.h"

namespace Gui
{
void NativeFileChooserLauncher::launch (const FileChooserRequest& request,
                                        std::function<void (const juce::File&)> onChosen)
{
    // A chooser that has answered is replaced here, never inside its own callback.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.initialLocation,
                                                   request.filePatterns, true, false, nullptr);
    open = true;
    chooser->launchAsync (request.flags,
                          [this, onChosen = std::move (onChosen)] (const juce::FileChooser& answered)
                          {
                              open = false;
                              onChosen (answered.getResult());
                          });
}
} // namespace Gui
