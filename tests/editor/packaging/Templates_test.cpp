// Project templates from the editor: saved from the dialog with a picture of a page, refused when the name
// cannot name a file, listed in the template chooser, and started as an unsaved project after the author is
// asked about unsaved changes. The sample novel exported from the editor plays from a copy of its folder,
// and a project started from a template of it plays the same.
#include "EditorFixture.h"

#include "editor/frame/CommandIds.h"
#include "editor/frame/ImageWindow.h"
#include "editor/packaging/ExportGameDialog.h"
#include "editor/packaging/ExportTemplateDlg.h"
#include "editor/packaging/LoadTemplateDlg.h"
#include "packaging/ZipReader.h"
#include "platform/gfx/Image.h"
#include "story/model/tesChapter.h"
#include "story/model/tesProjectManager.h"
#include "support/RunnerDriver.h"
#include "support/TestPaths.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The template chooser answered in tests: the first row is taken, as " New " takes it.
template <>
class wxExpectModal<LoadTemplateDlg> : public wxExpectModalBase<LoadTemplateDlg>
{
public:
    // With `names` left null the chooser is only answered. Otherwise the caller's vector gets the
    // listed names and has to outlive the modal call, as only the pointer is kept.
    explicit wxExpectModal(std::vector<std::string>* names = nullptr) : m_names(names) {}

protected:
    // Runs in place of showing the dialog, and the returned id is what `ShowModal` gives the code
    // that opened it. The method is const, yet may append through `m_names` because only the
    // pointer itself is const.
    int OnInvoked(LoadTemplateDlg* dialog) const override
    {
        if (m_names != nullptr)
            for (const auto& entry : dialog->GetList()->GetEntries()) m_names->push_back(entry.name.utf8_string());
        dialog->Choose();
        return wxID_OK;
    }

private:
    std::vector<std::string>* m_names;
};

namespace {

// Adds an export and play round trip to the editor fixture: `StageRunner` puts the player's files
// in the root, `ExportGame` builds a game and returns its program path, and `PlayedLines` runs
// that program and reads back what it said.
struct TemplatesTest : EditorFixture
{
    // Plays an exported game headless from its folder and gives the lines it said.
    std::vector<std::string> PlayedLines(const std::string& program, std::vector<std::string>* pages = nullptr)
    {
        const std::string transcript = root.Path("transcript.jsonl");
        testsupport::ProgramOptions options;
        // The game runs from its own folder, so for "Copied/Keeper/Keeper" the working folder is
        // "Copied/Keeper".
        options.workingFolder = fs::path(program).parent_path().string();
        const testsupport::ProgramRun run = testsupport::RunProgram(
            {program, "--headless", "--choices", "1", "--max-seconds", "600", "--transcript", transcript}, options);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a failed run the lines found so far are still returned, so callers check
        // that there are some.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(transcript);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            testsupport::JsonValue event;
            // A line that does not parse as JSON is skipped without failing the test.
            if (!testsupport::JsonValue::Parse(line, event)) continue;
            if (event["event"].Str() == "say") lines.push_back(event["text"].Str());
            if (event["event"].Str() == "page" && pages != nullptr) pages->push_back(event["page"].Str());
        }
        // Each run uses the same transcript path. Were the file left behind, a second run that
        // wrote nothing would hand back the first run's lines and compare as equal.
        fs::remove(transcript);
        return lines;
    }
    void StageRunner()
    {
        // `copy_file` reports an error for an existing target by default; overwriting lets the
        // copies replace files already in the root.
        fs::copy_file(TESSIVO_ROOT_DIR "/Runner", root.Path("Runner"), fs::copy_options::overwrite_existing);
        fs::copy_file(TESSIVO_ROOT_DIR "/tessivo.ico", root.Path("tessivo.ico"), fs::copy_options::overwrite_existing);
        fs::copy_file(TESSIVO_ROOT_DIR "/Runner.packages.txt", root.Path("Runner.packages.txt"),
                      fs::copy_options::overwrite_existing);
    }
    // Exports the open project as `name` into `folder` with the content compiled in.
    std::string ExportGame(const std::string& folder, const std::string& name)
    {
        ExportGameDialog dialog(top, &App());
        // The dialog is never shown: its fields are filled directly and `Build` is called.
        // `ChangeValue` sets the text without sending a text event, unlike `SetValue`.
        dialog.GetFolderField()->ChangeValue(wxString::FromUTF8(folder));
        dialog.GetNameField()->ChangeValue(wxString::FromUTF8(name));
        dialog.GetCompileBox()->SetValue(true);
        // The build has to succeed and raise a message, which is answered No.
        wxTEST_DIALOG(EXPECT_TRUE(dialog.Build()), AnswerMessage(wxID_NO));
        return folder + "/" + name;
    }
};

TEST_F(TemplatesTest, ATemplateSavedWithAPagePictureIsListedAndStartsAnUntitledProject)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x336699)), nullptr);
    {
        ExportTemplateDlg dialog(top, wxID_ANY, &App());
        EXPECT_EQ(dialog.GetNameField()->GetValue(), "Blue Harbour");
        EXPECT_TRUE(dialog.GetSaveButton()->IsEnabled());
        ASSERT_EQ(dialog.GetSourceList()->GetCount(), 2u);
        EXPECT_EQ(dialog.GetSourceList()->GetString(1), "One, First");
        dialog.GetSourceList()->SetSelection(1);
        wxCommandEvent chosen;
        // Selecting a row from code sends no event, so the handler is called by hand to make the
        // preview.
        dialog.OnThumbnailSourceSelected(chosen);
        ASSERT_NE(dialog.GetPreview()->GetBitmap(), nullptr);

        // A name of blanks would make the hidden file ".tst": refused.
        dialog.GetNameField()->SetValue("   ");
        // Blanks leave the button enabled, so the refusal has to come from `OnSave`.
        EXPECT_TRUE(dialog.GetSaveButton()->IsEnabled());
        std::string refusal;
        wxCommandEvent save;
        wxTEST_DIALOG(dialog.OnSave(save), AnswerMessage(wxID_OK, &refusal));
        EXPECT_NE(refusal.find("cannot name a file"), std::string::npos) << refusal;
        EXPECT_FALSE(fs::exists(root.Path("Projects/Templates/.tst")));

        dialog.GetNameField()->SetValue("Mystery: Start");
        dialog.GetDescriptionField()->SetValue("Fog and lamps");
        std::string done;
        wxTEST_DIALOG(dialog.OnSave(save), AnswerMessage(wxID_OK, &done));
        EXPECT_EQ(done, "Successfully saved project template");
    }
    // The colon is replaced in the file name only: "Mystery: Start" is stored as "Mystery_
    // Start.tst", while the chooser further down still lists it with its colon.
    const std::string file = root.Path("Projects/Templates/Mystery_ Start.tst");
    auto zip = ZipReader::Open(file);
    ASSERT_NE(zip, nullptr);
    std::vector<uint8_t> png;
    ASSERT_TRUE(zip->Read("template_thumb.png", ZipReader::kEntryCap, png));
    const auto picture = gfx::DecodeImage(png.data(), png.size());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->w, 128);
    EXPECT_EQ(picture->h, 96);

    // Saving over it asks first; No keeps the old file.
    {
        ExportTemplateDlg dialog(top, wxID_ANY, &App());
        dialog.GetNameField()->SetValue("Mystery: Start");
        std::string question, failure;
        wxCommandEvent save;
        // The answers are used in order: No to the overwrite question, then OK to the message that
        // follows, since a declined overwrite is reported as a failed save.
        wxTEST_DIALOG(dialog.OnSave(save), AnswerMessage(wxID_NO, &question), AnswerMessage(wxID_OK, &failure));
        EXPECT_EQ(question, "A file 'Mystery_ Start.tst' already exists. Overwrite it?");
        EXPECT_EQ(failure, "Failed to save template");
        EXPECT_TRUE(zip->Read("template_thumb.png", ZipReader::kEntryCap, png)) << "the old file stays";
    }

    // The chooser lists it; the open project has unsaved changes, so the author is asked first.
    App().SetModified(true);
    tesProjectManager::Get()->SetName("Changed");
    std::vector<std::string> listed;
    std::string question;
    wxCommandEvent command(wxEVT_MENU, cmd::kNewFromTemplate);
    // The template is chosen first and the question about unsaved changes comes after it; No drops
    // the changes and goes on.
    wxTEST_DIALOG(top->ProcessWindowEvent(command), wxExpectModal<LoadTemplateDlg>(&listed),
                  AnswerMessage(wxID_NO, &question));
    EXPECT_EQ(listed, std::vector<std::string>{"Mystery: Start"});
    EXPECT_EQ(question, "Save changes before closing?");
    // The new project has no path of its own and its name is reset, but chapter "One" shows that
    // the content came from the template.
    EXPECT_EQ(App().GetProjectPath(), "");
    EXPECT_EQ(tesProjectManager::Get()->GetName(), "Untitled project");
    ASSERT_NE(App().GetStoryManager().GetChapter(0), nullptr);
    EXPECT_EQ(App().GetStoryManager().GetChapter(0)->GetName(), "One");
}

TEST_F(TemplatesTest, AnEmptyTemplatesFolderShowsNoTemplatesAndNewStaysOff)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x336699)), nullptr);
    // A file with the template extension that is no zip archive is left out of the list, so the
    // folder counts as empty.
    root.Write("Projects/Templates/broken.tst", "not a zip");
    LoadTemplateDlg dialog(top, wxID_ANY);
    EXPECT_TRUE(dialog.GetList()->GetEntries().empty());
    EXPECT_FALSE(dialog.GetNewButton()->IsEnabled());
    EXPECT_EQ(dialog.GetList()->GetSelectedTemplatePath(), "");
}

TEST_F(TemplatesTest, TheSampleNovelExportedPlaysFromACopyAndATemplateOfItPlaysTheSame)
{
    fs::copy(TESSIVO_ROOT_DIR "/Assets", root.Path("Assets"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream sample(TESSIVO_ROOT_DIR "/Projects/Sample/Sample.tes", std::ios::binary);
    ASSERT_NE(Start(std::string(std::istreambuf_iterator<char>(sample), {})), nullptr);
    StageRunner();

    const std::string program = ExportGame(root.Path("Build/Sample"), "Keeper");
    fs::create_directories(root.Path("Copied"));
    fs::copy(root.Path("Build/Sample"), root.Path("Copied/Keeper"), fs::copy_options::recursive);
    // With the build folder gone, the copy can only play from what was copied along with it.
    fs::remove_all(root.Path("Build/Sample"));
    std::vector<std::string> pages;
    const std::vector<std::string> lines = PlayedLines(root.Path("Copied/Keeper/Keeper"), &pages);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0], "__SPLASH0__");
    // Also keeps the final comparison meaningful, as two runs without any lines would be equal.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Another ship, another evening. The lamp will need oil before the fog rolls in.");

    {
        ExportTemplateDlg dialog(top, wxID_ANY, &App());
        dialog.GetNameField()->SetValue("Keeper");
        wxCommandEvent save;
        std::string done;
        wxTEST_DIALOG(dialog.OnSave(save), AnswerMessage(wxID_OK, &done));
        EXPECT_EQ(done, "Successfully saved project template");
    }
    // With the modified flag cleared no save question is expected, so the chooser is the only
    // dialog answered below.
    App().SetModified(false);
    wxCommandEvent command(wxEVT_MENU, cmd::kNewFromTemplate);
    wxTEST_DIALOG(top->ProcessWindowEvent(command), wxExpectModal<LoadTemplateDlg>());
    EXPECT_EQ(tesProjectManager::Get()->GetName(), "Untitled project");
    const std::string again = ExportGame(root.Path("Build/FromTemplate"), "Keeper");
    // The whole list is compared, so a line that is missing, added or out of order fails.
    EXPECT_EQ(PlayedLines(again), lines);
}

} // namespace
