/*
 * Fills its title, artist, tags and description from the controller's selected row and hands the
 * edited values back to the controller as one metadata edit. The ticked tags live in `tags` and
 * the loaded row's tags from outside the vocabulary live in `keptTags`. Both, with `presetType`,
 * go to makeLocalEditSource in the constructor, and the tags button is built on that source, so
 * the button and the pane share them. In publish mode saveOrPublish checks canPublish first and
 * sets a refusal text that paint draws under the buttons. resized reserves room for that text only
 * in publish mode, so setPublishMode lays the pane out again.
 */
#include "ui/presets/PresetBrowserEditPane.h"

#include "services/presets/PresetBrowserController.h"
#include "services/presets/PresetTags.h"
#include "ui/kit/ColorTokens.h"
#include "ui/kit/Styles.h"
#include "ui/kit/TextStyle.h"
#include "ui/presets/LocalEditSource.h"

namespace Gui
{
namespace
{
constexpr std::size_t hintEntry = 11;        // N5: placeholders and the "Description" caption
constexpr std::size_t scrollThumbEntry = 18; // N4
// The refusal stands out from the theme on purpose: it is the one warning the pane shows.
const juce::Colour refusalColour (0xffcc4444);

constexpr int margin = 8;
constexpr int paneRowHeight = 26;
constexpr int refusalHeight = 32;
constexpr int refusalGap = 4;
constexpr int paneButtonGap = 4;
constexpr int buttonRowGap = 4;
constexpr int topRowGap = 6;
constexpr int paneCaptionGap = 6;
constexpr int paneCaptionHeight = 14;
constexpr int topRowSpacing = 12; // the two gaps between title, artist and tags

const juce::StringArray laneLayoutTags { "Single", "Blend", "Scan", "Series" };

// numerator / denominator to the nearest integer, halves to the even one; exact for the widths here.
int roundHalfEven (int numerator, int denominator)
{
    // A numerator of zero or less gives 0, so a pane narrower than the spacing gets zero-width
    // fields. Worked example: 752/10 has quotient 75 and twiceRemainder 4, which is below 10, so
    // the result is 75. For 25/10, twiceRemainder equals 10 and the quotient 2 is even, so the
    // result stays 2. For 35/10 the quotient 3 is odd, so the result is 4.
    if (numerator <= 0)
        return 0;
    const int quotient = numerator / denominator;
    const int twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 == 1))
        return quotient + 1;
    return quotient;
}

// Used both by the constructor and by refreshTheme, so a theme change keeps the description's
// top-left, multi-line layout and its scroll thumb colour.
ui_core::TextEditorStyle descriptionStyle()
{
    auto style = ui_core::styles::textEditor();
    style.justification = juce::Justification::topLeft;
    style.multiLine = true;
    style.scrollBarThumbColour = ui_core::tokens::colors()[scrollThumbEntry];
    return style;
}

juce::Font paneCaptionFont()
{
    return ui_core::tokens::resolveTextStyle (ui_core::tokens::captionText).font;
}
} // namespace

// tagsButton is built from the `tags`, `presetType` and `keptTags` members. Those are declared
// before it, so they already exist at this point; declaring tagsButton ahead of them would hand
// the source unconstructed objects.
PresetBrowserEditPane::PresetBrowserEditPane (Service::PresetBrowserController& browserController)
    : controller (browserController)
    , titleEditor (std::make_unique<ui_core::TextEditor> ("nameEdit"))
    , artistEditor (std::make_unique<ui_core::TextEditor> ("authorEdit"))
    , tagsButton (std::make_unique<PresetBrowserFilterButton> (
          makeLocalEditSource (tags, presetType, keptTags), "Tags"))
    , descriptionEditor (std::make_unique<ui_core::TextEditor> ("descEdit"))
    , saveButton (std::make_unique<ui_core::TextButton> ("saveBtn"))
    , cancelButton (std::make_unique<ui_core::TextButton> ("cancelBtn"))
{
    titleEditor->setStyle (ui_core::styles::textEditor());
    artistEditor->setStyle (ui_core::styles::textEditor());
    descriptionEditor->setStyle (ui_core::styles::textEditor());
    descriptionEditor->setMultiLine (true);
    // Return starts a new line: the description has no Return callback of its own.
    descriptionEditor->setReturnKeyStartsNewLine (true);
    descriptionEditor->setStyle (descriptionStyle());

    const auto hint = ui_core::tokens::colors()[hintEntry];
    titleEditor->setTextToShowWhenEmpty ("Title", hint);
    artistEditor->setTextToShowWhenEmpty ("Artist", hint);

    tagsButton->setTooltip ("Select tags for this preset.");
    // Only the tags and the description can resolve a refusal, so only their changes check it;
    // title and artist edits leave it alone.
    tagsButton->onFilterChanged = [this] { clearRefusalIfResolved(); };
    descriptionEditor->onTextChange = [this] { clearRefusalIfResolved(); };

    addAndMakeVisible (*titleEditor);
    addAndMakeVisible (*artistEditor);
    addAndMakeVisible (*tagsButton);
    addAndMakeVisible (*descriptionEditor);

    saveButton->setStyle (ui_core::styles::textButton());
    saveButton->setText ("Save");
    saveButton->setTooltip ("Save");
    saveButton->onClick = [this] { saveOrPublish(); };
    addAndMakeVisible (*saveButton);

    cancelButton->setStyle (ui_core::styles::textButton());
    cancelButton->setText ("Cancel");
    cancelButton->setTooltip ("Cancel");
    cancelButton->onClick = [this]
    {
        if (onCancelled)
            onCancelled();
    };
    addAndMakeVisible (*cancelButton);
}

PresetBrowserEditPane::~PresetBrowserEditPane() = default;

void PresetBrowserEditPane::takeItemTags (const juce::StringArray& itemTags,
                                          const juce::StringArray& systemTags)
{
    // Both arrays start empty, so no tag of the previously loaded row carries over.
    tags.clear();
    keptTags.clear();
    const auto vocabulary = Service::getPresetTagVocabulary (presetType);
    for (const auto& itemTag : itemTags)
    {
        const auto trimmed = itemTag.trim();
        if (trimmed.isEmpty())
            continue;
        // The lookup ignores case. For example, " bass " trims to "bass" and, if the vocabulary
        // holds "Bass", it is stored as "Bass". Several spellings of one vocabulary tag therefore
        // collapse into a single entry.
        const auto index = vocabulary.indexOf (trimmed, true);
        // Tags from elsewhere (the community, other versions, the user's own) are kept as spelt, so
        // saving an edited title does not strip them from the file.
        const auto tag = index >= 0 ? vocabulary[index] : trimmed;
        if (index < 0 && !keptTags.contains (tag))
            keptTags.add (tag);
        // The lane layout fallback below runs only when no tag at all survived, kept tags
        // included, and only for a full patch.
        if (!tags.contains (tag))
            tags.add (tag);
    }

    // An untagged full patch starts with its lane layout, which it can be published under.
    if (tags.isEmpty() && presetType == Service::PresetType::FullPatch)
        for (const auto& systemTag : systemTags)
            if (laneLayoutTags.contains (systemTag) && !tags.contains (systemTag))
                tags.add (systemTag);
}

void PresetBrowserEditPane::loadSelection()
{
    // Without a selection the fields keep whatever they showed before.
    const auto* item = controller.getSelectedItem();
    if (item == nullptr)
        return;

    titleEditor->setText (item->name, false);
    artistEditor->setText (item->author, false);
    // The type must be set before takeItemTags, because the vocabulary it matches against depends
    // on it.
    presetType = item->type;
    takeItemTags (item->tags, item->systemTags);

    // An open tag list shows the new row's vocabulary and kept tags.
    if (tagsButton->isDropdownOpen())
    {
        // The new row can have a different number of tags, so the list is rebuilt first and then
        // re-placed for its new height.
        tagsButton->getDropdown().refresh();
        tagsButton->positionDropdown();
    }
    tagsButton->repaint();
    descriptionEditor->setText (item->description, false);
    titleEditor->grabKeyboardFocus();
    // A refusal belongs to the previous row's fields, so it is dropped.
    refusalText.clear();
    repaint();
}

void PresetBrowserEditPane::setPublishMode (bool publish)
{
    if (publish == publishMode)
        return;
    publishMode = publish;
    saveButton->setText (publish ? "Publish" : "Save");
    refusalText.clear();
    // The refusal strip at the bottom exists only in publish mode, so the buttons and fields move
    // when the mode changes.
    resized();
    repaint();
}

bool PresetBrowserEditPane::canPublish() const
{
    // A description of only blanks fails even when tags are present.
    return descriptionEditor->getText().trim().isNotEmpty() && !tags.isEmpty();
}

void PresetBrowserEditPane::showPublishRefusal()
{
    // Four cases: tags without a description, a description without tags, neither, or both. With
    // both present, any refusal is cleared.
    const bool hasTags = !tags.isEmpty();
    const bool hasDescription = descriptionEditor->getText().trim().isNotEmpty();
    if (hasTags && !hasDescription)
        refusalText = "Please add a description before publishing so people can discover your preset.";
    else if (!hasTags && hasDescription)
        refusalText = "Please add tags before publishing so people can discover your preset.";
    else if (!hasTags)
        refusalText = "Please add tags and description before publishing so people can discover your preset.";
    else
        refusalText.clear();
    repaint();
}

void PresetBrowserEditPane::clearRefusalIfResolved()
{
    // The refusal stays as written until both a tag and a description are present; a partial
    // change does not reword it.
    if (refusalText.isEmpty() || !canPublish())
        return;
    refusalText.clear();
    repaint();
}

void PresetBrowserEditPane::saveOrPublish()
{
    if (publishMode && !canPublish())
    {
        showPublishRefusal();
        return;
    }
    // A refusal left from an earlier attempt is removed before the save goes ahead.
    if (refusalText.isNotEmpty())
    {
        refusalText.clear();
        repaint();
    }

    // The name and author are trimmed, but the description is sent as typed. The tags are joined
    // with ", ", so ["Bass", "Dark"] becomes "Bass, Dark". onSaved runs only when the controller
    // reports that the edit was taken.
    Service::PresetBrowserController::MetadataEdit edit;
    edit.name = titleEditor->getText().trim();
    edit.description = descriptionEditor->getText();
    edit.tags = tags.joinIntoString (", ");
    edit.author = artistEditor->getText().trim();
    if (controller.saveSelectedMetadata (edit) && onSaved)
        onSaved();
}

// The styles are read from the tokens when they are called, so they are applied again to pick up
// the new theme.
void PresetBrowserEditPane::refreshTheme()
{
    titleEditor->setStyle (ui_core::styles::textEditor());
    artistEditor->setStyle (ui_core::styles::textEditor());
    descriptionEditor->setStyle (descriptionStyle());
    saveButton->setStyle (ui_core::styles::textButton());
    cancelButton->setStyle (ui_core::styles::textButton());
    repaint();
}

void PresetBrowserEditPane::resized()
{
    // Worked example for a width of 216: area is 200 wide. The save button gets (200-4)/2 = 98 and
    // cancel gets the remaining 98. shared is 188, so the title gets roundHalfEven(752, 10) = 75
    // and the artist gets roundHalfEven(564, 10) = 56. The tags button gets what is left:
    // 200-75-6-56-6 = 57.
    auto area = getLocalBounds().reduced (margin);
    const int width = area.getWidth();

    if (publishMode)
    {
        area.removeFromBottom (refusalHeight);
        area.removeFromBottom (refusalGap);
    }

    auto buttonRow = area.removeFromBottom (paneRowHeight);
    saveButton->setBounds (buttonRow.removeFromLeft (juce::jmin ((width - paneButtonGap) / 2, width)));
    buttonRow.removeFromLeft (paneButtonGap);
    cancelButton->setBounds (buttonRow);
    area.removeFromBottom (buttonRowGap);

    auto topRow = area.removeFromTop (paneRowHeight);
    const int shared = width - topRowSpacing;
    titleEditor->setBounds (topRow.removeFromLeft (juce::jmin (width, roundHalfEven (4 * shared, 10))));
    topRow.removeFromLeft (topRowGap);
    artistEditor->setBounds (topRow.removeFromLeft (roundHalfEven (3 * shared, 10)));
    topRow.removeFromLeft (topRowGap);
    tagsButton->setBounds (topRow);
    // The dropdown is placed in this pane, not inside the button, so it must be moved whenever the
    // button moves.
    if (tagsButton->isDropdownOpen())
        tagsButton->positionDropdown();

    area.removeFromTop (paneCaptionGap);
    // The space skipped here is where paint draws the "Description" caption. paint computes the
    // same y from the same constants, so changing one means changing the other.
    area.removeFromTop (paneCaptionHeight);
    descriptionEditor->setBounds (area);
}

void PresetBrowserEditPane::paint (juce::Graphics& g)
{
    const int width = juce::jmax (0, getWidth() - 2 * margin);
    g.setFont (paneCaptionFont());
    g.setColour (ui_core::tokens::colors()[hintEntry]);
    g.drawText ("Description", margin, margin + paneRowHeight + paneCaptionGap, width, paneCaptionHeight,
                juce::Justification::centredLeft, false);

    if (refusalText.isEmpty())
        return;
    // The text runs from just below the buttons to the bottom margin, on at most two lines. In
    // publish mode resized left refusalGap plus refusalHeight free there.
    const int top = saveButton->getBottom() + refusalGap;
    g.setColour (refusalColour);
    g.drawFittedText (refusalText, margin, top, width, juce::jmax (0, getHeight() - margin - top),
                      juce::Justification::centredLeft, 2, 0.0f);
}
} // namespace Gui
