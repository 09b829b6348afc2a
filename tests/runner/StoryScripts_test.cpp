// Scripts that move through the story, start threads, jump to labels, set variables, make objects and change
// the background play in the runner as their readers see them.
#include "support/RunnerDriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::DriverOptions;
using testsupport::DriverRun;

namespace {

// Puts a whole project together from ready markup. The script sits in a CDATA section, so its
// quotes and comparison signs need no escaping, but it must not contain the sequence that closes
// such a section.
std::string Project(const std::string& script, const std::string& chapters, const std::string& resources = "")
{
    return "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Story scripts\" uid=\"78\">"
           "<Settings canvas-size=\"320,240\"/><Resources>" + resources + "</Resources>"
           "<Script name=\"Main\"><Body><![CDATA[" + script + "]]></Body></Script>"
           "<Story>" + chapters + "</Story></Project>";
}

std::string Chapter(const std::string& name, const std::string& pages)
{
    return "<Chapter name=\"" + name + "\">" + pages + "</Chapter>";
}

// One dialogue text box on the page's one layer.
std::string ScriptPage(const std::string& name, int uid, const std::string& actions, const std::string& threads = "")
{
    // Actions come before threads, both directly under the page. The layer's uid is 1 on each
    // page, since layer uids have to differ within a page and not across the story.
    return "<Page name=\"" + name + "\" uid=\"" + std::to_string(uid) + "\"><Scene><Layer name=\"Stage\" uid=\"1\">"
           "<SystemText name=\"Line\" font=\"DejaVu Sans\"><Traits><ShowDialogue/></Traits></SystemText>"
           "</Layer></Scene>" + actions + threads + "</Page>";
}

// The phrase goes into the attribute as it is, so it has to be free of quotes, ampersands and
// opening angle brackets.
std::string ScriptSay(const std::string& phrase) { return "<Action type=\"say\" phrase=\"" + phrase + "\"/>"; }
// A script action; the code's quotes are written as the attribute needs them.
std::string ScriptAction(std::string code)
{
    // Each quote becomes an entity of six characters, and the search goes on six places further,
    // behind the entity just written. Quotes are the one thing replaced, so code with an ampersand
    // or an opening angle bracket needs another way in.
    for (size_t at = code.find('"'); at != std::string::npos; at = code.find('"', at + 6)) code.replace(at, 1, "&quot;");
    return "<Action type=\"script\" string=\"" + code + "\"/>";
}

class StoryScripts : public ::testing::Test
{
protected:
    // The folder's name joins the process id and the test's name, so tests running at the same
    // time stay apart. It is cleared first in case an earlier process had the same id.
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tessivo-story-scripts-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "Assets");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes the project and plays it to its end through the headless driver. The limit of 60
    // seconds keeps a story that does not finish from holding up the tests. The working folder is
    // the test's own, which TearDown removes.
    DriverRun Play(const std::string& project)
    {
        const fs::path path = folder / "Story.tes";
        std::ofstream(path, std::ios::binary) << project;
        DriverOptions options;
        options.maxSeconds = 60;
        options.program.workingFolder = folder.string();
        return testsupport::RunHeadlessDriver(path.string(), options);
    }
    // Takes one field from each event of a kind, in the order the run reported them, so that
    // comparing the whole list checks the order and the count as well.
    static std::vector<std::string> Texts(const DriverRun& run, const char* kind, const char* field)
    {
        std::vector<std::string> texts;
        for (const auto& event : run.Events(kind)) texts.push_back(event[field].Str());
        return texts;
    }
    // Variables are read from the event that ends the run, so a test sees their last values and
    // not those of the moment a script set them.
    static std::string Variable(const DriverRun& run, const char* name) { return run.End()["variables"][name].Str(); }

    fs::path folder;
};

} // namespace

TEST_F(StoryScripts, PageChangesAreQueuedAndCarriedOutInOrder)
{
    // Two requests from one enter event move two pages on before a line of the page between is shown; asking
    // for the next page on a chapter's last page ends play rather than entering the next chapter.
    const std::string script = "event A.OnEnter { $first = Novel.NextPage(); Novel.NextPage(); }\n"
                               "event D.OnEnter { Novel.NextPage(); }\n";
    // A's enter event queues two requests: the first leads to B, the second on to C. B is
    // therefore reported as a page although its line is not said. D is the last page of its
    // chapter, so its request ends play and E is not entered.
    const DriverRun run = Play(Project(script, Chapter("One", ScriptPage("A", 11, ScriptSay("A line")) + ScriptPage("B", 12, ScriptSay("B line")) +
                                                                  ScriptPage("C", 13, ScriptSay("C line")) + ScriptPage("D", 14, ScriptSay("D line"))) +
                                                   Chapter("Two", ScriptPage("E", 20, ScriptSay("E line")))));
    EXPECT_EQ(Texts(run, "page", "page"), (std::vector<std::string>{"A", "B", "C", "D"})) << run.transcript;
    const std::vector<std::string> lines = Texts(run, "say", "text");
    EXPECT_THAT(lines, ::testing::Contains("C line"));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains("B line")));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains("E line")));
    EXPECT_EQ(Variable(run, "first"), "True");
    EXPECT_EQ(run.End()["reason"].Str(), "exit");
}

TEST_F(StoryScripts, ExitEndsPlayAndNextChapterSkipsTheRestOfTheChapter)
{
    // NextChapter leaves A for E, the first page of the next chapter, and passes over B. E's own
    // enter event then ends play, so F is not reached.
    const std::string script = "event A.OnEnter { Novel.NextChapter(); }\nevent E.OnEnter { Novel.Exit(); }\n";
    const DriverRun run = Play(Project(script, Chapter("One", ScriptPage("A", 11, ScriptSay("A line")) + ScriptPage("B", 12, ScriptSay("B line"))) +
                                                   Chapter("Two", ScriptPage("E", 20, ScriptSay("E line")) + ScriptPage("F", 21, ScriptSay("F line")))));
    EXPECT_EQ(Texts(run, "page", "page"), (std::vector<std::string>{"A", "E"})) << run.transcript;
    EXPECT_EQ(run.End()["reason"].Str(), "exit");
}

TEST_F(StoryScripts, AThreadPlaysNextAndALabelSkipsLines)
{
    // The first action starts the thread, whose line is said before the page goes on to "one". The
    // second action asks for two labels: "skip" exists and is taken, and the failed request for
    // "nowhere" after it does not undo the jump. Play goes on behind the label with "four", which
    // leaves out "two" and "three".
    const std::string actions = ScriptAction("$thread = Novel.PlayThread(\"Aside\"); $missing = Novel.PlayThread(\"Nobody\");") +
                                ScriptSay("one") + ScriptAction("$jumped = Novel.GoToLabel(\"skip\"); $nolabel = Novel.GoToLabel(\"nowhere\");") +
                                ScriptSay("two") + ScriptSay("three") + "<Action type=\"label\" name=\"skip\"/>" + ScriptSay("four");
    const DriverRun run = Play(Project("", Chapter("One", ScriptPage("A", 11, actions, "<Thread name=\"Aside\">" + ScriptSay("aside") + "</Thread>"))));
    EXPECT_EQ(Texts(run, "say", "text"), (std::vector<std::string>{"aside", "one", "four"})) << run.transcript;
    EXPECT_EQ(Variable(run, "thread"), "True");
    EXPECT_EQ(Variable(run, "missing"), "False");
    EXPECT_EQ(Variable(run, "jumped"), "True");
    EXPECT_EQ(Variable(run, "nolabel"), "False");
}

TEST_F(StoryScripts, VariablesObjectsAndTheBackgroundChangeAsTheScriptSays)
{
    const std::string script = R"(event A.OnEnter {
    Novel["score"] = 3;
    $exists = _VAR_EXISTS("nope");
    Object@ o = Scene.CreateObjectByType("Image");
    $n = o.name;
    $c = Scene.GetLayer(0).GetObjectCount();
    Object@ bad = Scene.CreateObjectFromTML("this is not markup");
    $bad = bad is null;
    $deck = Novel.GetCurrentPage().SetBackgroundImage("Deck");
    $unknown = Novel.GetCurrentPage().SetBackgroundImage("No such picture");
})";
    // The picture is declared as a resource, but no image file is written for it: the script call
    // goes by the declared name.
    const DriverRun run = Play(Project(script, Chapter("One", ScriptPage("A", 11, ScriptSay("Look"))),
                                       "<Texture name=\"Deck\" source=\"Assets\\deck.png\"/>"));
    EXPECT_EQ(Variable(run, "score"), "3") << run.transcript;
    // Asking whether a variable exists must not create it.
    EXPECT_FALSE(run.End()["variables"].Has("nope"));
    EXPECT_EQ(Variable(run, "exists"), "False");
    // An object made from a type alone takes the type as its name.
    EXPECT_EQ(Variable(run, "n"), "Image");
    // The page's text box and the new image make two objects on the layer.
    EXPECT_EQ(Variable(run, "c"), "2");
    EXPECT_EQ(Variable(run, "bad"), "True");
    EXPECT_EQ(Variable(run, "deck"), "True");
    EXPECT_EQ(Variable(run, "unknown"), "False");
    // The invalid markup is reported as an error, yet the event runs on: the background is set by
    // a later line of the same script.
    EXPECT_THAT(Texts(run, "error", "text"), ::testing::Contains("Script: CreateObjectFromTML: TessivoML is invalid"));
    // The count is asserted first because the next line reads the first event. That event carries
    // the background shown with the line, so it proves that the change made on entering the page
    // was in place when the reader saw the text.
    ASSERT_EQ(run.Events("say").size(), 1u);
    EXPECT_EQ(run.Events("say")[0]["background"].Str(), "Deck");
}
