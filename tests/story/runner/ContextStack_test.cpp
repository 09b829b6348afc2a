#include "RunnerDoubles.h"

#include "engine/core/hcXML.h"
#include "story/actions/tesActLabel.h"
#include "story/actions/tesActionList.h"
#include "story/actions/tesStoryContextStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void AddLabel(tesActionList& list, const std::string& name)
{
    auto* label = new tesActLabel();
    label->SetName(name);
    list.Append(label);
}

class ContextStack : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterDouble(); }
    void SetUp() override
    {
        g_log.clear();
        g_loader = nullptr;
    }
    void TearDown() override { g_loader = nullptr; }

    // Runs one game frame and returns what the doubles did in it.
    std::vector<std::string> Frame()
    {
        g_log.clear();
        stack.Update(0.016f);
        return g_log;
    }

    std::string Saved() const
    {
        hcXML xml("Actions");
        stack.SaveState(&xml);
        std::string text = xml.ChildrenToString();
        // Without the printer's indentation.
        std::erase_if(text, [](char c) { return c == '\n' || c == '\t'; });
        return text;
    }

    tesStoryContextStack stack;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(ContextStack, NonWaitingActionsRunBackToBackAndTheFirstWaitingOneHolds)
{
    tesActionList page;
    Act(page, 0, "setvar");
    Act(page, 0, "playsnd");
    Act(page, 2, "say");
    Act(page, 0, "setvar2");
    stack.Start(&page, 10);

    EXPECT_EQ(Frame(), (Log{"x:setvar", "x:playsnd", "x:say"}));
    EXPECT_EQ(Frame(), (Log{"u:say"}));
    stack.Continue(false);
    EXPECT_EQ(Frame(), (Log{"u:say", "x:setvar2"}));
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(ContextStack, WaitKindsDecideWhenTheNextActionRuns)
{
    struct Case
    {
        int32_t waitKind;
        int doneAfter;
        std::vector<Log> frames;
    };
    const std::vector<Case> cases = {
        // Not waiting and never done: passed at once.
        {0, -1, {{"x:a", "x:b"}}},
        // Waiting and done in Execute: passed in the next frame, after one Update.
        {1, 0, {{"x:a"}, {"u:a", "x:b"}}},
        {2, 0, {{"x:a"}, {"u:a", "x:b"}}},
        // Waiting for two updates.
        {1, 2, {{"x:a"}, {"u:a"}, {"u:a", "x:b"}}},
    };
    for (const Case& c : cases) {
        tesActionList list;
        Act(list, c.waitKind, "a", c.doneAfter);
        Act(list, 0, "b");
        stack.Start(&list, 10);
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(Frame(), c.frames[i]) << "wait kind " << c.waitKind << ", frame " << i;
        EXPECT_TRUE(stack.IsEmpty());
        stack.Clear();
    }
}

TEST_F(ContextStack, AnEndedFrameHandsOverToTheOneBelow)
{
    tesActionList page, quick, slow;
    Double* startQuick = Act(page, 0, "startQuick");
    Double* startSlow = Act(page, 0, "startSlow");
    Act(page, 0, "last");
    Act(quick, 0, "q");
    Act(slow, 1, "w", 0);
    startQuick->onExecute = [&] { stack.Start(&quick, 77); };
    startSlow->onExecute = [&] { stack.Start(&slow, 78); };
    stack.Start(&page, 10);

    EXPECT_EQ(Frame(), (Log{"x:startQuick"}));
    // A list ending on an action that does not wait leaves in that frame; the page goes on in the next one.
    EXPECT_EQ(Frame(), (Log{"x:q"}));
    EXPECT_EQ(stack.GetDepth(), 1u);
    EXPECT_EQ(Frame(), (Log{"x:startSlow"}));
    EXPECT_EQ(Frame(), (Log{"x:w"}));
    // A list ending on a waiting action hands over in the same frame.
    EXPECT_EQ(Frame(), (Log{"u:w", "x:last"}));
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(ContextStack, AScreensListHoldsAtItsEndUntilItsFrameGoes)
{
    tesActionList page, screen;
    screen.SetScreenList(true);
    Act(page, 2, "say");
    Act(page, 0, "after");
    Act(screen, 0, "s1");
    stack.Start(&page, 10);
    EXPECT_EQ(Frame(), (Log{"x:say"}));
    stack.Start(&screen, 50);

    EXPECT_EQ(Frame(), (Log{"x:s1"}));
    EXPECT_TRUE(stack.IsFinished());
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(stack.GetDepth(), 2u);
    stack.Pop(50);
    EXPECT_FALSE(stack.IsFinished());
    stack.Continue(false);
    EXPECT_EQ(Frame(), (Log{"u:say", "x:after"}));
}

TEST_F(ContextStack, StartingAListAlreadyBelowRestartsItOnTop)
{
    tesActionList a, b;
    Act(a, 2, "a1");
    Act(a, 2, "a2");
    Act(b, 2, "b1");
    stack.Start(&a, 1);
    stack.Continue(true);
    stack.Start(&b, 2);
    stack.Start(&a, 3);
    ASSERT_EQ(stack.GetDepth(), 2u);
    EXPECT_EQ(stack.Top()->list, &a);
    EXPECT_EQ(stack.Top()->index, 0);
    EXPECT_EQ(stack.Top()->ownerUid, 3);
    EXPECT_EQ(Frame(), (Log{"x:a1"}));
    stack.Start(nullptr, 4);
    EXPECT_EQ(stack.GetDepth(), 2u);
}

TEST_F(ContextStack, GoToLabelSearchesTheFramesFromTheTopDown)
{
    tesActionList bottom, middle, top;
    Act(bottom, 0, "b0");
    AddLabel(bottom, "L");
    AddLabel(bottom, "A");
    Act(bottom, 0, "b3");
    Act(middle, 2, "m0");
    AddLabel(middle, "M");
    AddLabel(middle, "M");
    Act(top, 2, "t0");

    struct Case
    {
        std::string name;
        bool found;
        size_t depth;
        int32_t index;
    };
    const std::vector<Case> cases = {
        {"L", true, 1, 1},  // two frames down: both frames above go
        {"M", true, 2, 1},  // the nearer frame, and its first label
        {"a", false, 3, 0}, // names match exactly
        {"", false, 3, 0},
        {"nope", false, 3, 0},
    };
    for (const Case& c : cases) {
        stack.Clear();
        stack.Start(&bottom, 1);
        stack.Start(&middle, 2);
        stack.Start(&top, 3);
        EXPECT_EQ(stack.GoToLabel(c.name), c.found) << c.name;
        EXPECT_EQ(stack.GetDepth(), c.depth) << c.name;
        EXPECT_EQ(stack.Top()->index, c.index) << c.name;
        EXPECT_EQ(stack.GetCurrentAction(), nullptr) << c.name;
    }
    stack.Clear();
    stack.Start(&bottom, 1);
    ASSERT_TRUE(stack.GoToLabel("A"));
    EXPECT_EQ(Frame(), (Log{"x:b3"}));
}

TEST_F(ContextStack, ClosingAScreenUnderAThreadLetsThePageResume)
{
    tesActionList page, screen, thread;
    screen.SetScreenList(true);
    Act(page, 2, "say");
    Act(page, 0, "after");
    Act(screen, 0, "button");
    Act(thread, 0, "t1");
    Act(thread, 1, "t2", 1);
    stack.Start(&page, 10);
    Frame();
    stack.Start(&screen, 50);
    EXPECT_EQ(Frame(), (Log{"x:button"}));
    // A button of the screen plays a thread, as the player does: past the current action, then the thread.
    stack.Advance();
    stack.Start(&thread, 77);
    stack.Pop(50);
    EXPECT_EQ(stack.GetDepth(), 2u);
    EXPECT_EQ(Frame(), (Log{"x:t1", "x:t2"}));
    EXPECT_EQ(Frame(), (Log{"u:t2", "u:say"}));
    stack.Continue(false);
    EXPECT_EQ(Frame(), (Log{"u:say", "x:after"}));
    EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(ContextStack, ASavedGameKeepsThePageFramesBelowTheFirstScreen)
{
    tesActionList page, thread, screen, above;
    screen.SetScreenList(true);
    Act(page, 0, "p0");
    Act(page, 0, "p1");
    Act(page, 1, "p2", 5);
    Act(screen, 2, "s0");
    Act(above, 2, "x0");
    stack.Start(&page, 10);
    Frame();
    Frame();
    stack.Start(&screen, 50);
    stack.Start(&above, 60);

    EXPECT_EQ(Saved(), "<Context index=\"2\"><CurrentAction updates=\"1\" /><List>"
                       "<Action type=\"double\" name=\"p0\" wait=\"0\" done-after=\"-1\" />"
                       "<Action type=\"double\" name=\"p1\" wait=\"0\" done-after=\"-1\" />"
                       "<Action type=\"double\" name=\"p2\" wait=\"1\" done-after=\"5\" /></List></Context>");

    tesStoryContextStack fresh;
    hcXML xml("Actions");
    stack.SaveState(&xml);
    g_log.clear();
    fresh.LoadState(&xml);
    EXPECT_EQ(g_log, (Log{"l:p2=1", "s:p2"}));
    ASSERT_EQ(fresh.GetDepth(), 1u);
    EXPECT_EQ(fresh.Top()->ownerUid, 0);
    EXPECT_NE(fresh.Top()->list, &page);
    // The restored copy keeps its progress: three more updates finish it.
    g_log.clear();
    for (int i = 0; i < 3; ++i) fresh.Update(0.016f);
    EXPECT_EQ(g_log, (Log{"u:p2", "u:p2", "u:p2"}));
    EXPECT_FALSE(fresh.IsEmpty());
    fresh.Update(0.016f);
    EXPECT_TRUE(fresh.IsEmpty());
}

TEST_F(ContextStack, RestoredPlacesAreReadSafely)
{
    const std::string list = "<List><Action type=\"double\" name=\"a\" wait=\"2\"/><Action type=\"nope\"/>"
                             "<Action type=\"double\" name=\"b\" wait=\"2\"/>"
                             "<Action type=\"double\" name=\"c\" wait=\"2\"/></List>";
    struct Case
    {
        std::string body;
        size_t depth;
        Log log;        // while loading
        Log firstFrame; // in the first frame after it
    };
    // Only an action that was running when the game was saved ("CurrentAction") resumes through Skip; one
    // that had not started yet runs from its start in the first frame.
    const std::vector<Case> cases = {
        {"<Context index=\"7\">" + list + "</Context>", 1, {}, {"x:c"}},
        {"<Context index=\"-4\">" + list + "</Context>", 1, {}, {"x:a"}},
        {"<Context index=\"x\">" + list + "</Context>", 1, {}, {"x:a"}},
        {"<Context index=\"1\"><CurrentAction updates=\"4\"/>" + list + "</Context>", 1, {"l:b=4", "s:b"}, {"u:b"}},
        // A context without a list is skipped; an empty list stays a frame that ends at once.
        {"<Context index=\"1\">" + list + "</Context><Context index=\"0\"/>", 1, {}, {"x:b"}},
        {"<Context index=\"1\">" + list + "</Context><Context index=\"3\"><List/></Context>", 2, {}, {}},
        {"", 0, {}, {}},
    };
    for (const Case& c : cases) {
        hcXML xml;
        ASSERT_TRUE(xml.ParseBody("Actions", c.body)) << c.body;
        g_log.clear();
        stack.LoadState(&xml);
        EXPECT_EQ(stack.GetDepth(), c.depth) << c.body;
        EXPECT_EQ(g_log, c.log) << c.body;
        EXPECT_FALSE(stack.IsFinished());
        EXPECT_EQ(Frame(), c.firstFrame) << c.body;
    }
    stack.LoadState(nullptr);
    EXPECT_EQ(stack.GetDepth(), 0u);
}

// A game saved after a page change, a thread start or a jump, before the new place's first action ran:
// the restored game runs that action instead of passing it.
TEST_F(ContextStack, ARestoredActionThatHadNotStartedRunsFromItsStart)
{
    tesActionList page, thread;
    Act(page, 2, "say");
    Act(thread, 0, "set");
    Act(thread, 2, "ask");
    stack.Start(&page, 10);
    Frame();
    stack.Start(&thread, 11);
    hcXML game("Actions");
    stack.SaveState(&game);

    tesStoryContextStack fresh;
    g_log.clear();
    fresh.LoadState(&game);
    // The page's line below keeps its state; the thread on top resumes nothing.
    EXPECT_EQ(g_log, Log{"l:say=0"});
    g_log.clear();
    fresh.Update(0.016f);
    EXPECT_EQ(g_log, (Log{"x:set", "x:ask"}));
}

TEST_F(ContextStack, ALoadRunByAnActionResumesTheRestoredPlaceWithoutSkippingIt)
{
    // The saved game: a page waiting on its dialogue.
    tesActionList saved;
    Act(saved, 0, "before");
    Act(saved, 2, "say");
    Act(saved, 0, "next");
    stack.Start(&saved, 10);
    Frame();
    hcXML game("Actions");
    stack.SaveState(&game);
    stack.Clear();

    // A non-waiting action that loads it, as a script does; the load replaces the runner's whole content.
    tesActionList page;
    Double* script = Act(page, 0, "script");
    Act(page, 0, "unreached");
    script->onExecute = [&] { stack.LoadState(&game); };
    stack.Start(&page, 10);
    EXPECT_EQ(Frame(), (Log{"x:script", "l:say=0", "s:say"}));
    EXPECT_EQ(Frame(), (Log{"u:say"}));
    stack.Continue(false);
    EXPECT_EQ(Frame(), (Log{"u:say", "x:next"}));
}

TEST_F(ContextStack, ARestoredActionThatLoadsAgainOutlivesItsOwnList)
{
    hcXML game;
    ASSERT_TRUE(game.ParseBody("Actions", "<Context index=\"0\"><List><Action type=\"label\" name=\"L\"/>"
                                          "<Action type=\"double\" name=\"loader\" wait=\"0\" loads=\"true\"/>"
                                          "<Action type=\"double\" name=\"say\" wait=\"2\"/></List></Context>"));
    g_loader = [&] { stack.LoadState(&game); };
    stack.LoadState(&game);
    // The loader belongs to a restored list that its own load replaces; it is still alive when the load
    // returns into it.
    EXPECT_EQ(Frame(), (Log{"x:loader", "after:loader"}));
    EXPECT_EQ(stack.GetDepth(), 1u);
    EXPECT_EQ(Frame(), (Log{"x:loader", "after:loader"}));
}
