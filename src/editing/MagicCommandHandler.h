#pragma once

#include <functional>
#include <vector>

namespace transfer_function_editor::Controllers
{
class CurveEditorController;
}

namespace transfer_function_editor::Handlers
{
// One-click transforms of the selected lane from the curve menu. Each rewrites the lane's table,
// makes it a drawn lane and becomes one undo step (none when nothing changed). Without a valid
// selected lane a command does nothing. Message thread only.
class MagicCommandHandler
{
public:
    explicit MagicCommandHandler (Controllers::CurveEditorController& controller);

    void invertVertical();        // "Invert"
    void removeDcInstantaneous(); // subtracts the sample just right of x = 0
    void removeDcSteadyState();   // subtracts the mean
    // Moves the zero crossing nearest the centre to x = 0, stretching each side.
    void shiftToZeroCrossing();
    // The lane takes the whole mix in the current mixer mode at amplitude 1; every other lane is muted.
    void renderMix();

    // Any other rewrite of the selected lane's table, made the same way: one gesture edit named
    // stepName that leaves the lane Drawn.
    void transformSelectedLane (const char* stepName,
                                const std::function<void (std::vector<double>&)>& transform);

private:
    template <typename Transform>
    void runCommand (const char* stepName, Transform&& transform);

    Controllers::CurveEditorController* controller;
};
} // namespace transfer_function_editor::Handlers
