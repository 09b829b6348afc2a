// The story player over a story of scripted steps: page flow, snapshots, requests, threads, labels and the
// reader's input, all fed through the same doors as in play (updates and the input manager).
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/tesActionEvent.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"
#include "story/player/tesStoryPlayer.h"
#include "support/LogCapture.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// What happened, in order: "name@frame" when a step runs, "continue name", and the player's hooks.
std::vector<std::string> g_trace;
int g_frame = 0;
// The seconds the last waiting step was updated with.
float g_lastSeconds = 0;

tesStoryPlayer* Player() { return tesStoryManager::Get()->GetStoryPlayer(); }

// A step of a test story. "wait" is its wait kind; "polls" (when positive) the updates after which it is
// done; a reader's step (wait 2) is done when the reader goes on. "do" names something it asks of the
// player while it runs.
class TestStep : public tesAction
{
public:
    TestStep() : tesAction(0) {}

    bool Load(hcXML* xml) override
    {
        m_name = xml->GetString("name");
        m_wait = xml->GetInt("wait", 0);
        m_polls = xml->GetInt("polls", 0);
        m_do = xml->GetString("do");
        SetWaitKind(m_wait);
        return true;
    }
    bool Save(hcXML* xml) override
    {
        xml->SetString("name", m_name);
        if (m_wait != 0) xml->SetInt("wait", m_wait);
        if (m_polls != 0) xml->SetInt("polls", m_polls);
        if (!m_do.empty()) xml->SetString("do", m_do);
        return true;
    }
    void Execute() override
    {
        ClearDone();
        m_updates = 0;
        g_trace.push_back(m_name + "@" + std::to_string(g_frame));
        if (m_wait == 2) Player()->SetWaitingForReader(true);
        Perform(m_do);
    }
    void Update(float seconds) override
    {
        g_lastSeconds = seconds;
        if (m_polls > 0 && ++m_updates >= m_polls) SetDone();
    }
    void OnContinue() override
    {
        g_trace.push_back("continue " + m_name);
        if (m_wait != 2) return;
        SetDone();
        Player()->SetWaitingForReader(false);
    }
    std::string GetTypeName() const override { return "step"; }
    std::string GetDescription() const override { return "A test step"; }
    std::string GetDisplayName() const override { return "Step"; }

private:
    static void Perform(const std::string& what)
    {
        tesStoryPlayer* player = Player();
        tesStoryManager* story = tesStoryManager::Get();
        const size_t colon = what.find(':');
        const std::string verb = what.substr(0, colon);
        const std::string argument = colon == std::string::npos ? std::string() : what.substr(colon + 1);
        if (verb == "rename") story->GetCurrentPage()->SetName("renamed by play");
        if (verb == "thread") g_trace.push_back(player->PlayThread(story->GetCurrentPage()->FindThread(argument)) ? "thread started" : "no thread");
        if (verb == "label") g_trace.push_back(player->GoToLabel(argument) ? "jumped" : "no label");
        if (verb == "request") {
            // A comma-separated list of kind/target pairs.
            size_t at = 0;
            while (at < argument.size()) {
                const size_t end = argument.find(',', at);
                const std::string pair = argument.substr(at, end == std::string::npos ? std::string::npos : end - at);
                tesStoryRequest request;
                request.kind = std::stoi(pair.substr(0, pair.find('/')));
                request.target = std::stoi(pair.substr(pair.find('/') + 1));
                player->PostRequest(request);
                at = end == std::string::npos ? argument.size() : end + 1;
            }
        }
    }

    std::string m_name;
    int m_wait = 0;
    int m_polls = 0;
    int m_updates = 0;
    std::string m_do;
};

tesAction* CreateStep() { return new TestStep(); }

// Writes the player's hooks into the trace.
class PlayWatcher : public hcObserver<tesStoryPlayer>
{
public:
    void OnPlayStarted() override { g_trace.push_back("started"); }
    void OnPageLeaving(tesPage* page) override { g_trace.push_back("leaving " + (page ? page->GetName() : "none")); }
    void OnPageEntered(tesPage* page) override { g_trace.push_back("entered " + page->GetName()); }
    void OnPlayStopped() override { g_trace.push_back("stopped"); }
};

class StoryPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActionRegistry::Get()->RegisterKind("step", &CreateStep, "Story", {}, true);
        g_trace.clear();
        g_frame = 0;
        m_story = std::make_unique<tesStoryManager>();
        Player()->AddObserver(&m_watcher);
    }
    void TearDown() override
    {
        m_story.reset();
        tesProjectManager::Destroy();
        hcInputManager::Destroy();
    }

    // Reads the chapters and pages of the "Story" markup.
    void Load(const std::string& storyBody)
    {
        hcXML xml;
        ASSERT_TRUE(xml.ParseBody("Story", storyBody));
        m_story->Read(&xml);
    }
    std::string Saved() const
    {
        hcXML xml("Story");
        m_story->Write(&xml);
        return xml.ToString();
    }
    tesPage* Page(uint32_t chapter, uint32_t page) const { return m_story->GetChapter(chapter)->GetPage(page); }
    void Play() { Player()->PlayFromPage(Page(0, 0)); }
    void Frame()
    {
        ++g_frame;
        Player()->Update(1.0f / 60);
    }
    static void Key(int kind, int code) { hcInputManager::Get()->DispatchEvent(kind, code, 0); }

    std::unique_ptr<tesStoryManager> m_story;
    PlayWatcher m_watcher;
};

const char* const kThreePages = R"(<Chapter name="C">
<Page name="One" uid="10"><Action type="step" name="a"/><Action type="step" name="b" do="rename"/><Action type="step" name="c" wait="1" polls="2"/></Page>
<Page name="Two" uid="11"><Action type="step" name="d"/></Page>
</Chapter><Chapter name="D"><Page name="Three" uid="12"><Action type="step" name="e"/></Page></Chapter>)";

TEST_F(StoryPlayerTest, PlaysThreePagesAndLeavesTheProjectAsItWas)
{
    Load(kThreePages);
    const std::string before = Saved();
    Play();
    EXPECT_TRUE(Player()->IsPlaying());
    EXPECT_TRUE(IsStoryPlaying());
    EXPECT_TRUE(tesActionEvent::IsStoryPlaying());
    for (int i = 0; i < 10 && Player()->IsPlaying(); ++i) Frame();
    EXPECT_FALSE(Player()->IsPlaying());
    EXPECT_FALSE(IsStoryPlaying());
    EXPECT_TRUE(Player()->ReachedTheEnd());
    // Non-waiting steps run back to back; the page whose list ends changes in that same update; a page that
    // ends at once moves on in the same update too; after the last page play stops.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"started", "a@1", "b@1", "c@1", "leaving renamed by play",
                                                 "entered Two", "d@4", "leaving Two", "entered Three", "e@5",
                                                 "stopped"}));
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Player()->GetCurrentPage(), nullptr);
}

TEST_F(StoryPlayerTest, LeavingAPageRestoresItFromItsSnapshot)
{
    Load(kThreePages);
    Play();
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(Player()->GetCurrentPage(), Page(0, 1));
    EXPECT_EQ(Page(0, 0)->GetName(), "One");
    EXPECT_EQ(Player()->GetPrecedingPage(), Page(0, 0));
    Player()->Stop();
}

TEST_F(StoryPlayerTest, ReaderInputReachesTheWaitingLineAndSetsTheSpeed)
{
    Load(R"(<Chapter name="C"><Page name="P" uid="10"><Action type="step" name="line" wait="2"/><Action type="step" name="after"/><Action type="step" name="line2" wait="2"/><Action type="step" name="end" wait="2"/></Page></Chapter>)");
    Play();
    Frame();
    ASSERT_TRUE(Player()->IsWaitingForReader());
    // A left-button release reaches the line at once, before the next update; the player claims nothing.
    EXPECT_FALSE(hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0));
    EXPECT_EQ(g_trace.back(), "continue line");
    Frame();
    EXPECT_EQ(g_trace.back(), "line2@2");
    Key(hcInputManager::kKeyDown, tesStoryPlayer::kKeySpace);
    EXPECT_EQ(g_trace.back(), "continue line2");

    struct Step
    {
        int kind;
        int key;
        float speed;
    };
    const Step steps[] = {
        {hcInputManager::kKeyDown, tesStoryPlayer::kKeyControl, 10.0f},
        {hcInputManager::kKeyDown, tesStoryPlayer::kKeyF9, 0.1f},
        // Releasing F9 gives the normal speed although Ctrl is still down.
        {hcInputManager::kKeyUp, tesStoryPlayer::kKeyF9, 1.0f},
        {hcInputManager::kKeyDown, tesStoryPlayer::kKeyControl, 10.0f},
    };
    for (const Step& step : steps) {
        Key(step.kind, step.key);
        EXPECT_EQ(Player()->GetSpeed(), step.speed) << step.key;
    }
    // The runner gets the frame's seconds times the speed; with Ctrl held, a line that is fully shown is
    // passed in the same update.
    Frame();
    EXPECT_FLOAT_EQ(g_lastSeconds, 10.0f / 60);
    EXPECT_EQ(std::vector<std::string>(g_trace.end() - 2, g_trace.end()),
              (std::vector<std::string>{"end@3", "continue end"}));
    Frame();
    EXPECT_EQ(g_trace.back(), "stopped");
    // Outside play keys change no speed.
    Key(hcInputManager::kKeyDown, tesStoryPlayer::kKeyControl);
    EXPECT_EQ(Player()->GetSpeed(), 1.0f);
}

TEST_F(StoryPlayerTest, RequestsRunAtTheEndOfTheUpdateAndOnlyWhilePlaying)
{
    struct Case
    {
        const char* requests;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        // Next page, then exit: the page changes, then play stops.
        {"1/1,4/0", {"started", "a@1", "leaving One", "entered Two", "stopped"}},
        // Exit, then a change to page 12: play stops and the page is never entered.
        {"4/0,1/12", {"started", "a@1", "stopped"}},
        // A change to a page that does not exist stops play; unknown kinds are ignored.
        {"9/0,1/999", {"started", "a@1", "stopped"}},
        {"1/12", {"started", "a@1", "leaving One", "entered Three", "e@2"}},
    };
    for (const Case& c : cases) {
        Load(std::string(R"(<Chapter name="C"><Page name="One" uid="10"><Action type="step" name="a" wait="1" do="request:)") +
             c.requests + R"("/></Page><Page name="Two" uid="11"><Action type="step" name="d" wait="1"/></Page>
             <Page name="Three" uid="12"><Action type="step" name="e" wait="1"/></Page></Chapter>)");
        g_trace.clear();
        g_frame = 0;
        Play();
        Frame();
        Frame();
        EXPECT_EQ(g_trace, c.trace) << c.requests;
        Player()->Stop();
        EXPECT_EQ(Player()->GetPendingRequestCount(), 0u);
    }

    // Stopping drops what was asked of that play: the next play does not carry it out.
    Load(kThreePages);
    Play();
    Player()->PostRequest({tesStoryRequest::ChangePage, "", 12});
    EXPECT_EQ(Player()->GetPendingRequestCount(), 1u);
    Player()->Stop();
    EXPECT_EQ(Player()->GetPendingRequestCount(), 0u);
    Play();
    Frame();
    EXPECT_EQ(Player()->GetCurrentPage(), Page(0, 0));
    Player()->Stop();

    // Outside play, page changes and requests do nothing.
    g_trace.clear();
    Player()->ChangePage(Page(0, 1), true);
    Player()->PostRequest({tesStoryRequest::Exit, "", 0});
    EXPECT_EQ(Player()->GetPendingRequestCount(), 0u);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(Player()->GetCurrentPage(), nullptr);
}

TEST_F(StoryPlayerTest, ThreadsAndLabels)
{
    Load(R"(<Chapter name="C"><Page name="P" uid="10">
        <Thread name="T" uid="77"><Action type="step" name="t1"/><Action type="step" name="t2" wait="1" polls="1"/></Thread>
        <Thread name="Empty" uid="78"/>
        <Action type="step" name="start" do="thread:T"/><Action type="step" name="skipped"/>
        <Action type="step" name="empty" do="thread:Empty"/><Action type="step" name="jump" do="label:L"/>
        <Action type="step" name="passed"/><Action type="label" name="L"/><Action type="step" name="landed" wait="1"/>
        </Page></Chapter>)");
    EXPECT_FALSE(Player()->PlayThread(Page(0, 0)->FindThread("T")));
    Play();
    EXPECT_FALSE(Player()->GoToLabel(""));
    EXPECT_FALSE(Player()->PlayThread(nullptr));
    for (int i = 0; i < 6; ++i) Frame();
    // The thread steps over the action that started it; when it ends, the page goes on after that action.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"started", "start@1", "thread started", "t1@2", "t2@2", "skipped@3",
                                                 "empty@3", "no thread", "jump@3", "jumped", "landed@4"}));
    Player()->Stop();
}

TEST_F(StoryPlayerTest, ActionEventsActThroughThePlayerOnlyWhilePlaying)
{
    Load(kThreePages);
    auto event = [](const std::string& markup) {
        hcXML xml;
        EXPECT_TRUE(xml.Parse(markup));
        tesActionEvent loaded;
        loaded.Load(&xml);
        return loaded;
    };
    const tesActionEvent toThree = event(R"(<E action="goto" page-uid="12"/>)");
    toThree.Execute();
    EXPECT_FALSE(Player()->IsPlaying());
    Play();
    toThree.Execute();
    EXPECT_EQ(Player()->GetCurrentPage(), Page(1, 0));
    // A screen's uid or a missing page changes nothing; no next page ends the novel.
    event(R"(<E action="goto" page-uid="999"/>)").Execute();
    EXPECT_EQ(Player()->GetCurrentPage(), Page(1, 0));
    event(R"(<E action="goto" page-uid="1"/>)").Execute();
    EXPECT_FALSE(Player()->IsPlaying());
    EXPECT_FALSE(Player()->ReachedTheEnd());
    Play();
    event(R"(<E action="exit"/>)").Execute();
    EXPECT_FALSE(Player()->IsPlaying());
}

TEST_F(StoryPlayerTest, AStoryEventThatCannotBePreparedIsLoggedOncePerPlay)
{
    InstallScriptApi();
    auto* host = new tesAngelScriptEngine();
    ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
    // A handler whose function the engine does not have: binding works, preparing fails.
    host->SetMethod("void event_Novel_OnKeyDown(const int)", 987654);
    host->SetEventHandler(11, "Novel", "void event_Novel_OnKeyDown(const int)");
    Load(R"(<Chapter name="C"><Page name="P" uid="10"><Action type="step" name="w" wait="1"/></Page></Chapter>)");
    LogCapture log;
    for (int play = 1; play <= 2; ++play) {
        Play();
        for (int i = 0; i < 3; ++i) {
            Key(hcInputManager::kKeyDown, 65);
            Frame();
        }
        EXPECT_EQ(log.Count("Script: Failed to prepare context"), play);
        Player()->Stop();
    }
    m_story.reset();
    hcScriptEngineHolder::Destroy();
}

} // namespace
