// The console in a real window: log entries and script messages in their colours, the clear entry, the
// output's cap, statements that run on a copy of the game variables (also when they loop or change the
// variables' stack), and a console that is gone hears nothing more.
#include "EditorTestSupport.h"
#include "ScriptWindowTest.h"
#include "editor/inspector/script/ConsolePane.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "platform/os/Tick.h"
#include "script/ScriptApi.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesProjectManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

struct ConsoleTest : ScriptWindowTest
{
    ConsolePane* console = nullptr;

    void SetUp() override
    {
        ScriptWindowTest::SetUp();
        console = new ConsolePane(frame, nullptr);
        ShowFrame();
    }
    void TearDown() override
    {
        ScriptWindowTest::TearDown();
        tesProjectManager::Get()->GetGameMemory()->Reset();
        platform::os::SetTickSourceForTests({});
    }
    std::string Output() const { return console->GetOutput()->GetValue().utf8_string(); }
    // The colour of the output's text at the start of a line.
    wxColour ColourOfLine(int line) const
    {
        wxTextAttr style;
        const long position = console->GetOutput()->XYToPosition(0, line);
        console->GetOutput()->GetStyle(position, style);
        return style.GetTextColour();
    }
    void Run(const std::string& statement)
    {
        console->GetCommandLine()->ChangeValue(wxString::FromUTF8(statement));
        console->RunCommand();
    }
    std::string Variable(const std::string& name)
    {
        ASVariant* v = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
        return v != nullptr ? v->GetText() : "<none>";
    }
};

} // namespace

TEST_F(ConsoleTest, EntriesShowInTheirLevelsColourAndAClearEntryEmptiesTheOutput)
{
    LogInfo(hcDebug::Get(), "first");
    LogWarning(hcDebug::Get(), "careful");
    LogError(hcDebug::Get(), "broken \xC3\xBC");
    LogDetail(hcDebug::Get(), "detail");
    engine->NotifyWithMessage(3, "built");
    EXPECT_EQ(Output(), "first\ncareful\nbroken \xC3\xBC\ndetail\nbuilt");
    const std::pair<int, wxColour> colours[] = {{0, wxColour(0, 0, 0)},   {1, wxColour(0, 0, 255)},
                                               {2, wxColour(255, 0, 0)}, {3, wxColour(160, 160, 160)},
                                               {4, wxColour(0, 150, 0)}};
    for (const auto& [line, colour] : colours) EXPECT_EQ(ColourOfLine(line), colour) << line;

    hcDebug::Get()->Write(nullptr, 5, true);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(console->GetLineCount(), 0);
    // A script message in an empty console starts with an empty line; a log entry does not.
    engine->NotifyWithMessage(2, "Invalid script statement");
    EXPECT_EQ(Output(), "\nInvalid script statement");
    EXPECT_EQ(ColourOfLine(1), wxColour(255, 0, 0));
}

TEST_F(ConsoleTest, OutputKeepsTheNewestLinesUpToItsCap)
{
    for (int i = 0; i < ConsolePane::kMaxLines + 1200; ++i) LogInfo(hcDebug::Get(), "line %d", i);
    wxTextCtrl* output = console->GetOutput();
    EXPECT_LE(output->GetNumberOfLines(), ConsolePane::kMaxLines);
    EXPECT_GE(output->GetNumberOfLines(), ConsolePane::kMaxLines - 600);
    EXPECT_EQ(output->GetNumberOfLines(), console->GetLineCount());
    EXPECT_EQ(output->GetLineText(output->GetNumberOfLines() - 1), wxString::Format("line %d", ConsolePane::kMaxLines + 1199));
}

TEST_F(ConsoleTest, StatementsRunOnACopyOfTheVariables)
{
    tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
    memory->GetVariable("gold", true)->SetString("10");
    const size_t depth = memory->GetDepth();

    Run("$gold = 500; Print($gold);");
    EXPECT_EQ(Variable("gold"), "10");
    EXPECT_EQ(memory->GetDepth(), depth);
    EXPECT_NE(Output().find("500"), std::string::npos) << Output();
    // The text stays in the command line and runs again.
    Run(console->GetCommandText());
    EXPECT_EQ(Variable("gold"), "10");

    Run("int = ;");
    EXPECT_NE(Output().find("\nInvalid script statement"), std::string::npos);
    EXPECT_EQ(memory->GetDepth(), depth);

    // A statement that loops is cut off at its deadline and the variables are as before.
    uint32_t now = 0;
    platform::os::SetTickSourceForTests([&now] { return now += 1000; });
    LogCapture log;
    Run("$gold = 1; while (true) {}");
    EXPECT_TRUE(log.Has("The script was aborted due to timing out."));
    EXPECT_EQ(Variable("gold"), "10");
    EXPECT_EQ(memory->GetDepth(), depth);
}

TEST_F(ConsoleTest, AConsoleThatIsGoneHearsNothing)
{
    delete frame;
    frame = nullptr;
    console = nullptr;
    // Without leaving the log and the engine, these would reach a destroyed window.
    LogError(hcDebug::Get(), "after the console");
    engine->NotifyWithMessage(2, "after the console");
    frame = new wxFrame(nullptr, wxID_ANY, "Console");
    SUCCEED();
}
