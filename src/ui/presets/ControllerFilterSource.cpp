/*
 * Builds the check-box source for a preset browser's filter menu from a PresetBrowserController.
 * The two type tags both map onto the query's single typeFilter value, and every other tag maps
 * onto its tag set. Every type change goes through requery, which reruns the online search or
 * reapplies the local filters. The lambdas hold the controller by reference and read its query on
 * each call, so sections and ticks follow its current state.
 */
#include "ui/presets/ControllerFilterSource.h"

#include "services/presets/LocalBrowserSource.h"
#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetTags.h"

namespace Gui
{
namespace
{
// Any other browserKind takes the lane-browser path in toggleType and gets no Type section.
constexpr int fullPatchBrowser = 0;
constexpr int allTypes = 0;
constexpr int fullPatchesOnly = 1;
constexpr int transferFunctionsOnly = 2;

// Which refresh runs depends only on onlineMode at the moment of the change.
void requery (Service::PresetBrowserController& controller)
{
    if (controller.onlineMode)
        controller.refreshOnlineResults();
    else
        controller.applyFilters();
}

void setTypeFilter (Service::PresetBrowserController& controller, int typeFilter)
{
    controller.query.typeFilter = typeFilter;
    requery (controller);
}

void toggleType (Service::PresetBrowserController& controller, int type)
{
    if (controller.browserKind != fullPatchBrowser)
    {
        // The lane browser lists transfer functions only: its filter can be set to them, never cleared.
        if (type == transferFunctionsOnly && controller.query.typeFilter != transferFunctionsOnly)
            setTypeFilter (controller, transferFunctionsOnly);
        return;
    }
    // The type boxes act as a pair of radio buttons that can both be off. With filter 1, toggling
    // 2 gives 2; toggling 2 again gives allTypes (0). So at most one of them is ever ticked.
    setTypeFilter (controller, controller.query.typeFilter == type ? allTypes : type);
}
} // namespace

std::vector<TagCheckboxSource::Section>
buildFilterSections (const Service::PresetBrowserController& controller)
{
    std::vector<TagCheckboxSource::Section> sections;
    if (controller.browserKind == fullPatchBrowser)
        sections.push_back ({ "Type", { fullPatchTypeTag(), transferFunctionTypeTag() } });

    // Without a local source there are no tag counts, so only the Type section (or nothing) is
    // listed.
    if (controller.localSource == nullptr)
        return sections;
    for (const auto& group :
         Service::groupTagsForFilter (controller.localSource->countTags (controller.query)))
    {
        TagCheckboxSource::Section section { group.title, {} };
        section.tags.ensureStorageAllocated ((int) group.tags.size());
        for (const auto& entry : group.tags)
            section.tags.add (entry.tag);
        sections.push_back (std::move (section));
    }
    return sections;
}

TagCheckboxSource makeControllerFilterSource (Service::PresetBrowserController& controller)
{
    TagCheckboxSource source;
    // The sections are rebuilt on every call, so tag counts follow the controller's latest query.
    source.getSections = [&controller] { return buildFilterSections (controller); };
    source.isChecked = [&controller] (const juce::String& tag)
    {
        if (tag == fullPatchTypeTag())
            return controller.query.typeFilter == fullPatchesOnly;
        if (tag == transferFunctionTypeTag())
            return controller.query.typeFilter == transferFunctionsOnly;
        return controller.isTagSelected (tag);
    };
    source.toggle = [&controller] (const juce::String& tag)
    {
        if (tag == fullPatchTypeTag())
            toggleType (controller, fullPatchesOnly);
        else if (tag == transferFunctionTypeTag())
            toggleType (controller, transferFunctionsOnly);
        else
            controller.toggleTag (tag);
    };
    // Example: two ticked tags plus the transfer-function filter give 2 + 1 = 3. allTypes adds
    // nothing.
    source.getCheckedCount = [&controller]
    { return controller.query.tags.size() + (controller.query.typeFilter != allTypes ? 1 : 0); };
    return source;
}
} // namespace Gui
