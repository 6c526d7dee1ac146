#pragma once

#include "ui/presets/TagCheckboxSource.h"

namespace Service
{
class PresetBrowserController;
}

namespace Gui
{
// The tag filter of a preset browser: "Full Patch" and "Transfer Function" stand for the query's
// type filter (exact text), every other tag for an entry of its tag filter. The source holds a
// reference to the controller, which must outlive it.
TagCheckboxSource makeControllerFilterSource (Service::PresetBrowserController& controller);

// "Type" (full-patch browser only), then the tags of the local items matching the query's text and
// folder grouped into "Lane Config" and "Sound Character", most frequent first. Tags of the query
// stay listed with no item carrying them, so that they can still be unticked.
std::vector<TagCheckboxSource::Section>
buildFilterSections (const Service::PresetBrowserController& controller);
} // namespace Gui
