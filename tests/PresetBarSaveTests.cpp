/*
 * Drives the preset bar's Save button through PresetBarHarness, which puts the bar in a window,
 * answers file-chooser requests on demand and records saved files in h.saved. A first save may
 * raise an artist-name prompt, depending on the "artistName" and "doNotAskAgain" keys in the
 * artist settings, and the single chooser request is made only after the prompt closes. If the
 * chosen name lacks the .kxdpreset extension it is added, and a Replace question guards an
 * existing preset hit that way. A failed write shows an error overlay instead of a success.
 * Overlays leave the window at once but are deleted later by a posted call.
 */
#include "formats/PresetMetadata.h"
#include "services/ArtistSettings.h"
#include "support/ComponentImages.h"
#include "support/DefaultTheme.h"
#include "support/PresetBarHarness.h"
#include "support/ReadOnlyFolder.h"
#include "ui/kit/Styles.h"
#include "ui/presets/DeleteConfirmDialog.h"

#include <gtest/gtest.h>

#include <optional>

using test_support::PresetBarHarness;

namespace
{
using PresetBarSave = test_support::DefaultThemeTest;

// Returns nullopt when the key is absent, so a stored empty name and no stored name can be told
// apart.
std::optional<juce::String> storedArtistName()
{
    const auto settings = Gui::openArtistSettings();
    if (!settings->containsKey ("artistName"))
        return std::nullopt;
    return settings->getValue ("artistName");
}

// True once the user has chosen never to be prompted; a missing key reads as false.
bool promptDeclined()
{
    return Gui::openArtistSettings()->getBoolValue ("doNotAskAgain", false);
}

// The settings file's folder is created first so saveIfNeeded has a place to write, and the
// assertion stops the case if the flag could not be stored.
void declinePrompt()
{
    Gui::getArtistSettingsFile().getParentDirectory().createDirectory();
    auto settings = Gui::openArtistSettings();
    settings->setValue ("doNotAskAgain", true);
    ASSERT_TRUE (settings->saveIfNeeded());
}

// Each way the artist prompt can be closed; none means the case expects no prompt at all.
enum class Answer
{
    none, // the prompt must not open
    saveButton,
    returnKey,
    skipButton,
    escapeKey,
    dontAskAgain,
    pressBeside
};

// Closes the prompt the way answer names. Buttons go through the harness click, Return and Escape
// are key presses on the name field, and pressBeside is a mouse press at (20, 380) in the window,
// which the cases treat as outside the dialog.
void answerPrompt (PresetBarHarness& h, Gui::ArtistNameDialog& dialog, Answer answer)
{
    switch (answer)
    {
        case Answer::saveButton:
            h.click (dialog.getSaveButton());
            break;
        case Answer::returnKey:
            dialog.getNameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            break;
        case Answer::skipButton:
            h.click (dialog.getSkipButton());
            break;
        case Answer::escapeKey:
            dialog.getNameField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            break;
        case Answer::dontAskAgain:
            h.click (dialog.getDontAskAgainButton());
            break;
        case Answer::pressBeside:
            test_support::MouseDriver (h.window).click ({ 20.0f, 380.0f });
            break;
        case Answer::none:
            break;
    }
}
} // namespace

TEST_F (PresetBarSave, TheArtistPromptOpensOnceBeforeTheChooserAndStoresOnlyWhatItsAnswerSays)
{
    struct Case
    {
        const char* name;
        std::optional<juce::String> nameBefore;
        bool declinedBefore;
        Answer answer;
        const char* typed;
        std::optional<juce::String> nameAfter; // nullopt: "artistName" absent from the file
        bool declinedAfter;
        juce::String artistAfterPrompt; // the library's current artist once the prompt closed
    };
    // currentArtist starts at this value so each case can show whether closing the prompt changed
    // it.
    const juce::String untouched = "Previous Artist";
    // Blanks count as a stored name: a whitespace-only artistName suppresses the prompt just as
    // "Ann" does.
    const Case cases[] = {
        { "a name is set", juce::String ("Ann"), false, Answer::none, "", juce::String ("Ann"), false,
          untouched },
        { "blanks are a name", juce::String ("   "), false, Answer::none, "", juce::String ("   "), false,
          untouched },
        { "declined for good", std::nullopt, true, Answer::none, "", std::nullopt, true, untouched },
        { "Save with a name", std::nullopt, false, Answer::saveButton, "Bea", juce::String ("Bea"), false,
          "Bea" },
        { "Return with a name", std::nullopt, false, Answer::returnKey, "Cy", juce::String ("Cy"), false,
          "Cy" },
        { "Save with nothing typed", std::nullopt, false, Answer::saveButton, "", std::nullopt, false,
          untouched },
        { "Skip", std::nullopt, false, Answer::skipButton, "Dee", std::nullopt, false, untouched },
        { "Escape", std::nullopt, false, Answer::escapeKey, "Dee", std::nullopt, false, untouched },
        { "Don't Ask Again", std::nullopt, false, Answer::dontAskAgain, "Eve", std::nullopt, true,
          untouched },
        { "a press beside the dialog", std::nullopt, false, Answer::pressBeside, "Fay", std::nullopt, false,
          untouched },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetBarHarness h;
        // Stored state is set up before the click, because whether the prompt opens depends on it
        // when Save is pressed.
        if (c.nameBefore.has_value())
            Gui::saveArtistName (*c.nameBefore);
        if (c.declinedBefore)
            declinePrompt();
        h.manager().currentArtist = untouched;

        h.click (h.bar.getSaveButton());

        // The SafePointer turns null once the overlay is deleted, so its lifetime can be followed
        // after it has left the window.
        juce::Component::SafePointer<Gui::ArtistNameDialogOverlay> overlay (h.bar.getDialogOverlay());
        if (c.answer == Answer::none)
        {
            EXPECT_EQ (overlay, nullptr);
        }
        else
        {
            ASSERT_NE (overlay, nullptr);
            EXPECT_EQ (overlay->getParentComponent(), &h.window);
            EXPECT_EQ (overlay->getBounds(), h.window.getLocalBounds());
            auto& dialog = overlay->getDialog();
            // The prompt offers Skip and Don't Ask Again in place of Cancel, and the chooser
            // request is held back until the prompt is answered.
            EXPECT_FALSE (dialog.getCancelButton().isVisible());
            EXPECT_TRUE (dialog.getSkipButton().isVisible());
            EXPECT_TRUE (dialog.getDontAskAgainButton().isVisible());
            EXPECT_TRUE (h.chooser->requests.empty()) << "the chooser waits for the answer";

            // The name is typed before answering. Only Save or Return keep it, and Save with an
            // empty field stores nothing.
            dialog.getNameField().setText (c.typed, false);
            answerPrompt (h, dialog, c.answer);
            // Closing removes the overlay from the bar and the window immediately; currentArtist
            // takes the typed name only after Save or Return with text.
            EXPECT_EQ (h.bar.getDialogOverlay(), nullptr);
            EXPECT_EQ (h.window.getIndexOfChildComponent (overlay.getComponent()), -1)
                << "off screen at once";
            EXPECT_EQ (h.manager().currentArtist, c.artistAfterPrompt);
        }

        EXPECT_EQ (storedArtistName(), c.nameAfter);
        EXPECT_EQ (promptDeclined(), c.declinedAfter);

        // Whatever the prompt did, exactly one chooser request follows. It opens in save mode with
        // an overwrite warning, starts in the user folder and filters to *.kxdpreset.
        ASSERT_EQ (h.chooser->requests.size(), 1u);
        const auto& request = h.chooser->requests.front();
        EXPECT_EQ (request.title, "Save Transfer Function Preset");
        EXPECT_EQ (request.initialLocation, h.manager().getUserFolder());
        EXPECT_EQ (request.filePatterns, "*.kxdpreset");
        EXPECT_NE (request.flags & juce::FileBrowserComponent::saveMode, 0);
        EXPECT_NE (request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

        const auto target = h.manager().getUserFolder().getChildFile ("Mine.kxdpreset");
        // Answering writes the preset. currentArtist then becomes the stored name, or an empty
        // string when none is stored, whatever it held before, and the name button shows the file
        // name without extension.
        h.chooser->answer (target);
        EXPECT_TRUE (target.existsAsFile());
        EXPECT_EQ (h.saved, std::vector<juce::File> { target });
        const auto userName = c.nameAfter.value_or ("");
        EXPECT_EQ (h.manager().currentArtist, userName);
        EXPECT_EQ (h.bar.presetMenu.getNameButton().getText(), "Mine");

        // The dialog lives on until the posted call that deletes it has run.
        PresetBarHarness::deliverPostedMessages();
        // In the Answer::none cases the pointer was null from the start, so this check only bites
        // when a prompt was shown.
        EXPECT_EQ (overlay, nullptr);
    }
}

TEST_F (PresetBarSave, ACancelledChooserChangesNothingAndTheNextSaveOpensItAgain)
{
    PresetBarHarness h;
    Gui::saveArtistName ("Ann");
    h.manager().currentArtist = "Previous Artist";

    h.click (h.bar.getSaveButton());
    ASSERT_EQ (h.chooser->requests.size(), 1u);
    // A second click while the chooser is pending must not queue another request.
    h.click (h.bar.getSaveButton()); // while it is open
    EXPECT_EQ (h.chooser->requests.size(), 1u) << "one chooser at a time";
    // Answering with an empty File cancels: nothing appears under the user folder, and both the
    // artist and the shown name "Init" stay as they were.
    h.chooser->answer ({});

    EXPECT_TRUE (h.saved.empty());
    EXPECT_TRUE (
        h.manager().getUserFolder().findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
    EXPECT_EQ (h.manager().currentArtist, "Previous Artist");
    EXPECT_EQ (h.bar.presetMenu.getNameButton().getText(), "Init");

    // The cancel ended the pending request, so a new click opens a second chooser.
    h.click (h.bar.getSaveButton());
    EXPECT_EQ (h.chooser->requests.size(), 2u);
}

TEST_F (PresetBarSave, TheLibraryExtensionIsAddedWhenTheChosenNameLacksIt)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // The extension is appended only when missing. "Live.v2" shows that a dot alone is not taken
    // as an extension, so it becomes Live.v2.kxdpreset.
    const Case cases[] = { { "Mine", "Mine.kxdpreset" },
                           { "Mine.kxdpreset", "Mine.kxdpreset" },
                           { "Live.v2", "Live.v2.kxdpreset" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        PresetBarHarness h;
        Gui::saveArtistName ("Ann");
        const auto folder = h.manager().getUserFolder();

        h.click (h.bar.getSaveButton());
        h.chooser->answer (folder.getChildFile (c.chosen));

        const auto written = folder.getChildFile (c.written);
        EXPECT_EQ (h.saved, std::vector<juce::File> { written });
        // A single file in the folder shows that no copy under the bare name was written as well.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1) << "only the preset";
        juce::MemoryBlock bytes;
        ASSERT_TRUE (written.loadFileAsData (bytes));
        // The metadata is parsed from the bytes on disk, checking that the stored artist "Ann"
        // reached the file and that at least one lane was saved.
        const auto metadata = plugin_preset::readMetadata (bytes.getData(), bytes.getSize());
        EXPECT_EQ (metadata.artist, "Ann");
        EXPECT_GE (metadata.numLanes, 1);
        EXPECT_EQ (h.manager().getCurrentPresetFile(), written);
    }
}

TEST_F (PresetBarSave, AFailedSaveShowsAnErrorInsteadOfReportingSuccess)
{
    PresetBarHarness h;
    Gui::saveArtistName ("Ann");
    h.manager().currentArtist = "Previous Artist";
    const auto target = h.manager().getUserFolder().getChildFile ("Mine.kxdpreset");
    // The target already holds "old bytes", so comparing content afterwards shows whether the
    // failed save touched it.
    ASSERT_TRUE (target.replaceWithText ("old bytes"));

    {
        // The click and the answer happen only while the folder is read-only; where that cannot be
        // arranged the test is skipped.
        test_support::ReadOnlyFolder readOnly (h.manager().getUserFolder());
        if (!readOnly.isActive())
            GTEST_SKIP() << "no way to make a folder read-only here";
        h.click (h.bar.getSaveButton());
        h.chooser->answer (target);
    }

    // After the failure nothing counts as saved, and the old file content, the artist and the
    // "Init" name all stay.
    EXPECT_TRUE (h.saved.empty()) << "no success reported";
    EXPECT_EQ (target.loadFileAsString(), "old bytes");
    EXPECT_EQ (h.manager().currentArtist, "Previous Artist");
    EXPECT_EQ (h.bar.presetMenu.getNameButton().getText(), "Init");

    // The error overlay must cover the whole window, be visible and use the errorOverlay style;
    // the snapshot records how it looks.
    juce::Component::SafePointer<ui_core::ErrorOverlayPanel> error (h.bar.getErrorOverlay());
    ASSERT_NE (error, nullptr);
    EXPECT_EQ (error->getParentComponent(), &h.window);
    EXPECT_EQ (error->getBounds(), h.window.getLocalBounds());
    EXPECT_TRUE (error->isVisible());
    EXPECT_TRUE (error->getStyle() == ui_core::styles::errorOverlay());
    test_support::saveImage (test_support::renderComponent (h.window), "preset-bar-save-failed-1x");

    // Dismissed by a click, removed after the click has been handled.
    test_support::MouseDriver (h.window).click ({ 300.0f, 200.0f });
    // Right after the click the panel still exists. It goes only once queued messages are pumped,
    // leaving the window with a single child.
    EXPECT_NE (error, nullptr);
    ASSERT_TRUE (test_support::pumpUntil ([&] { return error == nullptr; }));
    EXPECT_EQ (h.bar.getErrorOverlay(), nullptr);
    EXPECT_EQ (h.window.getNumChildComponents(), 1);
}

// The chooser asks about the name as typed; the bar adds the extension. A name so made that is
// another existing preset is asked about before it is replaced, and one typed with the extension
// is not asked about twice.
TEST_F (PresetBarSave, AnExtensionAddedToATypedNameNeverReplacesAnotherPresetUnasked)
{
    enum class Reply
    {
        notAsked,
        replace,
        cancel,
        pressBeside
    };
    struct Case
    {
        const char* name;
        const char* chosen;
        std::vector<const char*> existing;
        Reply reply;
        const char* written; // nullptr: nothing saved
    };
    // The capitals case shows that an extension in any letter case counts as present, so nothing
    // is appended and nothing asked. Live.kxdpreset draws no question because the target is
    // Live.v2.kxdpreset.
    const Case cases[] = {
        { "a new name", "Mine", {}, Reply::notAsked, "Mine.kxdpreset" },
        { "replaced when asked", "Mine", { "Mine.kxdpreset" }, Reply::replace, "Mine.kxdpreset" },
        { "kept on Cancel", "Mine", { "Mine.kxdpreset" }, Reply::cancel, nullptr },
        { "kept on a press beside", "Mine", { "Mine.kxdpreset" }, Reply::pressBeside, nullptr },
        { "chosen with the extension: the chooser asked",
          "Mine.kxdpreset",
          { "Mine.kxdpreset" },
          Reply::notAsked,
          "Mine.kxdpreset" },
        { "the extension in capitals",
          "Mine.KXDPRESET",
          { "Mine.KXDPRESET" },
          Reply::notAsked,
          "Mine.KXDPRESET" },
        { "a dot in the name", "Live.v2", { "Live.kxdpreset" }, Reply::notAsked, "Live.v2.kxdpreset" },
        { "a dot in the name, that preset exists",
          "Live.v2",
          { "Live.v2.kxdpreset" },
          Reply::cancel,
          nullptr },
        // A file of the typed name without the extension is not the preset the save replaces.
        { "a file of the bare name", "Mine", { "Mine" }, Reply::notAsked, "Mine.kxdpreset" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PresetBarHarness h;
        Gui::saveArtistName ("Ann");
        const auto folder = h.manager().getUserFolder();
        // Existing files are filled with "old bytes" so any overwrite shows in their content.
        for (const auto* name : c.existing)
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("old bytes"));

        h.click (h.bar.getSaveButton());
        h.chooser->answer (folder.getChildFile (c.chosen));

        // The Replace question reuses the delete confirmation dialog. It has its own title and
        // button text, and its message quotes the target name with the extension added.
        juce::Component::SafePointer<DeleteConfirmDialogOverlay> question (h.bar.getReplaceQuestion());
        if (c.reply == Reply::notAsked)
        {
            EXPECT_EQ (question, nullptr);
        }
        else
        {
            ASSERT_NE (question, nullptr);
            EXPECT_EQ (question->getParentComponent(), &h.window);
            EXPECT_EQ (question->getBounds(), h.window.getLocalBounds());
            auto& dialog = question->dialog;
            EXPECT_EQ (dialog.title, "Replace Preset");
            EXPECT_TRUE (dialog.getMessage().contains (juce::String ("\"") + c.chosen + ".kxdpreset\""))
                << dialog.getMessage();
            EXPECT_EQ (dialog.getDeleteButton().getText(), "Replace");
            // Until the question is answered nothing is saved, and the existing preset keeps its
            // old content.
            EXPECT_TRUE (h.saved.empty()) << "nothing written before the answer";
            EXPECT_EQ (folder.getChildFile (juce::String (c.chosen) + ".kxdpreset").loadFileAsString(),
                       "old bytes");
            if (c.reply == Reply::replace)
                test_support::saveImage (test_support::renderComponent (h.window),
                                         "preset-bar-replace-question-1x");
            // Replace is the dialog's delete button; Cancel and a press at (20, 380) both leave
            // the file alone.
            if (c.reply == Reply::replace)
                h.click (dialog.getDeleteButton());
            else if (c.reply == Reply::cancel)
                h.click (dialog.getCancelButton());
            else
                test_support::MouseDriver (h.window).click ({ 20.0f, 380.0f });
            EXPECT_EQ (h.bar.getReplaceQuestion(), nullptr);
            EXPECT_EQ (h.window.getIndexOfChildComponent (question.getComponent()), -1)
                << "off screen at once";
        }

        // Every pre-existing file except the one written must still hold "old bytes", such as the
        // bare Mine file beside a new Mine.kxdpreset.
        for (const auto* name : c.existing)
        {
            if (c.written == nullptr || juce::String (name) != c.written)
            {
                EXPECT_EQ (folder.getChildFile (name).loadFileAsString(), "old bytes") << name;
            }
        }
        // With nothing written the bar keeps showing "Init", and the remaining checks apply only
        // to a completed save.
        if (c.written == nullptr)
        {
            EXPECT_TRUE (h.saved.empty());
            EXPECT_EQ (h.bar.presetMenu.getNameButton().getText(), "Init");
            continue;
        }
        const auto written = folder.getChildFile (c.written);
        EXPECT_EQ (h.saved, std::vector<juce::File> { written });
        juce::MemoryBlock bytes;
        ASSERT_TRUE (written.loadFileAsData (bytes));
        EXPECT_EQ (plugin_preset::readMetadata (bytes.getData(), bytes.getSize()).artist, "Ann");
        EXPECT_EQ (h.manager().getCurrentPresetFile(), written);
    }
}
