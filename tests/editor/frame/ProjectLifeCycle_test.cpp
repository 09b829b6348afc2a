/*
 * Drives the editor through creating, saving, opening and replacing projects and loading assets,
 * and checks the state each outcome leaves behind. EditorFixture starts the editor on a project
 * text and supplies root, a folder for files, and top, the main window; Start has to succeed
 * before App() or top is used. Calls on EditorApp act without asking, while calls on
 * ProjectCommands go through the questions and error messages an author sees, which wxTEST_DIALOG
 * answers. After a refusal or failure, things such as the path, the modified flag and the story
 * are compared with what was there before.
 */
#include "EditorFixture.h"

#include "editor/app/UndoStack.h"
#include "editor/frame/ProgressDialog.h"
#include "editor/frame/ProjectCommands.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "packaging/ZipWriter.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string FirstChapterName(EditorApp& app)
{
    tesChapter* chapter = app.GetStoryManager().GetChapter(0);
    return chapter != nullptr ? chapter->GetName() : "";
}

// The project "Blue Harbour" with its page in another colour and a version.
std::string ProjectVersion(const std::string& version)
{
    std::string text = editortest::ColourPageProject(0x102030);
    // The search text is 13 characters long, the count replace() takes out. If the project text no
    // longer held version 1.5, find() would give npos and replace() would throw std::out_of_range
    // instead of handing on an unchanged project.
    const size_t at = text.find("version=\"1.5\"");
    return text.replace(at, 13, "version=\"" + version + "\"");
}

// A recorded step that does nothing, to see the history cleared or kept.
struct NoLifeCycleStep : tesUndo
{
    void Undo() override {}
    void Redo() override {}
    std::string GetDescription() const override { return "nothing"; }
};

// Hands a new step to the stack, with nothing here deleting it, and returns the count after the
// push. A test can keep that number to see whether a later call left the history alone.
size_t PushStep()
{
    UndoStack::Get()->Push(new NoLifeCycleStep());
    return UndoStack::Get()->GetUndoCount();
}

// Gives null both without a current scene and for an unknown name. Fetch the object again after
// opening a project, since an earlier pointer belongs to the story that was replaced.
tesObject* FindObject(EditorApp& app, const std::string& name)
{
    tesScene* scene = app.GetStoryManager().GetCurrentScene();
    return scene != nullptr ? scene->FindObject(name) : nullptr;
}

// Answers the real save dialog with a path. GTK takes a save dialog's folder in on its own time, so the
// answer waits until the dialog reads the path back.
class AnswerSaveDialog : public wxExpectModalBase<wxFileDialog, AnswerSaveDialog>
{
public:
    explicit AnswerSaveDialog(const std::string& path) : m_path(wxString::FromUTF8(path)) {}

protected:
    // wxWidgets calls this in place of showing the dialog modally, and the value returned becomes
    // the result of ShowModal(). The flag check makes sure that the command opened a save dialog
    // and not an open dialog.
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->HasFlag(wxFD_SAVE));
        dialog->SetPath(m_path);
        EXPECT_TRUE(editortest::YieldUntil([&] { return dialog->GetPath() == m_path; }, 3000))
            << dialog->GetPath().utf8_string();
        return wxID_OK;
    }

private:
    wxString m_path;
};

using ProjectLifeCycleTest = EditorFixture;

TEST_F(ProjectLifeCycleTest, StartWithoutArgumentOrAutosaveCreatesTheNewProject)
{
    ASSERT_NE(Start(), nullptr);
    EditorApp& app = App();
    ASSERT_EQ(app.GetStoryManager().GetChapterCount(), 1u);
    tesChapter* chapter = app.GetStoryManager().GetChapter(0);
    EXPECT_EQ(chapter->GetName(), "Chapter 1");
    ASSERT_NE(chapter->GetPage(0), nullptr);
    EXPECT_EQ(chapter->GetPage(0)->GetName(), "Page 1");
    EXPECT_EQ(app.GetStoryManager().GetCurrentPage(), chapter->GetPage(0));
    ASSERT_EQ(chapter->GetPage(0)->GetScene()->GetLayerCount(), 1u);
    EXPECT_EQ(chapter->GetPage(0)->GetScene()->GetLayer(0)->GetName(), "Scene layer");
    EXPECT_FALSE(app.IsModified());
    EXPECT_EQ(app.GetProjectPath(), "");

    // A second new project after edits starts clean again.
    LogCapture log;
    // The flag and the step give NewProject() something to clear; without them the two checks
    // below would pass even if it cleared nothing.
    app.SetModified(true);
    PushStep();
    app.NewProject();
    EXPECT_FALSE(app.IsModified());
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), 0u);
    EXPECT_EQ(app.GetStoryManager().GetChapterCount(), 1u);
    EXPECT_EQ(log.Count("New project created"), 1);
}

TEST_F(ProjectLifeCycleTest, SampleMovedAndSavedIsReplacedWholeAndReopensWithTheMove)
{
    std::ifstream sample(TESSIVO_FIXTURES_DIR "/../../data/Projects/Sample/Sample.tes", std::ios::binary);
    root.Write("Projects/Sample.tes", std::string(std::istreambuf_iterator<char>(sample), {}));
    const std::string path = root.Path("Projects/Sample.tes");
    ASSERT_NE(Start("", ""), nullptr);
    EditorApp& app = App();
    ASSERT_TRUE(app.OpenProject(path)) << app.GetLastError();
    EXPECT_EQ(app.GetProjectPath(), path);
    tesObject* box = FindObject(app, "Text box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetEngineObject(), nullptr);
    // Moved in the scene only, as a drag leaves it: saving commits the scene being edited.
    box->GetEngineObject()->SetPosition(Vector2(33, 44));
    // The position was set on the engine object directly, so the flag is raised by hand. Otherwise
    // IsModified() could be false below without the save having cleared it.
    app.SetModified(true);
    ASSERT_TRUE(app.SaveProject(path));
    EXPECT_FALSE(app.IsModified());
    // The page pictures are saved with the project.
    EXPECT_NE(root.Read("Projects/Sample.tes").find("<Thumbnail "), std::string::npos);
    for (const auto& entry : fs::directory_iterator(root.Path("Projects"))) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().filename(), "Sample.tes") << "a temporary file was left";
        }
    }

    // A new project and a recorded step come between saving and reopening. The position then has
    // to come from the file, and the history check has a step to see removed.
    app.NewProject();
    PushStep();
    ASSERT_TRUE(app.OpenProject(path));
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), 0u);
    box = FindObject(app, "Text box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetEngineObject()->GetPosition().x, 33);
    EXPECT_EQ(box->GetEngineObject()->GetPosition().y, 44);
    EXPECT_EQ(FirstChapterName(app), "The harbour");
}

// A child process saves in an endless loop and is killed at a random moment, twenty times over.
// Whatever the moment, the file must parse and hold the full set of pages, so a save may not leave
// a half-written file under the project's name.
TEST_F(ProjectLifeCycleTest, AKilledSaveLeavesALoadableProject)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EditorApp& app = App();
    const std::string path = root.Path("Projects/Test.tes");
    // A project large enough that a write takes a while: many pages.
    tesChapter* chapter = app.GetStoryManager().GetChapter(0);
    // The 200 added pages and the one already in the project make the 201 counted after each kill.
    for (int i = 0; i < 200; ++i) app.GetStoryManager().InsertPage(new tesPage("Page " + std::to_string(i)), chapter, 1);
    // A complete file has to exist before the first kill: with a delay near zero the child may die
    // before it saves anything, and the parent then reads this one.
    ASSERT_TRUE(app.SaveProject(path));
    std::mt19937 random(4711);
    for (int run = 0; run < 20; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves over and over until killed; never returns into the test program.
            for (int i = 0;; ++i) {
                // The child has its own copy of the process memory, so the new name can reach the
                // file but not the parent's project manager.
                tesProjectManager::Get()->SetName("run " + std::to_string(i));
                app.SaveProject(path);
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
        kill(child, SIGKILL);
        int status = 0;
        // Returns once the child is gone, so nothing writes to the file while it is read below.
        waitpid(child, &status, 0);
        hcXML xml;
        // Loading parses the file, so a cut-off one fails here. The project name is not compared,
        // as the older and the newer save are both valid results.
        ASSERT_TRUE(xml.Load(path)) << "run " << run;
        ASSERT_TRUE(tesProjectManager::CheckHeader(&xml));
        ASSERT_TRUE(xml.EnterChild("Story"));
        ASSERT_TRUE(xml.EnterChild("Chapter"));
        EXPECT_EQ(xml.CountChildren("Page"), 201) << "run " << run;
    }
}

TEST_F(ProjectLifeCycleTest, FailedSaveKeepsTheOldFileThePathAndTheModifiedFlag)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EditorApp& app = App();
    const std::string path = root.Path("Projects/Test.tes");
    const std::string before = root.Read("Projects/Test.tes");
    app.SetModified(true);
    {
        // A full disk: the write fails part of the way.
        FileSizeLimit limit(64);
        EXPECT_FALSE(app.SaveProject(path));
    }
    EXPECT_EQ(root.Read("Projects/Test.tes"), before);
    EXPECT_NE(app.GetLastError().find(path), std::string::npos);
    // Save As into a folder that does not exist.
    const std::string missing = root.Path("Nowhere/Else.tes");
    EXPECT_FALSE(app.SaveProject(missing));
    EXPECT_NE(app.GetLastError().find("folder does not exist"), std::string::npos);
    // Neither failed save may move the project to the new path or clear the flag, as the changes
    // are still unsaved.
    EXPECT_EQ(app.GetProjectPath(), path);
    EXPECT_TRUE(app.IsModified());
    for (const auto& entry : fs::directory_iterator(root.Path("Projects"))) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().filename(), "Test.tes") << "a temporary file was left";
        }
    }

    // The author sees the failure naming the file.
    std::string text;
    // A path passed to SaveAs() takes the place of the save dialog, so the one dialog expected is
    // the error message. wxTEST_DIALOG also fails the test if that message does not appear.
    wxTEST_DIALOG(EXPECT_FALSE(top->GetProjectCommands().SaveAs(missing)), AnswerMessage(wxID_OK, &text));
    EXPECT_NE(text.find(missing), std::string::npos);
}

TEST_F(ProjectLifeCycleTest, SavingUnderTheNameOfAnotherFileAsksBeforeReplacingIt)
{
    // The save dialog is answered with a name without its extension: the file replaced is the one with it.
    ASSERT_NE(Start(), nullptr);
    EditorApp& app = App();
    const std::string other = editortest::ColourPageProject(0x102030);
    root.Write("Projects/Existing.tes", other);
    app.SetModified(true);
    std::string question, caption;
    bool saved = true;
    // The new project has no path, so Save() opens the save dialog. The answer "Existing" becomes
    // "Existing.tes" before the check for an existing file, and so the question names that file.
    wxTEST_DIALOG(saved = top->GetProjectCommands().Save(), AnswerSaveDialog(root.Path("Projects/Existing")),
                  AnswerMessage(wxID_NO, &question, &caption));
    EXPECT_FALSE(saved);
    EXPECT_NE(question.find(root.Path("Projects/Existing.tes")), std::string::npos) << question;
    EXPECT_EQ(root.Read("Projects/Existing.tes"), other);
    EXPECT_EQ(app.GetProjectPath(), "");
    EXPECT_TRUE(app.IsModified());

    // Save As under the full name asks once as well; Yes replaces it.
    wxTEST_DIALOG(saved = top->GetProjectCommands().SaveAs(""),
                  AnswerSaveDialog(root.Path("Projects/Existing.tes")),
                  AnswerMessage(wxID_YES));
    EXPECT_TRUE(saved);
    EXPECT_EQ(app.GetProjectPath(), root.Path("Projects/Existing.tes"));
    EXPECT_NE(root.Read("Projects/Existing.tes"), other);
    EXPECT_FALSE(app.IsModified());

    // A name no file has yet is saved without a question (an unexpected one would fail the test).
    wxTEST_DIALOG(saved = top->GetProjectCommands().SaveAs(""),
                  AnswerSaveDialog(root.Path("Projects/Fresh")));
    EXPECT_TRUE(saved);
    EXPECT_EQ(app.GetProjectPath(), root.Path("Projects/Fresh.tes"));
}

TEST_F(ProjectLifeCycleTest, RefusedFilesChangeNothingAndNameTheFile)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EditorApp& app = App();
    const std::string path = root.Path("Projects/Test.tes");
    // The values taken from here on are the state that each refusal is compared with. A loader
    // that cleared the old project before checking the new file would be caught by them.
    app.SetModified(true);
    const std::string story = StoryXml(app);
    hcContainer* camera = app.GetCamera();
    const size_t shown = camera->GetChildCount();
    ASSERT_GT(shown, 0u);
    tesPage* page = app.GetStoryManager().GetCurrentPage();
    const size_t steps = PushStep();

    const std::string newer = ProjectVersion("1.6");
    std::string truncated = editortest::ColourPageProject(0x102030);
    truncated.resize(truncated.size() / 2);
    struct Case
    {
        std::string content;
        std::string reason;
    };
    // Each row pairs a content with the part of the message it must cause. "Novel" fails on its
    // root name; "Something else" has the root "Project" and a low version, so it fails on its
    // type. The last row is a whole project whose version was raised from 1.5 to 1.6.
    const std::vector<Case> cases = {
        {"not a project at all", "not a well-formed XML"},
        {truncated, "not a well-formed XML"},
        {"<?xml version=\"1.0\"?><Novel type=\"Tessivo Visual Novel\" version=\"1.5\"/>", "root element is \"Novel\""},
        {"<?xml version=\"1.0\"?><Project type=\"Something else\" version=\"1.0\"/>", "type is \"Something else\""},
        {newer, "newer version"},
    };
    for (const Case& c : cases) {
        root.Write("Projects/Bad.tes", c.content);
        EXPECT_FALSE(app.OpenProject(root.Path("Projects/Bad.tes"))) << c.reason;
        EXPECT_NE(app.GetLastError().find(root.Path("Projects/Bad.tes")), std::string::npos) << c.reason;
        EXPECT_NE(app.GetLastError().find(c.reason), std::string::npos) << app.GetLastError();
        EXPECT_EQ(app.GetProjectPath(), path);
        EXPECT_TRUE(app.IsModified());
        EXPECT_EQ(StoryXml(app), story);
        EXPECT_EQ(app.GetStoryManager().GetCurrentPage(), page);
        EXPECT_EQ(camera->GetChildCount(), shown);
        EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);
    }
    EXPECT_FALSE(app.OpenProject(root.Path("Projects/Missing.tes")));
    EXPECT_NE(app.GetLastError().find("does not exist"), std::string::npos);

    // Through the main window's command: asked first (No: the changes are let go), then the error is shown.
    root.Write("Projects/Newer.tes", newer);
    std::string text;
    // Two dialogs are expected, in this order. No lets the open go on, and the version check then
    // refuses the file, so the old project has to stay loaded.
    wxTEST_DIALOG(EXPECT_FALSE(top->GetProjectCommands().Open(root.Path("Projects/Newer.tes"))),
                  AnswerMessage(wxID_NO), AnswerMessage(wxID_OK, &text));
    EXPECT_NE(text.find("Unable to open file."), std::string::npos);
    EXPECT_NE(text.find("Newer.tes"), std::string::npos);
    EXPECT_EQ(app.GetProjectPath(), path);
    EXPECT_EQ(StoryXml(app), story);

    // A later plain save still goes to the project's own file.
    ASSERT_TRUE(app.SaveProject(app.GetProjectPath()));
    EXPECT_EQ(root.Read("Projects/Newer.tes"), newer);
}

TEST_F(ProjectLifeCycleTest, APipeOrAFolderGivenToOpenIsRefusedAtOnce)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EditorApp& app = App();
    const std::string path = root.Path("Projects/Test.tes");
    const std::string story = StoryXml(app);
    const std::string pipe = root.Path("Projects/Pipe.tes");
    // Opening a pipe for reading normally blocks until something opens it for writing, so an open
    // that did not look at the file type first would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Should the open wait for a writer, this one comes, so that the test ends either way.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            // With O_NONBLOCK, opening for writing fails at once while nobody has the pipe open
            // for reading, so the thread tries again after 20 ms. Once it succeeds, closing the
            // pipe gives the reader an end of file.
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::string text;
    wxTEST_DIALOG(EXPECT_FALSE(top->GetProjectCommands().Open(pipe)), AnswerMessage(wxID_OK, &text));
    done = true;
    // The thread uses done and pipe by reference, so it has to end before they go. Destroying a
    // thread that is still joinable would also end the program.
    writer.join();
    EXPECT_NE(text.find("Unable to open file"), std::string::npos) << text;
    EXPECT_NE(text.find(pipe + " is not a regular file"), std::string::npos) << text;

    EXPECT_FALSE(app.OpenProject(root.Path("Projects")));
    EXPECT_NE(app.GetLastError().find("is not a regular file"), std::string::npos) << app.GetLastError();
    EXPECT_EQ(app.GetProjectPath(), path);
    EXPECT_EQ(StoryXml(app), story);
}

TEST_F(ProjectLifeCycleTest, EveryReplacingCommandAsksFirstAndCancelKeepsTheProject)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EditorApp& app = App();
    ProjectCommands& commands = top->GetProjectCommands();
    root.Write("Projects/Other.tes", ProjectVersion("1.5"));
    const std::string other = root.Path("Projects/Other.tes");
    // The names go into the failure messages. The template file is not written by this test: the
    // question has to come, and Cancel has to stop the command, before the file matters.
    const std::vector<std::pair<std::string, std::function<bool()>>> paths = {
        {"new", [&] { return commands.New(); }},
        {"open", [&] { return commands.Open(other); }},
        {"template", [&] { return commands.NewFromTemplate(root.Path("Projects/Templates/None.tst")); }},
        {"recover", [&] { return commands.Recover(); }},
        {"close", [&] { return commands.Close(); }},
    };
    for (const auto& [name, run] : paths) {
        app.SetModified(true);
        std::string question;
        wxTEST_DIALOG(EXPECT_FALSE(run()) << name, AnswerMessage(wxID_CANCEL, &question));
        EXPECT_EQ(question, "Save changes before closing?") << name;
        EXPECT_TRUE(app.IsModified()) << name;
        EXPECT_EQ(FirstChapterName(app), "One") << name;
    }
    // Yes saves first (to the project's file), then opens.
    tesProjectManager::Get()->SetName("Saved before leaving");
    wxTEST_DIALOG(EXPECT_TRUE(commands.Open(other)), AnswerMessage(wxID_YES));
    EXPECT_EQ(RootAttribute(root.Path("Projects/Test.tes"), "name"), "Saved before leaving");
    EXPECT_EQ(app.GetProjectPath(), other);
    // An unmodified project is replaced without a question.
    EXPECT_TRUE(commands.New());
    EXPECT_EQ(FirstChapterName(app), "Chapter 1");
}

TEST_F(ProjectLifeCycleTest, TemplateStartsAnUnsavedProjectAndADamagedOneChangesNothing)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EditorApp& app = App();
    std::string index = editortest::ColourPageProject(0x405060);
    // Turns the project text into a template index by renaming the root element at both ends; 9,
    // 10 and 20 are the lengths of the replaced texts. The closing tag is searched for from the
    // end.
    index.replace(index.find("<Project "), 9, "<Template ");
    index.replace(index.rfind("</Project>"), 10, "</Template>");
    index.replace(index.find("<Chapter name=\"One\">"), 20, "<Chapter name=\"From template\">");
    ZipWriter zip;
    ASSERT_TRUE(zip.Add("index.xml", index));
    ASSERT_TRUE(zip.Commit(root.Path("Projects/Templates/Harbour.tst")));
    // Begins with the signature of a zip entry but has no archive behind it, so a look at the
    // first bytes alone would accept it.
    root.Write("Projects/Templates/Damaged.tst", "PK\x03\x04 not really a zip");

    EXPECT_FALSE(app.NewProjectFromTemplate(root.Path("Projects/Templates/Damaged.tst")));
    EXPECT_NE(app.GetLastError().find("Damaged.tst"), std::string::npos);
    EXPECT_EQ(FirstChapterName(app), "One");
    EXPECT_EQ(app.GetProjectPath(), root.Path("Projects/Test.tes"));

    ASSERT_TRUE(app.NewProjectFromTemplate(root.Path("Projects/Templates/Harbour.tst"))) << app.GetLastError();
    EXPECT_EQ(FirstChapterName(app), "From template");
    // With no path, a plain save asks for a name instead of writing over the template.
    EXPECT_EQ(app.GetProjectPath(), "");
    EXPECT_EQ(tesProjectManager::Get()->GetName(), "Untitled project");
}

TEST_F(ProjectLifeCycleTest, AssetLibraryLoadsWithProgressAndRebuildsFromTheFolders)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EditorApp& app = App();
    hcAssetManager* assets = hcAssetManager::Get();
    root.Write("Library/One.tml", "<Resources><Texture name=\"one\" source=\"one.png\"/></Resources>");
    root.Write("Library/Two.xml", "<Resources><Texture name=\"two\" source=\"two.png\"/></Resources>");
    ShowProgressDialog(top, "Loading", "");
    app.LoadAssetFolder(root.Path("Library/"));
    EXPECT_EQ(GetProgressDialogPosition(), 100);
    HideProgressDialog();
    EXPECT_TRUE(assets->HasAssetDefinition("Texture", "two", 3));

    // A rebuild forgets what is not in the library folders and finds what was added to them.
    root.Write("Assets/Added.tml", "<Resources><Texture name=\"added\" source=\"added.png\"/></Resources>");
    LogCapture log;
    app.RebuildAssetLibrary();
    EXPECT_TRUE(assets->HasAssetDefinition("Texture", "added", 3));
    EXPECT_FALSE(assets->HasAssetDefinition("Texture", "one", 3));
    EXPECT_FALSE(IsProgressDialogShown());
    EXPECT_EQ(log.Count("Reloading assets..."), 1);
    EXPECT_EQ(log.Count("...Complete!"), 1);
    EXPECT_GT(app.GetCamera()->GetChildCount(), 0u);
}

} // namespace
