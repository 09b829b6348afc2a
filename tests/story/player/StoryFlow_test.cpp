// The story-flow actions and the branch in play: page, thread and label jumps, the end of the novel, the
// failures they log while play goes on, their markup, rows and summaries, and the actions that delete
// themselves by changing the page or ending play.
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/tesActionEvent.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActStoryFlow.h"
#include "story/actions/tesActionList.h"
#include "story/app/StoryMemoryAccess.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by the marks of every page and thread, so its order is the order of play. SetUp empties
// it before each test; a test that plays several stories and compares the whole list must clear it
// between them, or the marks of the earlier play would count too.
std::vector<std::string> g_marks;

// Writes its name down when it runs; with wait="1" it holds the story for one update.
class Mark : public tesAction
{
public:
    Mark() : tesAction(0) {}
    bool Load(hcXML* xml) override
    {
        m_name = xml->GetString("name");
        // Without the attribute the kind is 0, and the mark does not hold up the steps after it.
        SetWaitKind(xml->GetInt("wait", 0));
        return true;
    }
    void Execute() override
    {
        // The same object can run more than once, so the done state of an earlier run is cleared
        // first; otherwise a waiting mark would already count as done.
        ClearDone();
        g_marks.push_back(m_name);
    }
    // The seconds are ignored: one call is enough, whatever the frame length or the play speed.
    void Update(float) override { SetDone(); }
    std::string GetTypeName() const override { return "mark"; }
    std::string GetDescription() const override { return "Mark"; }
    std::string GetDisplayName() const override { return "Mark"; }

private:
    std::string m_name;
};

tesAction* CreateMark() { return new Mark(); }

// Builds an action the way a story does, from its type through the registry. Returns null when the
// markup does not parse or the registry creates nothing for the type. The result of the action's
// own Load is not looked at.
std::unique_ptr<tesAction> Read(const std::string& markup)
{
    hcXML xml;
    if (!xml.Parse(markup)) return nullptr;
    std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(xml.GetString("type")));
    // The parsed markup is a local that dies on return, so an action must take what it needs
    // during Load.
    if (action != nullptr) action->Load(&xml);
    return action;
}

// The counterpart of Read. Save gets an element that already carries the type, which is why the
// type comes first in the expected texts. Trailing newlines and spaces are cut so that the
// comparison covers the element alone.
std::string Write(tesAction& action)
{
    hcXML xml("Action");
    xml.SetString("type", action.GetTypeName());
    action.Save(&xml);
    std::string text = xml.ToString();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class StoryFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before any Load, since reading a story creates its actions through this
        // registry.
        ActionRegistry::Get()->RegisterKind("mark", &CreateMark, "Story", {}, true);
        g_marks.clear();
        // The order matters: the access is built on the story's pointer, and the installed access
        // is a plain pointer to the object held by the fixture.
        m_story = std::make_unique<tesStoryManager>();
        // The set-variable action reaches the game memory through the story's access.
        m_access = std::make_unique<StoryMemoryAccess>(m_story.get());
        tesStoryAccess::Install(m_access.get());
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: first nobody can reach the access any more, then the access
        // goes, then the story it was built on. The singletons go last, so the next test starts
        // with new ones.
        tesStoryAccess::Install(nullptr);
        m_access.reset();
        m_story.reset();
        tesProjectManager::Destroy();
        hcInputManager::Destroy();
    }
    // Takes the inside of a Story element, so chapters and screens can stand side by side without
    // a root of their own. May be called again within a test; the new story then takes the place
    // of the old one.
    void Load(const std::string& storyBody)
    {
        hcXML xml;
        // A failed assertion leaves only this helper, not the test that called it, which would go
        // on with the story it had before.
        ASSERT_TRUE(xml.ParseBody("Story", storyBody));
        m_story->Read(&xml);
    }
    tesStoryPlayer* Player() const { return m_story->GetStoryPlayer(); }
    // Both arguments are positions counted from 0, not uids, and the chapter must exist because it
    // is used unchecked.
    tesPage* Page(uint32_t chapter, uint32_t page) const { return m_story->GetChapter(chapter)->GetPage(page); }
    // Null stands for the first page of the first chapter.
    void Play(tesPage* page = nullptr) { Player()->PlayFromPage(page != nullptr ? page : Page(0, 0)); }
    // Updates until play stops, at most `frames` of them.
    void Run(int frames = 10)
    {
        // The limit keeps a story that never ends from hanging the test. Running out of frames is
        // not reported here, so tests that need the end check IsPlaying afterwards.
        for (int i = 0; i < frames && Player()->IsPlaying(); ++i) Player()->Update(1.0f / 60);
    }

    std::unique_ptr<tesStoryManager> m_story;
    std::unique_ptr<StoryMemoryAccess> m_access;
};

// One page whose path depends on the score it sets itself. With 12 the condition 12 >= 10 holds
// and the jump to "win" passes over "after branch". With 5 the Else plays thread t1, and the page
// then goes on after the branch, through "after branch" and over the label to "won".
std::string BranchPage(int score)
{
    return R"(<Chapter name="C"><Page name="P" uid="10">
        <Thread name="t1" uid="70"><Action type="mark" name="thread"/></Thread>
        <Action type="setvar" op="=" variable="score" value=")" + std::to_string(score) + R"("/>
        <Action type="if"><Condition type="mem" op="&gt;=" variable="score" value="10"/>
            <Event action="label" label="win"/><Else action="thread" thread="t1"/></Action>
        <Action type="mark" name="after branch"/>
        <Action type="label" name="win"/><Action type="mark" name="won"/>
        </Page></Chapter>)";
}

} // namespace

TEST_F(StoryFlowTest, ABranchJumpsToItsLabelOrPlaysItsThreadAndNothingRunsAfterAJump)
{
    const std::pair<int, std::vector<std::string>> cases[] = {
        {12, {"won"}},
        {5, {"thread", "after branch", "won"}},
    };
    for (const auto& [score, marks] : cases) {
        g_marks.clear();
        Load(BranchPage(score));
        Play();
        Run();
        EXPECT_FALSE(Player()->IsPlaying()) << score;
        EXPECT_EQ(g_marks, marks) << score;
    }
}

TEST_F(StoryFlowTest, JumpsThatFindNoTargetAreLoggedAndPlayGoesOn)
{
    // References 1 and 2 mean the next page and the next chapter, and this story has neither; 500
    // is the uid of a screen, not of a page. That makes three failed gotos. The two label failures
    // are an unknown label and one that is not set. A mark after each jump shows that play went
    // on.
    Load(R"(<Chapter name="C"><Page name="P" uid="10">
        <Action type="goto" page-uid="2"/><Action type="mark" name="a"/>
        <Action type="goto" page-uid="1"/><Action type="mark" name="b"/>
        <Action type="goto" page-uid="500"/><Action type="mark" name="c"/>
        <Action type="goto-label" label="nowhere"/><Action type="mark" name="d"/>
        <Action type="goto-label"/><Action type="mark" name="e"/>
        <Action type="thread" thread="missing"/><Action type="mark" name="f"/>
        </Page></Chapter>
        <Screens><Screen name="Options" uid="500"/></Screens>)");
    // Must exist before play starts, since the failures are logged while the steps run.
    LogCapture log;
    Play();
    Run();
    EXPECT_EQ(g_marks, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(log.Count("Error: Action failed (Go to page): Invalid destination"), 3);
    EXPECT_EQ(log.Count("Error: Action failed (Go to label): Invalid destination"), 2);
    EXPECT_EQ(log.Count("Error: Action failed (Play thread): Thread not found"), 1);

    // The same reference in an action event ends the novel instead.
    g_marks.clear();
    // The branch has no condition and takes its Else. The mark after it waits, so a single update
    // could not finish the page by itself: if play is over after that update, the event ended it.
    Load(R"(<Chapter name="C"><Page name="P" uid="10">
        <Action type="if"><Else action="goto" page-uid="2"/></Action><Action type="mark" name="a" wait="1"/>
        </Page></Chapter>)");
    Play();
    Player()->Update(1.0f / 60);
    EXPECT_FALSE(Player()->IsPlaying());
    // Ending through an event is not the same as running off the last page, which is what sets
    // this flag.
    EXPECT_FALSE(Player()->ReachedTheEnd());
    EXPECT_TRUE(g_marks.empty());
}

TEST_F(StoryFlowTest, GotoMovesToThePageAndTheThreadIsTheOneOfThePageBeingPlayed)
{
    // The goto crosses into another chapter and passes over page Two. Both threads are called "t",
    // so the marks tell whether the name was looked up on the page being played or on the one
    // where play began.
    Load(R"(<Chapter name="C"><Page name="One" uid="10">
            <Thread name="t" uid="70"><Action type="mark" name="one's thread"/></Thread>
            <Action type="goto" page-uid="12"/><Action type="mark" name="not reached"/></Page>
        <Page name="Two" uid="11"><Action type="mark" name="two"/></Page></Chapter>
        <Chapter name="D"><Page name="Three" uid="12">
            <Thread name="t" uid="71"><Action type="mark" name="three's thread"/></Thread>
            <Action type="thread" thread="t"/><Action type="mark" name="three"/></Page></Chapter>)");
    Play();
    Run();
    EXPECT_EQ(g_marks, (std::vector<std::string>{"three's thread", "three"}));
}

TEST_F(StoryFlowTest, ExitEndsPlayAtOnceEvenInAThreadAndDoesNothingOutsidePlay)
{
    Load(R"(<Chapter name="C"><Page name="P" uid="10">
        <Thread name="t" uid="70"><Action type="mark" name="t1"/><Action type="exit"/><Action type="mark" name="t2"/></Thread>
        <Action type="thread" thread="t"/><Action type="mark" name="after"/></Page>
        <Page name="Q" uid="11"><Action type="mark" name="next page"/></Page></Chapter>)");
    auto exit = Read(R"(<Action type="exit"/>)");
    ASSERT_NE(exit, nullptr);
    // Runs on an action that belongs to no page, before any play has started.
    exit->Execute();
    EXPECT_FALSE(Player()->IsPlaying());
    Play();
    Run();
    EXPECT_FALSE(Player()->IsPlaying());
    // The missing marks each rule something out: "t2" that the thread went on, "after" that the
    // page resumed, and "next page" that the exit was taken for the end of a page.
    EXPECT_EQ(g_marks, std::vector<std::string>{"t1"});
}

// A page change reloads the list the goto or branch belongs to, and the end restores the whole story: the
// sanitizer build shows that none of them is touched after it asked.
TEST_F(StoryFlowTest, ActionsThatDeleteThemselvesAreLeftAlone)
{
    // Uid 10 is the page the step stands on, so that goto reloads its own list; 11 and the
    // reference 1 both lead to page Q. Each way of leaving is tried as a plain action and from
    // inside a branch, except the goto to the own page.
    const char* const steps[] = {
        R"(<Action type="goto" page-uid="10"/>)",
        R"(<Action type="goto" page-uid="11"/>)",
        R"(<Action type="exit"/>)",
        R"(<Action type="if"><Else action="goto" page-uid="11"/></Action>)",
        R"(<Action type="if"><Else action="exit"/></Action>)",
        R"(<Action type="if"><Else action="goto" page-uid="1"/></Action>)",
    };
    for (const char* step : steps) {
        g_marks.clear();
        Load(std::string(R"(<Chapter name="C"><Page name="P" uid="10"><Action type="mark" name="p"/>)") + step +
             R"(<Action type="mark" name="not reached"/></Page>
                <Page name="Q" uid="11"><Action type="mark" name="q" wait="1"/></Page></Chapter>)");
        Play();
        // A fixed number of updates, not Run: the goto to its own page comes round again each time
        // the page is played and would never end. The second update lets play continue after the
        // list was replaced.
        Player()->Update(1.0f / 60);
        Player()->Update(1.0f / 60);
        EXPECT_EQ(std::count(g_marks.begin(), g_marks.end(), "not reached"), 0) << step;
        // Also called for the exit steps, when play is already over.
        Player()->Stop();
    }
}

TEST_F(StoryFlowTest, ScreensRefuseEveryFlowActionButTheLabelJump)
{
    tesActionList screen;
    screen.SetScreenList(true);
    const std::pair<const char*, bool> kinds[] = {
        {"if", false}, {"goto", false}, {"thread", false}, {"exit", false}, {"goto-label", true}};
    for (const auto& [type, accepted] : kinds) {
        std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(type));
        ASSERT_NE(action, nullptr) << type;
        EXPECT_EQ(action->GetWaitKind(), 0) << type;
        // Append answers with a negative number when the list refuses the action.
        EXPECT_EQ(screen.Append(action.get()) >= 0, accepted) << type;
        // The action is owned by the unique_ptr of this pass, while the list outlives it. It is
        // taken out without being deleted; otherwise the list would keep a pointer to an action
        // that is gone.
        if (accepted) screen.Remove(action.get(), false);
    }
}

TEST_F(StoryFlowTest, MarkupAndSummaries)
{
    // Each pair is what is read and what is written back. Unset attributes are written with their
    // empty values, here 0 and "", while attributes the action does not know, such as "bogus" or a
    // label on an exit, are dropped.
    const std::pair<const char*, const char*> markup[] = {
        {R"(<Action type="goto"/>)", R"(<Action type="goto" page-uid="0" page-name="" />)"},
        {R"(<Action type="goto" page-uid="42" page-name="C, P" bogus="1"/>)",
         R"(<Action type="goto" page-uid="42" page-name="C, P" />)"},
        {R"(<Action type="thread"/>)", R"(<Action type="thread" thread="" />)"},
        {R"(<Action type="goto-label" label="intro"/>)", R"(<Action type="goto-label" label="intro" />)"},
        {R"(<Action type="exit" label="x"/>)", R"(<Action type="exit" />)"},
    };
    for (const auto& [in, out] : markup) {
        auto action = Read(in);
        ASSERT_NE(action, nullptr) << in;
        EXPECT_EQ(Write(*action), out);
    }

    // No story is loaded here, so the page names can only come from the markup. Reference 2 gets
    // the chapter icon, 1 and an ordinary uid such as 3 the page icon, and a missing target gives
    // the dots.
    const std::pair<const char*, const char*> summaries[] = {
        {R"(<Action type="goto"/>)", "Go to page ..."},
        {R"(<Action type="goto" page-uid="2" page-name="Next chapter"/>)",
         "Go to #ICON:Chapter##LINE[Next chapter]#END"},
        {R"(<Action type="goto" page-uid="1" page-name="Next page"/>)", "Go to #ICON:Page##LINE[Next page]#END"},
        {R"(<Action type="goto" page-uid="3" page-name="Old name"/>)", "Go to #ICON:Page##LINE[Old name]#END"},
        {R"(<Action type="thread"/>)", "Play thread ..."},
        {R"(<Action type="thread" thread="t1"/>)", "Play thread #ICON:Thread##LINE[t1]#END"},
        {R"(<Action type="goto-label"/>)", "Go to label ..."},
        {R"(<Action type="goto-label" label="intro"/>)", "Go to #ICON:label##LINE[intro]#END"},
        {R"(<Action type="exit"/>)", ""},
    };
    for (const auto& [in, summary] : summaries) EXPECT_EQ(Read(in)->GetSummary(), summary) << in;
}

TEST_F(StoryFlowTest, ThePageChooserSetsTheReferenceAndTheName)
{
    Load(R"(<Chapter name="Intro"><Page name="Start" uid="10"><Thread name="t1" uid="70"/><Thread name="t2" uid="71"/>
            <Action type="label" name="here"/></Page><Page name="End" uid="11"/></Chapter>
        <Screens><Screen name="Options" uid="500"/></Screens>)");
    auto action = Read(R"(<Action type="goto" page-uid="11" page-name="Stored"/>)");
    // Relies on the "goto" type being created as tesActGoto; the cast itself checks nothing.
    auto* go = static_cast<tesActGoto*>(action.get());
    hcPropertySet set;
    go->FillPropertySet(&set);
    ASSERT_EQ(set.GetCount(), 2u);
    auto* page = dynamic_cast<hcPropEnum*>(set.GetAt(1));
    ASSERT_NE(page, nullptr);
    // The three fixed choices come first and their positions equal the references 0, 1 and 2.
    // Pages follow from position 3 in story order, so uid 11, the second page, is shown as 4.
    EXPECT_EQ(page->GetChoices(),
              (std::vector<std::string>{"(Not set)", "Next page", "Next chapter", "Intro, Start", "Intro, End"}));
    EXPECT_EQ(page->GetInt(), 4);
    EXPECT_EQ(go->GetSummary(), "Go to #ICON:Page##LINE[Stored]#END") << "the stored name stays until a choice";

    // Position, stored reference and stored name. Only for pages do position and reference differ:
    // choice 3 stores uid 10. The row writes straight into the action, so the getters show each
    // choice at once.
    const std::tuple<int, int, const char*> choices[] = {
        {3, 10, "Intro, Start"}, {2, 2, "Next chapter"}, {1, 1, "Next page"}, {0, 0, ""}};
    for (const auto& [index, reference, name] : choices) {
        page->SetInt(index);
        EXPECT_EQ(go->GetPageReference(), reference) << index;
        EXPECT_EQ(go->GetPageName(), name) << index;
    }
    // A page deleted since the chooser was built changes nothing.
    page->SetInt(3);
    // Position 4 still stands for the removed page, so choosing it must leave the uid 10 that
    // choice 3 has just set.
    m_story->RemovePage(Page(0, 1), true);
    page->SetInt(4);
    EXPECT_EQ(go->GetPageReference(), 10);

    // Thread and label choices come from the current page; without one the label is typed.
    m_story->SelectPage(Page(0, 0), nullptr);
    for (const auto& [type, label, choices] :
         {std::tuple{"thread", "Thread", std::vector<std::string>{"t1", "t2"}},
          std::tuple{"goto-label", "Label name", std::vector<std::string>{"here"}}}) {
        auto named = Read(std::string("<Action type=\"") + type + "\"/>");
        hcPropertySet rows;
        named->FillPropertySet(&rows);
        ASSERT_EQ(rows.GetCount(), 2u) << type;
        auto* row = dynamic_cast<hcPropStringEnum*>(rows.GetAt(1));
        ASSERT_NE(row, nullptr) << type;
        EXPECT_EQ(row->GetName(), label);
        EXPECT_EQ(row->GetChoices(), choices);
    }
    // With no page selected the thread action loses its second row, while the label action keeps
    // one as a plain string.
    m_story->SelectPage(nullptr, nullptr);
    hcPropertySet threadRows;
    // The action is a temporary that dies with this statement. Rows can write back to their
    // action, so afterwards only the count is read, and no value may be set.
    Read(R"(<Action type="thread"/>)")->FillPropertySet(&threadRows);
    EXPECT_EQ(threadRows.GetCount(), 1u);
    hcPropertySet labelRows;
    Read(R"(<Action type="goto-label"/>)")->FillPropertySet(&labelRows);
    ASSERT_EQ(labelRows.GetCount(), 2u);
    EXPECT_EQ(labelRows.GetAt(1)->GetType(), PROPERTY_STRING);
}

TEST_F(StoryFlowTest, EventsOpenScreensByNameAndCloseTheTopOne)
{
    Load(R"(<Chapter name="C"><Page name="P" uid="10"><Action type="mark" name="p" wait="1"/></Page></Chapter>
        <Screens><Screen name="Options" uid="500"/><Screen name="Save" uid="501"/></Screens>)");
    auto event = [](const std::string& markup) {
        hcXML xml;
        // An ASSERT cannot be used here, because it returns without a value and this lambda
        // returns an event.
        EXPECT_TRUE(xml.Parse(markup));
        tesActionEvent loaded;
        loaded.Load(&xml);
        return loaded;
    };
    Play();
    // Declared in the test, so it dies before TearDown resets the story.
    hcContainer root(nullptr, "root");
    ASSERT_TRUE(m_story->CreateScreensRoot(&root));
    // Each step builds on the screens left by the one before. Save opens, the unknown name changes
    // nothing, and Options opens on top of Save. Closing brings Save back, closing again leaves no
    // screen, and a further close does nothing. The numbers 8 and 9 are accepted for open-screen
    // and close-screen.
    const std::pair<const char*, const char*> steps[] = {
        {R"(<E action="open-screen" screen="Save"/>)", "Save"},
        {R"(<E action="open-screen" screen="Missing"/>)", "Save"},
        {R"(<E action="8" screen="Options"/>)", "Options"},
        {R"(<E action="close-screen"/>)", "Save"},
        {R"(<E action="9"/>)", ""},
        {R"(<E action="close-screen"/>)", ""},
    };
    for (const auto& [markup, top] : steps) {
        event(markup).Execute();
        const tesScreenPage* screen = m_story->GetCurrentScreen();
        // An empty name stands for no open screen, so one comparison covers both cases.
        EXPECT_EQ(screen != nullptr ? screen->GetName() : std::string(), top) << markup;
    }
    // Play is stopped while the container given to CreateScreensRoot still exists.
    Player()->Stop();
}
