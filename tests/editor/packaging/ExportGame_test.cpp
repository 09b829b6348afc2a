// The stand-alone export from the editor: the open novel exported with the staged runner into a folder, the
// build's log shown in the dialog, and output folders inside the installation refused with a message.
#include "EditorFixture.h"

#include "editor/packaging/ExportGameDialog.h"
#include "platform/exe/ResourceTable.h"
#include "story/model/tesProjectManager.h"
#include "support/TestPaths.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct ExportGameTest : EditorFixture
{
    void StageRunner()
    {
        fs::copy_file(TESSIVO_ROOT_DIR "/Runner", root.Path("Runner"), fs::copy_options::overwrite_existing);
        fs::copy_file(TESSIVO_ROOT_DIR "/tessivo.ico", root.Path("tessivo.ico"), fs::copy_options::overwrite_existing);
    }
};

// The log names assets by their stored paths; the author reads them written with "/".
TEST_F(ExportGameTest, TheLogShowsStoredPathsWithSlashes)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x336699)), nullptr);
    ExportGameDialog dialog(top, &App());
    dialog.OnLogMessage("Warning: Failed to open Assets\\Textures\\gone.png: no such file", 1);
    EXPECT_EQ(dialog.GetLogField()->GetValue(), "Warning: Failed to open Assets/Textures/gone.png: no such file\n");
}

TEST_F(ExportGameTest, TheOpenNovelIsExportedWithTheRunnerAndItsLogShown)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x336699)), nullptr);
    StageRunner();
    ExportGameDialog dialog(top, &App());
    dialog.GetFolderField()->ChangeValue(wxString::FromUTF8(root.Path("Build/Game")));
    dialog.GetNameField()->ChangeValue("MyGame");
    dialog.GetCompileBox()->SetValue(true);
    std::string question;
    wxTEST_DIALOG(EXPECT_TRUE(dialog.Build()), AnswerMessage(wxID_NO, &question));
    EXPECT_NE(question.find("Would you like to run MyGame?"), std::string::npos) << question;
    EXPECT_NE(dialog.GetLogField()->GetValue().Find("Successfully created"), wxNOT_FOUND);

    platform::exe::ResourceTable table;
    ASSERT_EQ(table.Read(root.Path("Build/Game/MyGame")), platform::exe::ResourceTable::Status::kOk);
    for (const char* name : {"ARCHIVE", "RAWICON", "CONTENT"})
        EXPECT_NE(table.Find(platform::exe::kResourceRawData, name), nullptr) << name;
    EXPECT_FALSE(fs::exists(root.Path("Build/Game/MyGame.tsz")));
    EXPECT_TRUE(fs::exists(root.Path("Build/Game/MyGame.png")));

    // A second export asks before replacing, naming the files; No changes nothing.
    std::string overwrite;
    wxTEST_DIALOG(EXPECT_FALSE(dialog.Build()), AnswerMessage(wxID_NO, &overwrite));
    EXPECT_NE(overwrite.find(root.Path("Build/Game/MyGame")), std::string::npos) << overwrite;

    // Into the installation's own folders: refused before anything is written.
    dialog.GetFolderField()->ChangeValue(wxString::FromUTF8(root.Path("Assets")));
    std::string refusal, caption;
    wxTEST_DIALOG(EXPECT_FALSE(dialog.Build()), AnswerMessage(wxID_OK, &refusal, &caption));
    EXPECT_EQ(caption, "Error");
    EXPECT_FALSE(fs::exists(root.Path("Assets/MyGame")));
}

// The name field starts from the project's name made safe as one file name, or "Game" when none is left.
TEST_F(ExportGameTest, TheDefaultNameIsTheProjectNameAsAFileName)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x336699)), nullptr);
    const struct { const char* project; const char* expected; } cases[] = {
        {"My Novel", "My Novel"}, {"a/b\\c", "a_b_c"}, {"x\x7fy\tz", "x_y_z"}, {"", "Game"},
    };
    for (const auto& c : cases) {
        tesProjectManager::Get()->SetName(c.project);
        ExportGameDialog dialog(top, &App());
        EXPECT_EQ(dialog.GetNameField()->GetValue().ToStdString(wxConvUTF8), c.expected) << c.project;
    }
}

} // namespace
