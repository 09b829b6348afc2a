/*
 * Plays stories inside the running editor and checks that play leaves no trace in the project, and
 * that Temp/Autosave.tes can bring a project back. The file's has-recovered attribute carries the
 * state: "false" while play runs or a recovered project is unsaved, "true" once play has stopped
 * or the recovered project was saved or declined. The tests write or read that file between starts
 * and compare the story's XML from before and after. Message boxes are answered through
 * AnswerMessage, and an unexpected one fails the test.
 */
#include "EditorFixture.h"

#include "editor/app/UndoStack.h"
#include "editor/frame/ProjectCommands.h"
#include "engine/core/hcXML.h"
#include "engine/script/ASVariant.h"
#include "story/model/tesChapter.h"
#include "story/model/tesProjectManager.h"
#include "support/LogCapture.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Records the application's hooks in order.
struct HookRecorder : hcObserver<EditorApp>
{
    void OnPlayStarting() override { hooks.push_back("starting"); }
    void OnPlayStarted() override { hooks.push_back("started"); }
    void OnPlayStopped() override { hooks.push_back("stopped"); }
    std::vector<std::string> hooks;
};

// An undo step that changes nothing, for tests that only need the stack to hold something.
struct NoStep : tesUndo
{
    void Undo() override {}
    void Redo() override {}
    std::string GetDescription() const override { return "nothing"; }
};

std::string Hero()
{
    // A missing variable gives "(none)", so a test that expects "" also checks that the variable
    // exists.
    ASVariant* hero = tesProjectManager::Get()->GetGameMemory()->GetVariable("hero", false);
    return hero != nullptr ? hero->GetText() : "(none)";
}

// Tells the projects apart: those from ColourPageProject begin with chapter "One" and a new
// project with "Chapter 1". Without a chapter the name is empty.
std::string FirstChapterName(EditorApp& app)
{
    tesChapter* chapter = app.GetStoryManager().GetChapter(0);
    return chapter != nullptr ? chapter->GetName() : "";
}

// An autosave as test play writes it, of the project "Blue Harbour".
std::string Autosave(const std::string& recovered)
{
    std::string text = editortest::ColourPageProject(0x2040C0);
    // An empty argument leaves the attribute out altogether, which is not the same as writing it
    // with an empty value.
    const std::string attribute = recovered.empty() ? "" : " has-recovered=\"" + recovered + "\"";
    // The searched text, with its leading space, is 9 characters long, so the attribute lands
    // right behind the uid of the project text. That uid has to be present for the position to be
    // right.
    return text.insert(text.find(" uid=\"77\"") + 9, attribute);
}

// The first action leaves a mark that can be read from outside, and the endless wait keeps play
// going until something stops it.
const std::string kPlayActions = "<Action type=\"setvar\" op=\"=\" variable=\"hero\" value=\"played\"/>\n"
                                 "<Action type=\"wait\" infinite=\"true\"/>\n";

using TestPlayTest = EditorFixture;

TEST_F(TestPlayTest, PlayWritesTheSafetyCopyAndStopPutsTheStoryBack)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, kPlayActions)), nullptr);
    EditorApp& app = App();
    // Created after the start, so the counts below cover only what play logs.
    LogCapture log;
    HookRecorder recorder;
    app.AddObserver(&recorder);
    const std::string autosave = root.Path("Temp/Autosave.tes");
    // With the whole folder gone, play has to create it as well as the file.
    fs::remove_all(root.Path("Temp"));
    const std::string before = StoryXml(app);
    EXPECT_EQ(Hero(), "");

    ASSERT_TRUE(app.PlayFromStart());
    // The copy says "false" from the moment play begins, so a crash at any later point leaves a
    // file that will be offered for recovery.
    EXPECT_EQ(RootAttribute(autosave, "has-recovered"), "false");
    EXPECT_EQ(RootAttribute(autosave, "name"), "Blue Harbour");
    // Actions run in idle frames, so the variable changes only after some of these.
    for (int i = 0; i < 3; ++i) app.IdleFrame();
    ASSERT_TRUE(app.IsPlaying());
    EXPECT_EQ(Hero(), "played");
    // A step added during play must not outlive it: the stack is expected to be empty after Stop.
    UndoStack::Get()->Push(new NoStep());
    // Saving during play writes the project as play found it.
    ASSERT_TRUE(app.SaveProject(root.Path("Projects/During.tes")));
    hcXML saved;
    ASSERT_TRUE(saved.Load(root.Path("Projects/During.tes")));
    ASSERT_TRUE(saved.EnterChild("Story"));
    // The children are moved under a fresh Story element so that the text can be compared with
    // what StoryXml gave. At this point the variable already reads "played", yet the file must
    // match the state before play.
    hcXML savedStory("Story");
    savedStory.AppendChildrenOf(saved);
    EXPECT_EQ(savedStory.ToString(), before);

    app.GetStoryManager().GetStoryPlayer()->Stop();
    EXPECT_FALSE(app.IsPlaying());
    EXPECT_EQ(StoryXml(app), before);
    EXPECT_EQ(Hero(), "");
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), 0u);
    EXPECT_EQ(RootAttribute(autosave, "has-recovered"), "true");
    EXPECT_EQ(recorder.hooks, (std::vector<std::string>{"starting", "started", "stopped"}));
    EXPECT_EQ(log.Count("Game started."), 1);
    EXPECT_EQ(log.Count("Game has stopped."), 1);
    // The recorder is a local and the application is still running when it goes out of scope, so
    // it has to be taken off first.
    app.RemoveObserver(&recorder);
}

TEST_F(TestPlayTest, TheAuthorIsWarnedOfAStoryWithoutPageActionsAndOfScriptsThatDoNotBuild)
{
    struct Case
    {
        std::string pageContent;
        std::string extra;
        std::string text;
        std::string caption;
    };
    const std::vector<Case> cases = {
        // Only a thread has actions: the warning is still shown.
        {"<Thread name=\"Side\" uid=\"5\"><Action type=\"wait\" time=\"1\"/></Thread>\n", "",
         "Your novel contains no actions and will end immediately", "No actions"},
        {kPlayActions, "<Script name=\"broken\"><Body>void f( {</Body></Script>\n",
         "One or more scripts failed to compile. Scripts will be disabled during play.", "Error"},
    };
    for (const Case& c : cases) {
        std::string project = editortest::ColourPageProject(0x2040C0, c.pageContent);
        // Puts the script just before the closing tag of the project; for the first case the text
        // is empty and nothing changes.
        project.insert(project.rfind("</Project>"), c.extra);
        ASSERT_NE(Start(project), nullptr);
        std::string text, caption;
        bool started = false;
        // The warning does not stop play: after OK the call still returns true.
        wxTEST_DIALOG(started = App().PlayFromStart(), AnswerMessage(wxID_OK, &text, &caption));
        EXPECT_TRUE(started) << c.caption;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(caption, c.caption);
        // A story without page actions may already have ended by itself, so Stop is called only
        // while play is running.
        if (App().IsPlaying()) App().GetStoryManager().GetStoryPlayer()->Stop();
        // Each case starts its own editor, so this one has to be closed first.
        Close();
    }
}

TEST_F(TestPlayTest, AFailedSafetyCopyIsLoggedEachTimeAndToldOnce)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, kPlayActions)), nullptr);
    EditorApp& app = App();
    LogCapture log;
    // A folder where the file should be: the copy cannot be renamed into place.
    fs::create_directories(root.Path("Temp/Autosave.tes"));
    std::string text, caption;
    // Play starts even though the copy failed; the author is only told.
    wxTEST_DIALOG(EXPECT_TRUE(app.PlayFromStart()), AnswerMessage(wxID_OK, &text, &caption));
    EXPECT_EQ(caption, "Autosave");
    EXPECT_NE(text.find("Temp/Autosave.tes"), std::string::npos);
    app.GetStoryManager().GetStoryPlayer()->Stop();
    // The second time only the log hears of it (an unexpected message box would fail the test).
    EXPECT_TRUE(app.PlayFromStart());
    app.GetStoryManager().GetStoryPlayer()->Stop();
    // Two plays, two log lines, although there was just one message box.
    EXPECT_EQ(log.Count("The safety copy of the project could not be written"), 2);
}

TEST_F(TestPlayTest, AnUnrecoveredAutosaveIsRecoveredUntilSavedAndNotAfterSaveAs)
{
    root.Write("Temp/Autosave.tes", Autosave("false"));
    std::string text;
    wxTEST_DIALOG(ASSERT_NE(Start(), nullptr), AnswerMessage(wxID_OK, &text));
    EXPECT_EQ(text, "Autosaved project was recovered");
    EXPECT_TRUE(App().IsModified());
    EXPECT_EQ(App().GetProjectPath(), "");
    EXPECT_EQ(FirstChapterName(App()), "One");
    // Not yet saved anywhere: a second crash would still find it.
    EXPECT_EQ(RootAttribute(root.Path("Temp/Autosave.tes"), "has-recovered"), "false");
    // Closing without saving leaves the attribute at "false", so the next start recovers the same
    // project again.
    Close();
    wxTEST_DIALOG(ASSERT_NE(Start(), nullptr), AnswerMessage(wxID_OK));
    EXPECT_EQ(FirstChapterName(App()), "One");

    // Saving gives the recovered project a file of its own, and with that the autosave is dealt
    // with.
    ASSERT_TRUE(top->GetProjectCommands().SaveAs(root.Path("Projects/Recovered.tes")));
    EXPECT_EQ(RootAttribute(root.Path("Temp/Autosave.tes"), "has-recovered"), "true");
    EXPECT_EQ(RootAttribute(root.Path("Projects/Recovered.tes"), "name"), "Blue Harbour");
    Close();
    // The next start finds nothing to recover, shows no message and opens a new project.
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(FirstChapterName(App()), "Chapter 1");
    EXPECT_FALSE(App().IsModified());
}

TEST_F(TestPlayTest, AnUnrecoveredAutosaveIsOfferedAlsoWhenTheEditorStartsWithAProject)
{
    const std::string autosave = root.Path("Temp/Autosave.tes");
    const std::string named = root.Path("Projects/Test.tes");
    // This project and the autosave both begin with chapter "One", so the project path and the
    // modified flag are what tell which of them is open.
    const std::string project = editortest::ColourPageProject(0x102030);
    root.Write("Temp/Autosave.tes", Autosave("false"));

    // Declined: the project named opens, and the autosave waits as it was.
    std::string question, caption;
    wxTEST_DIALOG(ASSERT_NE(Start(project), nullptr), AnswerMessage(wxID_NO, &question, &caption));
    EXPECT_EQ(caption, "Autosave");
    EXPECT_NE(question.find("Recover"), std::string::npos) << question;
    EXPECT_EQ(App().GetProjectPath(), named);
    EXPECT_FALSE(App().IsModified());
    Close();
    EXPECT_EQ(RootAttribute(autosave, "has-recovered"), "false");

    // Accepted: the autosave is the project, with no file of its own.
    wxTEST_DIALOG(ASSERT_NE(Start(project), nullptr), AnswerMessage(wxID_YES));
    EXPECT_EQ(App().GetProjectPath(), "");
    EXPECT_TRUE(App().IsModified());
    EXPECT_EQ(FirstChapterName(App()), "One");
    Close();

    // One already dealt with is not offered (an unexpected question would fail the test).
    root.Write("Temp/Autosave.tes", Autosave("true"));
    ASSERT_NE(Start(project), nullptr);
    EXPECT_EQ(App().GetProjectPath(), named);
}

TEST_F(TestPlayTest, DecliningTheRecoveredProjectDealsWithTheAutosave)
{
    // Without the attribute an autosave counts as not yet recovered.
    root.Write("Temp/Autosave.tes", Autosave(""));
    wxTEST_DIALOG(ASSERT_NE(Start(), nullptr), AnswerMessage(wxID_OK));
    EXPECT_EQ(FirstChapterName(App()), "One");
    // The recovered project is still modified, so New asks first. With No it is given up, and the
    // autosave must not come back at the next start.
    wxTEST_DIALOG(EXPECT_TRUE(top->GetProjectCommands().New()), AnswerMessage(wxID_NO));
    EXPECT_EQ(RootAttribute(root.Path("Temp/Autosave.tes"), "has-recovered"), "true");
    EXPECT_EQ(FirstChapterName(App()), "Chapter 1");
}

TEST_F(TestPlayTest, AutosavesThatAreNotRecoverableStartANewProjectAndStayAsTheyWere)
{
    std::string newer = Autosave("false");
    // The searched text is 13 characters long, so only the digit changes and the rest of the
    // project stays valid.
    newer.replace(newer.find("version=\"1.5\""), 13, "version=\"1.6\"");
    // A file cut off in its first tag, one already recovered and one of a newer version: each
    // start must pass without a message box and leave the bytes alone.
    for (const std::string& content : {std::string("<Project type=\"Tessivo"), Autosave("true"), newer}) {
        root.Write("Temp/Autosave.tes", content);
        ASSERT_NE(Start(), nullptr);
        EXPECT_EQ(FirstChapterName(App()), "Chapter 1");
        EXPECT_FALSE(App().IsModified());
        Close();
        EXPECT_EQ(root.Read("Temp/Autosave.tes"), content);
    }
}

TEST_F(TestPlayTest, TheCopyWrittenBeforePlayRecoversTheProjectAfterACrash)
{
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, kPlayActions)), nullptr);
    const std::string before = StoryXml(App());
    ASSERT_TRUE(App().PlayFromStart());
    App().IdleFrame();
    // What a crash during play would leave behind.
    const std::string leftBehind = root.Read("Temp/Autosave.tes");
    // Closing stops play, which marks the autosave as "true". The text read during play is
    // therefore written back afterwards to stand for the crash.
    Close();
    EXPECT_EQ(RootAttribute(root.Path("Temp/Autosave.tes"), "has-recovered"), "true");
    root.Write("Temp/Autosave.tes", leftBehind);

    wxTEST_DIALOG(ASSERT_NE(Start(), nullptr), AnswerMessage(wxID_OK));
    // The copy was made before the first action ran, so the story matches and the variable is
    // empty again.
    EXPECT_EQ(StoryXml(App()), before);
    EXPECT_EQ(Hero(), "");
    EXPECT_EQ(App().GetProjectPath(), "");
}

} // namespace
