// A script written in the editor's script pane builds, runs in test play, and runs in the runner once the
// project is saved.
#include "EditorFixture.h"
#include "editor/frame/MainFrame.h"
#include "editor/inspector/script/ConsolePane.h"
#include "editor/inspector/script/ScriptPage.h"
#include "editor/inspector/script/ScriptPane.h"
#include "engine/script/ASVariant.h"
#include "engine/scene/hcObject.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/stc/stc.h>
#include <wx/treectrl.h>

namespace {

// Reads the variable as text from the game memory of the editor's own process. A missing variable
// gives "(none)", so a test can tell it apart from one that was set.
std::string Gold()
{
    ASVariant* gold = tesProjectManager::Get()->GetGameMemory()->GetVariable("gold", false);
    return gold != nullptr ? gold->GetText() : "(none)";
}

using ScriptPlayTest = EditorFixture;

} // namespace

TEST_F(ScriptPlayTest, AScriptWrittenInThePaneRunsInTestPlayAndInTheRunner)
{
    // The endless wait keeps the scene busy, so play is still running when the variable is read.
    const std::string actions = "<Action type=\"wait\" infinite=\"true\"/>\n";
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, actions)), nullptr);
    auto* pane = dynamic_cast<ScriptPane*>(top->GetMainFrame()->GetPane(MainFrame::kSlotScript));
    ASSERT_NE(pane, nullptr);
    hcScriptEngine* engine = hcScriptEngineHolder::Get()->GetEngine();
    ASSERT_NE(engine, nullptr);

    wxCommandEvent command(wxEVT_MENU, ScriptPane::kNewScriptTool);
    pane->ProcessWindowEvent(command);
    hcScriptModule* module = engine->FindModule("New script #1");
    ASSERT_NE(module, nullptr);
    // Drops the open label edit, so the script keeps its default name.
    pane->GetTree()->EndEditLabel(pane->FindEntry(module), true);
    wxScriptPage* page = pane->FindPage(module);
    ASSERT_NE(page, nullptr);
    // AddText inserts the text in one piece instead of as key presses, so brace completion does
    // not add a second closing brace.
    page->GetEditor()->AddText("event First.OnEnter\r\n{\r\n\t$gold = 42;\r\n}\r\n");
    EXPECT_TRUE(App().IsModified());

    wxCommandEvent build(wxEVT_MENU, ScriptPane::kBuildTool);
    pane->ProcessWindowEvent(build);
    EXPECT_EQ(pane->GetStatusBar()->GetStatusText(0), "Scripts successfully built.");
    // The console, made before the script engine existed, hears the engine's report.
    auto* console = dynamic_cast<ConsolePane*>(top->GetMainFrame()->GetPane(MainFrame::kSlotConsole));
    ASSERT_NE(console, nullptr);
    // Just the end is compared, as the console may hold earlier output.
    EXPECT_TRUE(console->GetOutput()->GetValue().EndsWith("All scripts successfully built. No errors found."))
        << console->GetOutput()->GetValue();

    ASSERT_TRUE(App().PlayFromStart());
    // A few frames let the scene be entered, so that its OnEnter handler has run before the
    // variable is checked.
    for (int i = 0; i < 3; ++i) App().IdleFrame();
    ASSERT_TRUE(App().IsPlaying());
    EXPECT_EQ(Gold(), "42");
    App().GetStoryManager().GetStoryPlayer()->Stop();
    // Stopping play discards the variables, so the value 42 cannot leak into the checks that
    // follow.
    EXPECT_EQ(Gold(), "(none)");

    // An edit not yet written back goes into the saved project all the same.
    page->GetEditor()->SetText("event First.OnEnter\r\n{\r\n\t$gold = 7;\r\n}\r\n");
    const std::string saved = root.Path("Projects/Saved.tes");
    // The module still holds the built text with 42. A 7 in the runner therefore shows that saving
    // first collected the open page.
    ASSERT_TRUE(App().SaveProject(saved));
    testsupport::DriverOptions options;
    // The scene waits without end, so the time limit is what finishes the run.
    options.maxSeconds = 2;
    options.program.workingFolder = root.folder;
    const testsupport::DriverRun run = testsupport::RunHeadlessDriver(saved, options);
    EXPECT_TRUE(run.Events("error").empty()) << run.transcript;
    // The value comes from the runner's final report, not from the editor's memory that Gold
    // reads.
    EXPECT_EQ(run.End()["variables"]["gold"].Str(), "7") << run.transcript;
}

// A console statement that changes the scene changes what the next save writes: the project is marked
// modified, so closing asks first.
TEST_F(ScriptPlayTest, AConsoleStatementThatChangesTheSceneMarksTheProjectModified)
{
    std::string project = editortest::ColourPageProject(0x2040C0);
    // Must match the layer exactly as ColourPageProject writes it. If it is not found, replace
    // gets npos as its position and throws std::out_of_range.
    const std::string empty = "<Layer name=\"Scene layer\" uid=\"11\"/>";
    project.replace(project.find(empty), empty.size(),
                    "<Layer name=\"Scene layer\" uid=\"11\"><Image name=\"hero\" position=\"10,10\" size=\"30,30\"/></Layer>");
    ASSERT_NE(Start(project), nullptr);
    auto* console = dynamic_cast<ConsolePane*>(top->GetMainFrame()->GetPane(MainFrame::kSlotConsole));
    ASSERT_NE(console, nullptr);
    // Clears the flag after loading, so that a set flag at the end can be put down to the
    // statement.
    App().SetModified(false);
    // ChangeValue fills the field without sending a text event; the statement runs when RunCommand
    // is called.
    console->GetCommandLine()->ChangeValue("GetObject(\"hero\").visible = false;");
    console->RunCommand();
    tesObject* hero = App().GetStoryManager().GetCurrentScene()->FindObject("hero");
    ASSERT_NE(hero, nullptr);
    // Checks the engine object behind the story object, so the flag is tested together with a
    // change that really reached the scene.
    EXPECT_FALSE(hero->GetEngineObject()->IsVisible());
    EXPECT_TRUE(App().IsModified());
}
