#pragma once

// The oversampling factor the user locked as the default for new instances and initialised
// presets. It lives in the per-user preferences file, shared by every instance, so it is read from
// the file each time and written through at once.
namespace kxd::editor_preferences
{
// Stores the flag and the factor index (clamped to the processor's range) and saves the file at
// once. A file that cannot be written leaves the stored lock as it was; nothing is reported.
void saveOversamplingLockPreference (bool locked, int index);
} // namespace kxd::editor_preferences
