// The main window's menus, toolbar and commands: recent files, the states of test play, the close prompt,
// saving, the title, stand-alone play and the design tool (child processes recorded, never started).
#include "EditorFixture.h"

#include "editor/app/ChildProcess.h"
#include "editor/app/EditorConfig.h"
#include "editor/app/HelpPages.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/CommandIds.h"
#include "editor/frame/AboutWindow.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/ProgressDialog.h"
#include "editor/frame/ProjectCommands.h"
#include "packaging/ZipWriter.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"
#include "story/player/tesStoryPlayer.h"
#include "engine/scene/tesTraitGameStateThumbnail.h"
#include "engine/video/VideoChannelSet.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unistd.h>

// The About box closed with its button.
template <>
class wxExpectModal<AboutWindow> : public wxExpectModalBase<AboutWindow>
{
public:
    // The toolkit picks an expectation by the dialog's class, so a dialog of the editor's own
    // needs this specialization. The id given here becomes the result of ShowModal.
    explicit wxExpectModal(int id) : m_id(id) {}

protected:
    // The hook runs in place of the modal loop: the dialog is fully built, and its logo can be
    // checked, but it never waits for a user.
    int OnInvoked(AboutWindow* dialog) const override
    {
        EXPECT_TRUE(dialog->GetLogo().IsOk());
        return m_id;
    }

private:
    int m_id;
};

namespace {

namespace fs = std::filesystem;

// Records the programs the editor would start; a child's end is reported when the test says so.
struct RecordingSpawner : ProcessSpawner
{
    // One start request with all that is needed to check it and to end it later.
    struct Run
    {
        std::vector<std::string> argv;
        std::string cwd;
        EndHandler onEnd;
        long pid = 0;
        // Set once the editor no longer wants to hear of this child; End then leaves its handler
        // alone.
        bool forgotten = false;
    };
    // Hands out pids from 4001 upwards and never repeats one, so two starts of the same program
    // stay distinguishable, as they would be in the system.
    long Start(const std::vector<std::string>& argv, const std::string& cwd, EndHandler onEnd) override
    {
        runs.push_back({argv, cwd, std::move(onEnd), ++lastPid});
        return lastPid;
    }
    // The run is marked, not erased, so the indexes used with End stay valid and a test can still
    // read the flag.
    void Forget(long pid) override
    {
        for (Run& run : runs)
            if (run.pid == pid) run.forgotten = true;
    }
    // Calls the end handler directly, before returning, so a dialog that the handler opens appears
    // inside this call. An index without a run throws.
    void End(size_t index)
    {
        Run& run = runs.at(index);
        if (!run.forgotten && run.onEnd) run.onEnd(run.pid, 0);
    }
    std::vector<Run> runs;
    long lastPid = 4000;
};

// An undo step that changes nothing. It makes the history non-empty without touching the project,
// and its description is the word the Edit menu shows after "Undo".
struct NoStep : tesUndo
{
    void Undo() override {}
    void Redo() override {}
    std::string GetDescription() const override { return "nothing"; }
};

// A page holding this action does not run to its end, so tests can look at the playing state
// without racing the novel.
const std::string kWaitForever = "<Action type=\"wait\" infinite=\"true\"/>\n";

// The settings file with the start screen off and the given entries.
std::string Settings(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Values go into CDATA so that a path with an ampersand or an angle bracket needs no escaping.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration>\n"
                      "    <Param name=\"DisableOnlineSplashScreen\"><![CDATA[True]]></Param>\n";
    for (const auto& [key, value] : entries)
        xml += "    <Param name=\"" + key + "\"><![CDATA[" + value + "]]></Param>\n";
    return xml + "</Configuration>\n";
}

// Puts an executable file where the editor looks for a program. Its content does not matter, since
// the recording spawner never runs it; the editor only has to find it.
void MakeProgram(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so the file is written and closed before its permissions change.
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all);
}

// Drives a real main window by sending it the events a user's menu and toolbar clicks would cause.
// Child processes and file dialogs are replaced for the length of one test, so nothing is started
// and nothing waits for input.
struct MainWindowTest : EditorFixture
{
    RecordingSpawner spawner;
    // The file dialogs' answers in order, and what they were asked.
    std::vector<std::string> answers;
    // Kept in call order, so a test can check both what was proposed and that no further dialog
    // was asked for.
    std::vector<ProjectCommands::FileRequest> asked;

    void SetUp() override
    {
        SetProcessSpawner(&spawner);
        // An unplanned file dialog fails the test and gets an empty path, where a real dialog
        // would block the run.
        ProjectCommands::SetFileChooser([this](const ProjectCommands::FileRequest& request) {
            asked.push_back(request);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected file dialog " << request.caption;
                return std::string();
            }
            const std::string answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    // The base goes first, because a closing window still calls Forget on the spawner. The hooks
    // are cleared afterwards, as both point into this fixture, which is about to be destroyed.
    void TearDown() override
    {
        EditorFixture::TearDown();
        SetProcessSpawner(nullptr);
        ProjectCommands::SetFileChooser(nullptr);
    }

    // Sends the command straight to the window and does not look at whether its menu item or tool
    // is enabled. That is what lets tests check that the handlers themselves refuse.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        top->ProcessWindowEvent(event);
    }
    // Stands for the user opening a menu. The window refreshes recent files, undo labels and check
    // marks on this event, so tests send it before reading them.
    void OpenMenu(wxMenu* menu)
    {
        wxMenuEvent event(wxEVT_MENU_OPEN, 0, menu);
        top->ProcessWindowEvent(event);
    }
    bool MenuEnabled(int id) { return top->GetMenuBar()->IsEnabled(id); }
    // The tool and the menu item of one command can differ in state even when they share an id, so
    // tests ask for both.
    bool ToolEnabled(int id) { return top->GetToolBar()->GetToolEnabled(id); }
    std::vector<std::string> RecentLabels()
    {
        std::vector<std::string> labels;
        for (wxMenuItem* item : top->GetRecentMenu()->GetMenuItems()) labels.push_back(item->GetItemLabelText().utf8_string());
        return labels;
    }
    std::string Title() { return top->GetTitle().utf8_string(); }
};

TEST_F(MainWindowTest, RecentFilesListTheLastTenExistingFilesInOrderAndRebuildOnlyAfterAChange)
{
    // Entries are stored oldest first and each names a real file. With twelve of them and room for
    // ten, Novel0 and Novel1 drop out, which is why the expected labels start at 2.
    std::vector<std::pair<std::string, std::string>> entries = {{"MRUCount", "12"}};
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Projects/Novel" + std::to_string(i) + ".tes";
        root.Write(name, editortest::ColourPageProject(0x2040C0));
        entries.emplace_back("MRUItem#" + std::to_string(i), root.Path(name));
    }
    root.Write("Config/Editor.config.xml", Settings(entries));
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, kWaitForever)), nullptr);

    std::vector<std::string> expected;
    for (int i = 2; i < 12; ++i) expected.push_back("Novel" + std::to_string(i) + ".tes");
    OpenMenu(top->GetFileMenu());
    EXPECT_EQ(RecentLabels(), expected);
    // This copies the list of item pointers. The items are compared by address because a rebuilt
    // menu would show the same labels.
    const wxMenuItemList items = top->GetRecentMenu()->GetMenuItems();
    OpenMenu(top->GetFileMenu());
    ASSERT_EQ(top->GetRecentMenu()->GetMenuItemCount(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(top->GetRecentMenu()->FindItemByPosition(i), items[i]) << "rebuilt";

    // A recent file opened during play: play stops first, the author confirms, the file moves to the end.
    Command(cmd::kPlayFromBeginning);
    ASSERT_TRUE(App().IsPlaying());
    std::string question;
    // The first recent command means the top entry of the menu, here Novel2, the oldest one left.
    wxTEST_DIALOG(Command(cmd::kRecentFirst), AnswerMessage(wxID_OK, &question));
    EXPECT_EQ(question, "Any unsaved information will be lost.");
    EXPECT_FALSE(App().IsPlaying());
    EXPECT_EQ(App().GetProjectPath(), root.Path("Projects/Novel2.tes"));
    OpenMenu(top->GetFileMenu());
    expected.erase(expected.begin());
    expected.push_back("Novel2.tes");
    EXPECT_EQ(RecentLabels(), expected);

    // A listed file deleted since: the author is told, the project and the list stay.
    fs::remove(root.Path("Projects/Novel3.tes"));
    std::string error;
    // Novel3 has moved up to the first place. Two boxes come in this order: the warning about
    // unsaved work, then the error.
    wxTEST_DIALOG(Command(cmd::kRecentFirst), AnswerMessage(wxID_OK), AnswerMessage(wxID_OK, &error));
    EXPECT_NE(error.find("Unable to open file."), std::string::npos);
    EXPECT_NE(error.find("Novel3.tes"), std::string::npos);
    EXPECT_EQ(App().GetProjectPath(), root.Path("Projects/Novel2.tes"));
    EXPECT_EQ(top->GetRecentFiles().GetPaths().size(), 10u);
}

TEST_F(MainWindowTest, RecentEntriesThatAreNoFilesFallAwayAndAnEmptyListShowsADisabledPlaceholder)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    OpenMenu(top->GetFileMenu());
    // Starting with a project does not by itself put it among the recent files, so the list is
    // still empty.
    ASSERT_EQ(top->GetRecentMenu()->GetMenuItemCount(), 1u);
    wxMenuItem* empty = top->GetRecentMenu()->FindItemByPosition(0);
    EXPECT_EQ(empty->GetItemLabelText(), "(Empty)");
    EXPECT_FALSE(empty->IsEnabled());

    const std::string good = root.Path("Projects/Test.tes");
    const std::string notUtf8 = root.Path("Projects/Bad\xFF\xFE.tes");
    // The bytes FF and FE cannot occur in UTF-8. The file is really created, so only its name can
    // be the reason for dropping it.
    std::ofstream(notUtf8) << "x";
    const std::string gone = root.Path("Projects/Gone.tes");
    EditorConfig* config = EditorConfig::Get();
    // One of each kind that must go: a folder, a missing file, a name that is not UTF-8 and an
    // empty entry. The good file is listed twice and must come out once.
    const std::vector<std::string> stored = {root.Path("Projects"), gone, notUtf8, "", good, good};
    config->SetInt("MRUCount", int(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i) config->Set("MRUItem#" + std::to_string(i), stored[i]);
    LogCapture log;
    // A separate list is loaded, so the window's own one stays empty until the good file is added
    // to it below.
    RecentFileList list;
    list.Load(*config);
    EXPECT_EQ(list.GetPaths(), std::vector<std::string>{good});
    EXPECT_TRUE(log.Has("Gone.tes is not an existing file"));
    EXPECT_TRUE(log.Has("not UTF-8"));
    EXPECT_FALSE(list.Add(notUtf8));

    // What the window keeps is written back at exit.
    top->GetRecentFiles().Add(good);
    // The list is written when the window closes, so the settings can only be checked after this.
    Close();
    EXPECT_EQ(config->GetInt("MRUCount"), 1);
    EXPECT_EQ(config->GetString("MRUItem#0"), good);
}

TEST_F(MainWindowTest, PlayDisablesWhatMustNotRunAndStopRestoresIt)
{
    std::string project = editortest::ColourPageProject(0x2040C0, kWaitForever);
    // The 8 characters of the closing Story tag are replaced by a screen followed by the same tag,
    // which gives the novel a page that cannot be played from.
    project.replace(project.find("</Story>"), 8, "<Screens><Screen name=\"Menu\" uid=\"20\"/></Screens></Story>");
    ASSERT_NE(Start(project), nullptr);
    MakeProgram(root.Path("Runner"));
    MakeProgram(root.Path("Layouter"));
    EXPECT_FALSE(ToolEnabled(cmd::kStop));
    EXPECT_TRUE(MenuEnabled(cmd::kStop));
    EXPECT_FALSE(MenuEnabled(cmd::kQuickSave));
    EXPECT_FALSE(MenuEnabled(cmd::kQuickLoad));

    // Undo and Redo are in this list but are left out of the check after Stop, since their state
    // then depends on the history and not on play.
    const std::vector<int> menuOff = {cmd::kSave, cmd::kSaveAs, cmd::kExportStandAlone, cmd::kPlayFromBeginning,
                                      cmd::kPlayFromCurrentPage, cmd::kPlayStandAlone, cmd::kNextPage,
                                      cmd::kPreviousPage, cmd::kNovelProperties, cmd::kImportImages,
                                      cmd::kImportAudio, cmd::kImportBitmapFonts, cmd::kLaunchDesignTool,
                                      cmd::kExportTemplate, cmd::kUndo, cmd::kRedo};
    const std::vector<int> toolsOff = {cmd::kSaveTool, cmd::kPlayFromBeginning, cmd::kPlayFromCurrentPage,
                                       cmd::kPlayStandAlone};
    const std::vector<int> menuOn = {cmd::kStop, cmd::kQuickSave, cmd::kQuickLoad};
    Command(cmd::kPlayFromCurrentPage);
    ASSERT_TRUE(App().IsPlaying());
    for (int id : menuOff) EXPECT_FALSE(MenuEnabled(id)) << id;
    for (int id : toolsOff) EXPECT_FALSE(ToolEnabled(id)) << id;
    for (int id : menuOn) EXPECT_TRUE(MenuEnabled(id)) << id;
    EXPECT_TRUE(ToolEnabled(cmd::kStop));

    // The handlers refuse as well (an accelerator or a stale toolbar may still send them).
    UndoStack::Get()->Push(new NoStep());
    // The step just pushed makes the refusal of Undo meaningful: with an empty history it would do
    // nothing anyway.
    LogCapture log;
    const std::string before = StoryXml(App());
    for (int id : {cmd::kPlayStandAlone, cmd::kLaunchDesignTool, cmd::kImportImages, cmd::kExportTemplate,
                   cmd::kUndo, cmd::kSave, cmd::kSaveAs})
        Command(id);
    EXPECT_TRUE(spawner.runs.empty());
    EXPECT_FALSE(fs::exists(root.Path("Temp/preview.tsz")));
    // One line for each of the seven commands sent. The two programs exist on disk, so none is
    // turned down for a missing file.
    EXPECT_EQ(log.Count("not available during test play"), 7);
    EXPECT_EQ(StoryXml(App()), before);
    EXPECT_TRUE(App().IsPlaying());
    // Opening the menu works out the Undo state afresh, and play must still win over the step
    // waiting in the history.
    OpenMenu(top->GetEditMenu());
    EXPECT_FALSE(MenuEnabled(cmd::kUndo));

    Command(cmd::kStop);
    ASSERT_FALSE(App().IsPlaying());
    for (int id : menuOff) {
        if (id != cmd::kUndo && id != cmd::kRedo) {
            EXPECT_TRUE(MenuEnabled(id)) << id;
        }
    }
    for (int id : toolsOff) EXPECT_TRUE(ToolEnabled(id)) << id;
    for (int id : menuOn) EXPECT_FALSE(MenuEnabled(id)) << id;
    EXPECT_FALSE(ToolEnabled(cmd::kStop));

    // A screen page cannot be played from; opening the Novel menu enables the menu item again (the
    // application refuses it there), not the tool.
    tesStoryManager& story = App().GetStoryManager();
    // Kept so that the story page can be selected again once the screen has been tried.
    tesPage* page = story.GetCurrentPage();
    ASSERT_EQ(story.GetScreens().size(), 1u);
    story.SelectPage(story.GetScreens().front(), nullptr);
    EXPECT_FALSE(ToolEnabled(cmd::kPlayFromCurrentPage));
    EXPECT_FALSE(MenuEnabled(cmd::kPlayFromCurrentPage));
    OpenMenu(top->GetNovelMenu());
    EXPECT_TRUE(MenuEnabled(cmd::kPlayFromCurrentPage));
    EXPECT_FALSE(ToolEnabled(cmd::kPlayFromCurrentPage));
    Command(cmd::kPlayFromCurrentPage);
    EXPECT_FALSE(App().IsPlaying());
    story.SelectPage(page, nullptr);
    EXPECT_TRUE(ToolEnabled(cmd::kPlayFromCurrentPage));

    // The Edit menu names the step to undo (the history was emptied when play stopped).
    UndoStack::Get()->Push(new NoStep());
    OpenMenu(top->GetEditMenu());
    // The label carries the step's description and, after the tab, its shortcut; rewriting the one
    // must not lose the other.
    EXPECT_EQ(top->GetMenuBar()->GetLabel(cmd::kUndo), "Undo nothing\tCtrl+Z");
    EXPECT_TRUE(MenuEnabled(cmd::kUndo));
    EXPECT_EQ(top->GetMenuBar()->GetLabel(cmd::kRedo), "Redo\tCtrl+Y");
    EXPECT_FALSE(MenuEnabled(cmd::kRedo));
}

TEST_F(MainWindowTest, ClosePromptKeepsTheWindowOnCancelAndWhenTheSaveUnderYesFails)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, kWaitForever)), nullptr);
    Command(cmd::kPlayFromBeginning);
    ASSERT_TRUE(App().IsPlaying());
    App().SetModified(true);
    std::string question, caption;
    // Close(false) lets the window refuse to close, which is what Cancel relies on. Play has
    // stopped by the time the checks run, even though the window stays.
    wxTEST_DIALOG(top->Close(false), AnswerMessage(wxID_CANCEL, &question, &caption));
    EXPECT_EQ(question, "Save changes before closing?");
    EXPECT_EQ(caption, "Close");
    // The toolkit deletes top-level windows later, from the event loop. Without this yield a
    // window wrongly closed would still look alive to the checks below.
    editortest::YieldOnce();
    ASSERT_NE(EditorApp::Get(), nullptr);
    EXPECT_TRUE(top->IsShown());
    EXPECT_FALSE(App().IsPlaying());

    // Yes, and the project's file cannot be written (a full disk).
    const std::string before = root.Read("Projects/Test.tes");
    std::string error;
    {
        // The limit holds for this block only, so that the saves further down can write again.
        FileSizeLimit limit(64);
        wxTEST_DIALOG(top->Close(false), AnswerMessage(wxID_YES), AnswerMessage(wxID_OK, &error));
    }
    EXPECT_NE(error.find(root.Path("Projects/Test.tes")), std::string::npos) << error;
    // A save that fails half way must leave the old file whole, not cut short.
    EXPECT_EQ(root.Read("Projects/Test.tes"), before);

    // Yes for a project without a file, saved into a folder that cannot exist (below a regular file).
    App().NewProject();
    App().SetModified(true);
    const std::string impossible = root.Path("Projects/Test.tes/Novel.tes");
    answers = {impossible};
    wxTEST_DIALOG(top->Close(false), AnswerMessage(wxID_YES), AnswerMessage(wxID_OK, &error));
    // One request in all: the failed save before this one had a file to write to and asked for no
    // name.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Save novel");
    EXPECT_EQ(asked[0].name, tesProjectManager::Get()->GetName() + ".tes");
    EXPECT_NE(error.find(impossible), std::string::npos) << error;
    editortest::YieldOnce();
    ASSERT_NE(EditorApp::Get(), nullptr);
    EXPECT_TRUE(top->IsShown());
    EXPECT_TRUE(App().IsModified());

    // No closes without saving.
    wxTEST_DIALOG(top->Close(false), AnswerMessage(wxID_NO));
    // The window is on its way out, so the fixture's pointer is cleared before anything can use
    // it; the application object goes a little later, in the event loop.
    top = nullptr;
    EXPECT_TRUE(editortest::YieldUntil([] { return EditorApp::Get() == nullptr; }));
}

TEST_F(MainWindowTest, SavingShowsSuccessOrTheErrorAndOnlyASavedFileJoinsTheRecentFiles)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EXPECT_EQ(Title(), "Tessivo - Blue Harbour");
    App().SetModified(true);
    const size_t listed = top->GetRecentFiles().GetPaths().size();
    const std::string impossible = root.Path("Projects/Test.tes/Other.tes");
    std::string text;
    answers = {impossible};
    wxTEST_DIALOG(Command(cmd::kSaveAs), AnswerMessage(wxID_OK, &text));
    // Save as proposes the project's own file.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Save novel as");
    EXPECT_EQ(asked[0].folder + "/" + asked[0].name, root.Path("Projects/Test.tes"));
    EXPECT_NE(text.find("Unable to save"), std::string::npos);
    EXPECT_NE(text.find(impossible), std::string::npos);
    // A failed save leaves the project modified and the recent list as long as before, so the
    // author is still asked at closing.
    EXPECT_TRUE(App().IsModified());
    EXPECT_EQ(top->GetRecentFiles().GetPaths().size(), listed);

    const std::string other = root.Path("Projects/Other.tes");
    answers = {other};
    wxTEST_DIALOG(Command(cmd::kSaveAs), AnswerMessage(wxID_OK, &text));
    EXPECT_EQ(text, "Project successfully saved");
    EXPECT_FALSE(App().IsModified());
    EXPECT_EQ(top->GetRecentFiles().GetPaths().back(), other);
    // Save goes back to the same file without a dialog.
    App().SetModified(true);
    // No answers are left, so the file chooser would fail the test if Save opened a dialog.
    wxTEST_DIALOG(Command(cmd::kSave), AnswerMessage(wxID_OK, &text));
    EXPECT_EQ(text, "Project successfully saved");
    EXPECT_EQ(App().GetProjectPath(), other);

    // The title follows every change of project: new, template.
    Command(cmd::kNewProject);
    EXPECT_EQ(Title(), "Tessivo - " + tesProjectManager::Get()->GetName());
    EXPECT_NE(Title(), "Tessivo - Blue Harbour");
    std::string index = editortest::ColourPageProject(0x405060);
    // A template is the same document with another root element, packed as index.xml in a zip. The
    // closing tag is searched from the end to hit the root's own.
    index.replace(index.find("<Project "), 9, "<Template ");
    index.replace(index.rfind("</Project>"), 10, "</Template>");
    ZipWriter zip;
    ASSERT_TRUE(zip.Add("index.xml", index));
    ASSERT_TRUE(zip.Commit(root.Path("Projects/Templates/Harbour.tst")));
    ASSERT_TRUE(top->GetProjectCommands().NewFromTemplate(root.Path("Projects/Templates/Harbour.tst")));
    // The template's own title, Blue Harbour, is not taken over by the novel made from it.
    EXPECT_EQ(Title(), "Tessivo - Untitled project");
    answers = {other};
    Command(cmd::kOpen);
    EXPECT_EQ(Title(), "Tessivo - Blue Harbour");
    EXPECT_EQ(App().GetProjectPath(), other);
}

TEST_F(MainWindowTest, StandAlonePlayWritesThePackageAndStartsTheRunnerInTheRoot)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, "<Action type=\"say\" phrase=\"Hello.\"/>")), nullptr);
    std::string text, caption;
    LogCapture log;
    // There is no Runner in the staged root yet, so the command must end in this message, which
    // names the full path it looked for.
    wxTEST_DIALOG(Command(cmd::kPlayStandAlone), AnswerMessage(wxID_OK, &text, &caption));
    EXPECT_EQ(text, "Unable to locate '" + root.Path("Runner") + "'\nTry reinstalling Tessivo.");
    EXPECT_EQ(caption, "Error");
    EXPECT_TRUE(log.Has(root.Path("Runner")));
    EXPECT_TRUE(spawner.runs.empty());

    MakeProgram(root.Path("Runner"));
    Command(cmd::kPlayStandAlone);
    ASSERT_EQ(spawner.runs.size(), 1u);
    // The working folder is checked apart from the arguments: the program and the package are
    // given by full path, and the child still starts in the root.
    const std::vector<std::string> argv = {root.Path("Runner"), root.Path("Temp/preview.tsz"), "-debug"};
    EXPECT_EQ(spawner.runs[0].argv, argv);
    EXPECT_EQ(spawner.runs[0].cwd, root.folder);
    EXPECT_TRUE(fs::is_regular_file(root.Path("Temp/preview.tsz")));
    EXPECT_FALSE(IsProgressDialogShown());
}

TEST_F(MainWindowTest, DesignToolsAreTrackedByPidWithTheirPathAsOneArgument)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, kWaitForever)), nullptr);
    // A setting naming nothing: the author and the log learn which program is missing.
    EditorConfig::Get()->Set("DesignToolCommand", "Tools/Missing tool");
    std::string text;
    LogCapture log;
    // The setting is a relative path, and the message shows it resolved against the root folder.
    wxTEST_DIALOG(Command(cmd::kLaunchDesignTool), AnswerMessage(wxID_OK, &text));
    EXPECT_EQ(text, "Unable to locate '" + root.Path("Tools/Missing tool") + "'\nTry reinstalling Tessivo.");
    EXPECT_TRUE(log.Has(root.Path("Tools/Missing tool")));
    EXPECT_TRUE(spawner.runs.empty());

    // A quote in the path stays part of the one argument.
    const std::string tool = root.Path("Tools/My \"tool\" -x");
    MakeProgram(tool);
    EditorConfig::Get()->Set("DesignToolCommand", tool);
    // Launching twice is allowed and gives two children, here 4001 and 4002, because the missing
    // tool above used up no pid.
    Command(cmd::kLaunchDesignTool);
    Command(cmd::kLaunchDesignTool);
    ASSERT_EQ(spawner.runs.size(), 2u);
    EXPECT_EQ(spawner.runs[0].argv, std::vector<std::string>{tool});
    EXPECT_EQ(spawner.runs[0].cwd, root.folder);
    EXPECT_EQ(top->GetDesignTools(), (std::set<long>{spawner.runs[0].pid, spawner.runs[1].pid}));

    // The first ends: the reload question (No changes nothing); the second still counts.
    std::string question;
    // The end handler runs inside End, so the question has to be expected around that call.
    wxTEST_DIALOG(spawner.End(0), AnswerMessage(wxID_NO, &question));
    EXPECT_EQ(question, "TessivoML Layouter has closed.\nReload the Asset library?");
    EXPECT_EQ(top->GetDesignTools().size(), 1u);

    // The second ends during play: the library is not rebuilt under the player; the question waits for Stop.
    Command(cmd::kPlayFromBeginning);
    ASSERT_TRUE(App().IsPlaying());
    // No dialog is expected here. The pid leaves the set at once, while the question is only
    // remembered.
    spawner.End(1);
    EXPECT_TRUE(top->GetDesignTools().empty());
    EXPECT_FALSE(log.Has("Reloading assets..."));
    Command(cmd::kStop);
    // The postponed question comes from the event loop after Stop, not from the Stop command
    // itself, so the yield is what brings it up.
    wxTEST_DIALOG(editortest::YieldOnce(), AnswerMessage(wxID_YES));
    EXPECT_TRUE(log.Has("Reloading assets..."));

    // A tool still running when the window goes is no longer reported to it.
    Command(cmd::kLaunchDesignTool);
    ASSERT_EQ(spawner.runs.size(), 3u);
    Close();
    // The window passes the pid to Forget as it goes, so a later end of the tool cannot call into
    // a destroyed window.
    EXPECT_TRUE(spawner.runs[2].forgotten);
}

// The editor as ./run.sh starts it: the sample novel's first page drawn in the scene view (read back through
// the device); F5 plays it in the view and Stop returns to editing.
TEST_F(MainWindowTest, SampleNovelShowsItsFirstPageAndPlaysInTheSceneView)
{
    ASSERT_NE(StartSample(), nullptr);
    EXPECT_EQ(Title(), "Tessivo - The Keeper's Letter");
    ASSERT_NE(top->GetMenuBar(), nullptr);
    EXPECT_EQ(top->GetMenuBar()->GetMenuCount(), 6u);

    // The first page is a picture on the canvas: many colours around the centre, grey only outside it.
    auto colours = [this](std::vector<uint32_t>& pixels, int& w, int& h) {
        pixels = ReadView(w, h);
        std::set<uint32_t> seen;
        // Only the middle half of each axis is sampled, at every second pixel, to stay clear of
        // the grey surround. More than 50 distinct colours tell a drawn picture from a plain fill.
        for (int y = h / 4; y < 3 * h / 4; y += 2)
            for (int x = w / 4; x < 3 * w / 4; x += 2) seen.insert(pixels[size_t(y) * w + x]);
        return seen.size();
    };
    std::vector<uint32_t> editing;
    int w = 0, h = 0;
    ASSERT_GT(colours(editing, w, h), 50u);
    // Pixel 0 is the view's top left corner, which lies outside the canvas.
    EXPECT_EQ(editing[0], 0xFF787878u);

    ASSERT_NE(App().GetStoryManager().GetCurrentPage(), nullptr);
    // Stop reads the story back: the page is known by name.
    const std::string first = App().GetStoryManager().GetCurrentPage()->GetName();
    Command(cmd::kPlayFromCurrentPage);
    ASSERT_TRUE(App().IsPlaying());
    // Thirty frames with 10 ms between them give the player at least 0.3 seconds to advance before
    // its page is checked.
    for (int i = 0; i < 30; ++i) {
        App().IdleFrame();
        usleep(10000);
    }
    EXPECT_TRUE(App().IsPlaying());
    EXPECT_EQ(App().GetStoryManager().GetStoryPlayer()->GetCurrentPage()->GetName(), first);
    std::vector<uint32_t> playing;
    EXPECT_GT(colours(playing, w, h), 50u);

    Command(cmd::kStop);
    EXPECT_FALSE(App().IsPlaying());
    // Playing and stopping must not count as an edit, although Stop reads the story back.
    EXPECT_FALSE(App().IsModified());
    ASSERT_NE(App().GetStoryManager().GetCurrentPage(), nullptr);
    EXPECT_EQ(App().GetStoryManager().GetCurrentPage()->GetName(), first);
    EXPECT_TRUE(ToolEnabled(cmd::kPlayFromCurrentPage));
    std::vector<uint32_t> after;
    EXPECT_GT(colours(after, w, h), 50u);
}

TEST_F(MainWindowTest, ViewPageHelpAndAboutCommands)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, kWaitForever)), nullptr);
    std::vector<std::string> urls;
    SetBrowserLauncher([&urls](const std::string& url) {
        urls.push_back(url);
        return true;
    });
    Command(cmd::kHelp);
    Command(cmd::kVisitWebSite);
    // The launcher holds a reference to the local list, so it is removed before the first
    // assertion that could leave the test early.
    SetBrowserLauncher(nullptr);
    ASSERT_EQ(urls.size(), 2u);
    // A search backwards from position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(urls[0].rfind("file://", 0), 0u);
    EXPECT_NE(urls[0].find("/Help/index.html"), std::string::npos);
    EXPECT_EQ(urls[1].rfind("https://", 0), 0u);

    // The zoom commands have consecutive ids in the order of kZoomLevels, so adding i to the first
    // id must select level i.
    for (int i = 0; i < 7; ++i) {
        Command(cmd::kZoomFirst + i);
        EXPECT_FLOAT_EQ(App().GetZoom(), cmd::kZoomLevels[i]);
    }
    // The toolbar and the menu have separate ids for the grid but switch one shared state: the
    // first turns it on and the second turns it off again.
    Command(cmd::kToggleGridTool);
    EXPECT_TRUE(App().IsGridOn());
    Command(cmd::kToggleGridMenu);
    EXPECT_FALSE(App().IsGridOn());

    tesStoryManager& story = App().GetStoryManager();
    story.InsertPage(new tesPage("Second"), story.GetChapter(0), 1);
    auto current = [&story] { return story.GetCurrentPage() != nullptr ? story.GetCurrentPage()->GetName() : ""; };
    // Next on the last page stays there instead of wrapping round: from Second it gives Second
    // once more.
    const std::vector<std::pair<int, std::string>> steps = {{cmd::kPreviousPage, "First"}, {cmd::kNextPage, "Second"},
                                                            {cmd::kNextPage, "Second"}, {cmd::kPreviousPage, "First"}};
    for (const auto& [id, expected] : steps) {
        Command(id);
        EXPECT_EQ(current(), expected) << id;
    }
    // During play the pages are the player's.
    Command(cmd::kPlayFromCurrentPage);
    ASSERT_TRUE(App().IsPlaying());
    Command(cmd::kNextPage);
    EXPECT_EQ(App().GetStoryManager().GetStoryPlayer()->GetCurrentPage()->GetName(), "First");
    Command(cmd::kStop);

    wxTEST_DIALOG(Command(cmd::kAbout), wxExpectModal<AboutWindow>(wxID_OK));
}

TEST_F(MainWindowTest, PlaceholderPicturesLiveWithTheWindowAndAMissingOneIsLogged)
{
    // Only this picture is put into the staged folder. The thumbnail is left out on purpose, to
    // see its absence logged and its placeholder stay null.
    fs::copy_file(TESSIVO_ROOT_DIR "/Config/novideo.jpg", root.Path("Config/novideo.jpg"));
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    EXPECT_NE(VideoChannelSet::GetPlaceholder(), nullptr);
    EXPECT_EQ(GetThumbnailPlaceholder(), nullptr);
    Close();
    EXPECT_NE(root.Read("Editor.log.txt").find(root.Path("Config/thumbnail.jpg")), std::string::npos);
    // The picture is released together with the window that loaded it.
    EXPECT_EQ(VideoChannelSet::GetPlaceholder(), nullptr);
}

TEST_F(MainWindowTest, WindowMenuShowsThePanesAndTheDetachedSceneView)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    MainFrame* panel = top->GetMainFrame();
    const std::vector<std::pair<int, int>> panes = {
        {cmd::kStoryWindowPane, MainFrame::kSlotStory},    {cmd::kActionWindowPane, MainFrame::kSlotActions},
        {cmd::kAssetLibraryPane, MainFrame::kSlotAssets},  {cmd::kScriptEditorPane, MainFrame::kSlotScript},
        {cmd::kPropertyInspectorPane, MainFrame::kSlotProperties}, {cmd::kConsolePane, MainFrame::kSlotConsole},
        {cmd::kCastManagerPane, MainFrame::kSlotCast}};
    // The check marks are brought up to date when the menu opens, so it is opened before each
    // comparison.
    auto checksFollowThePanes = [&] {
        OpenMenu(top->GetWindowMenu());
        for (const auto& [id, slot] : panes) EXPECT_EQ(top->GetMenuBar()->IsChecked(id), panel->IsPaneShown(slot)) << id;
    };
    checksFollowThePanes();
    // A pane toggled from the menu is shown or hidden, and its check follows.
    const bool consoleShown = panel->IsPaneShown(MainFrame::kSlotConsole);
    Command(cmd::kConsolePane);
    EXPECT_NE(panel->IsPaneShown(MainFrame::kSlotConsole), consoleShown);
    checksFollowThePanes();

    // The docked scene view cannot be hidden from the menu; floating, it can.
    EXPECT_FALSE(top->GetMenuBar()->IsChecked(cmd::kDetachSceneView));
    EXPECT_FALSE(MenuEnabled(cmd::kSceneViewPane));
    Command(cmd::kDetachSceneView);
    ASSERT_TRUE(panel->IsSceneViewDetached());
    OpenMenu(top->GetWindowMenu());
    EXPECT_TRUE(top->GetMenuBar()->IsChecked(cmd::kDetachSceneView));
    EXPECT_TRUE(MenuEnabled(cmd::kSceneViewPane));
    Command(cmd::kDetachSceneView);
    EXPECT_FALSE(panel->IsSceneViewDetached());
}

// Everything the toolkit logs (debug entries too).
struct LogRecorder : wxLog
{
    std::vector<std::string> entries;
    // Overriding this call takes messages of every level as they come, before they are formatted
    // or printed.
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        entries.push_back(message.utf8_string());
    }
};

// Every menu item under a menu, submenus included.
void CollectItems(wxMenu* menu, std::vector<wxMenuItem*>& items)
{
    // An item that opens a submenu is collected too, ahead of the items below it, so its own label
    // is checked like the others.
    for (wxMenuItem* item : menu->GetMenuItems()) {
        items.push_back(item);
        if (item->GetSubMenu() != nullptr) CollectItems(item->GetSubMenu(), items);
    }
}

// The menus' shortcuts as this toolkit takes them: building the window and rewriting the Edit menu log no
// refused accelerator, every key a label shows is a working accelerator (Undo and Redo included), and the
// one key a menu cannot carry here (Ctrl+Tab) is taken by the window itself.
TEST_F(MainWindowTest, EveryShortcutIsOneTheToolkitTakesAndCtrlTabTogglesThePanels)
{
    // The recorder has to be in place before Start, because the menus and their shortcuts are made
    // while the window is built.
    auto* recorder = new LogRecorder();
    wxLog* previous = wxLog::SetActiveTarget(recorder);
    wxLog::SetLogLevel(wxLOG_Max);
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0)), nullptr);
    OpenMenu(top->GetEditMenu());
    UndoStack::Get()->Push(new NoStep());
    // The Edit menu was opened once with an empty history and is now opened with a step in it, so
    // both forms of the Undo label have gone through the toolkit.
    OpenMenu(top->GetEditMenu());
    // The old target goes back before the recorder is deleted, so the toolkit never logs into a
    // destroyed object.
    wxLog::SetActiveTarget(previous);
    std::vector<std::string> refused;
    for (const std::string& entry : recorder->entries)
        if (wxString::FromUTF8(entry).Lower().Contains("accel")) refused.push_back(entry);
    delete recorder;
    EXPECT_EQ(refused, std::vector<std::string>());

    std::vector<wxMenuItem*> items;
    for (size_t i = 0; i < top->GetMenuBar()->GetMenuCount(); ++i) CollectItems(top->GetMenuBar()->GetMenu(i), items);
    for (wxMenuItem* item : items) {
        if (!item->GetItemLabel().Contains("\t")) continue;
        // GetAccel returns a new object that the caller owns, or null if the toolkit could not
        // read the text after the tab.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        EXPECT_NE(accel, nullptr) << item->GetItemLabel().utf8_string();
    }
    for (const auto& [id, key] : {std::pair<int, int>{cmd::kUndo, 'Z'}, {cmd::kRedo, 'Y'}}) {
        std::unique_ptr<wxAcceleratorEntry> accel(top->GetMenuBar()->FindItem(id)->GetAccel());
        ASSERT_NE(accel, nullptr) << id;
        EXPECT_EQ(accel->GetKeyCode(), key);
        EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
    }

    // Ctrl+Tab pressed anywhere in the window (here in the scene view) toggles the panels, as the menu does.
    MainFrame* panel = top->GetMainFrame();
    ASSERT_TRUE(panel->IsPaneShown(MainFrame::kSlotProperties));
    // The toolkit offers this event to a window before the normal key events and passes it up
    // through the parents, so the main window sees the key whichever child has the focus.
    wxKeyEvent tab(wxEVT_CHAR_HOOK);
    tab.m_keyCode = WXK_TAB;
    tab.m_controlDown = true;
    tab.SetEventObject(top->GetSceneView());
    top->GetSceneView()->ProcessWindowEvent(tab);
    EXPECT_FALSE(panel->IsPaneShown(MainFrame::kSlotProperties));
    // The second press must undo the first and bring the panes back.
    top->GetSceneView()->ProcessWindowEvent(tab);
    EXPECT_TRUE(panel->IsPaneShown(MainFrame::kSlotProperties));
    // A plain Tab is left to the focused control.
    wxKeyEvent plain(wxEVT_CHAR_HOOK);
    // The same key without Ctrl must leave the panes as they are; were it taken as well, Tab could
    // no longer move between fields.
    plain.m_keyCode = WXK_TAB;
    plain.SetEventObject(top->GetSceneView());
    top->GetSceneView()->ProcessWindowEvent(plain);
    EXPECT_TRUE(panel->IsPaneShown(MainFrame::kSlotProperties));
}

} // namespace
