/*
 * Checks saving and loading through tesGameStateManager, from the refusals a page can impose down
 * to the restored place in a running story. The manager passes each accepted request to its
 * provider and tells its observers when that succeeds. One test uses a provider with scripted
 * answers; others use the in-memory provider on top of PlayedStory, whose Save hooks write the
 * runner, memory, log, stage and scene into one XML document and whose Load hooks read them back.
 * On a load, EnterPage has to come before the stage and actions are restored, because it clears
 * both. The last test skips the manager and calls tesGameStateDocument directly.
 */
#include "RunnerDoubles.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModifier.h"
#include "engine/script/ASVariant.h"
#include "story/actions/tesActionList.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameStateDocument.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameStateManager.h"
#include "story/model/tesGameStateStory.h"
#include "story/model/tesMemoryGameStateProvider.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryLog.h"
#include "story/model/tesStoryManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// A running story made of the real runner, game memory and story log; the scene is one remembered text and
// the stage a map of actor names to object uids.
struct PlayedStory : tesGameStateStory
{
    // One runner update on page 42 runs "setvar" and "say" and stops there, as "say" waits. So
    // "after" in the log proves that the runner got past the dialogue. Page 43 holds on its single
    // waiting action.
    PlayedStory()
    {
        Act(pages[42], 0, "setvar");
        Act(pages[42], 2, "say");
        Act(pages[42], 0, "after");
        Act(pages[43], 2, "elsewhere");
    }

    bool IsPlaying() const override { return playing; }
    int32_t GetProjectUid() const override { return 1234; }
    // A pageUid of 0 stands for no page: uid is still written, but the result is false, which
    // makes a save fail.
    bool GetCurrentPageUid(int32_t& uid) const override
    {
        uid = pageUid;
        return pageUid != 0;
    }
    // Uses count, since operator[] would add an empty page for the uid asked about.
    bool HasPage(int32_t uid) const override { return pages.count(uid) != 0; }
    hcObject* GetCamera() override { return camera; }

    void SaveScene(hcXML& xml) override { xml.SetString("state", scene); }
    // Leave closes each Actor before the next one is added; without it the second actor would be
    // nested inside the first.
    void SaveActors(hcXML& xml) override
    {
        for (const auto& [name, uid] : stage) {
            xml.AddChild("Actor");
            xml.SetString("name", name);
            xml.SetInt("object-uid", uid);
            xml.Leave();
        }
    }
    void SaveActions(hcXML& xml) override { runner.SaveState(&xml); }
    void SaveMemory(hcXML& xml) override { memory.Save(&xml); }
    void SaveLog(hcXML& xml) override { log.Save(&xml); }
    // No picture is made, and the tests still expect their saves to succeed.
    bool RenderThumbnail(int, int, gfx::Image&) override { return false; }

    hcObject* MakeFadeSnapshot() override { return nullptr; }
    // Starts the page from its first action with an empty stage. Memory, log and scene stay as
    // they are, so after a load their values can only come from the saved document. LoadActions
    // later replaces the runner content started here.
    bool EnterPage(int32_t uid) override
    {
        pageUid = uid;
        stage.clear();
        runner.Clear();
        runner.Start(&pages[uid], uid);
        return true;
    }
    void LoadMemory(hcXML& xml) override { memory.Load(&xml); }
    bool LoadScene(hcXML& xml) override
    {
        scene = xml.GetString("state");
        return true;
    }
    void AttachSnapshot(hcObject*) override {}
    void SetActorObject(const std::string& name, int32_t objectUid) override { stage[name] = objectUid; }
    void StartPageScripts() override {}
    void LoadActions(hcXML& xml) override { runner.LoadState(&xml); }
    // Clears first, so that a null xml leaves an empty log instead of the paragraphs from before
    // the load.
    void LoadLog(hcXML* xml) override
    {
        log.Clear();
        if (xml != nullptr) log.Load(xml);
    }

    // Passing true creates a missing variable, so one that a load has dropped reads as empty text
    // and the pointer can be used directly.
    std::string Variable(const std::string& name) { return memory.GetVariable(name, true)->GetText(); }

    bool playing = true;
    hcObject* camera = nullptr;
    int32_t pageUid = 0;
    std::string scene;
    std::map<std::string, int32_t> stage;
    // The runner keeps pointers to these lists; std::map does not move its elements when others
    // are added.
    std::map<int32_t, tesActionList> pages;
    tesStoryContextStack runner;
    tesGameMemoryManager memory;
    tesStoryLog log;
};

struct Announcements : hcObserver<tesGameStateManager>
{
    void OnGameStateSaved(uint32_t slot) override { heard.push_back("saved " + std::to_string(slot)); }
    void OnGameStateLoaded(uint32_t slot) override { heard.push_back("loaded " + std::to_string(slot)); }
    std::vector<std::string> heard;
};

// A provider that answers as told and says when it is deleted.
struct ScriptedProvider : tesGameStateProvider
{
    // The flag is written in the destructor, so it has to outlive the provider.
    explicit ScriptedProvider(bool* deleted = nullptr) : deleted(deleted) {}
    ~ScriptedProvider() override
    {
        if (deleted != nullptr) *deleted = true;
    }
    bool HasState(int32_t) override { return false; }
    const tesGameStateInfo* GetStateInfo(int32_t) override { return nullptr; }
    // The call is recorded before the answer is given, so an empty list means the manager refused
    // without asking the provider.
    bool SaveState(int32_t slot, const std::string&) override
    {
        calls.push_back("save " + std::to_string(slot));
        return succeeds;
    }
    bool LoadState(int32_t slot) override
    {
        calls.push_back("load " + std::to_string(slot));
        return succeeds;
    }

    bool* deleted;
    bool succeeds = true;
    std::vector<std::string> calls;
};

class GameState : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterDouble(); }
    void SetUp() override
    {
        g_log.clear();
        manager.AddObserver(&announcements);
    }

    tesGameStateManager manager;
    Announcements announcements;
};

// Builds page 42 with the given extra attributes. The first call creates chapter "c" and later
// calls add to the same chapter; the shared uid does no harm because the test selects pages by
// pointer.
tesPage* AddPage(tesStoryManager& story, const std::string& attributes)
{
    hcXML xml;
    xml.Parse("<Page name=\"p\" uid=\"42\" " + attributes + "/>");
    auto* page = new tesPage();
    page->Load(&xml);
    tesChapter* chapter = story.GetChapters().empty() ? story.AddChapter("c") : story.GetChapters().front();
    chapter->AddPage(page, false);
    return page;
}

} // namespace

TEST_F(GameState, TheManagerRefusesWhatThePageForbidsAndAnnouncesOnlySuccesses)
{
    EXPECT_FALSE(manager.Save(1, ""));
    EXPECT_FALSE(manager.Load(1));
    EXPECT_TRUE(announcements.heard.empty()) << "no provider";

    tesStoryManager story;
    manager.SetStoryManager(&story);
    auto* provider = new ScriptedProvider();
    manager.SetProvider(provider);
    EXPECT_EQ(manager.GetProvider(), provider);

    struct Case
    {
        std::string pageAttributes;
        bool saves;
        bool loads;
    };
    // Each attribute blocks its own direction only: with disable-save the save is refused, while
    // the load still reaches the provider.
    const std::vector<Case> cases = {
        {"", true, true},
        {"disable-save=\"true\"", false, true},
        {"disable-load=\"true\"", true, false},
        {"disable-save=\"true\" disable-load=\"true\"", false, false},
    };
    for (const Case& c : cases) {
        story.SelectPage(AddPage(story, c.pageAttributes), nullptr);
        provider->calls.clear();
        announcements.heard.clear();
        // Save uses slot 3 and load slot 4, so a mixed-up slot or operation would show in the
        // recorded strings.
        EXPECT_EQ(manager.Save(3, "t"), c.saves) << c.pageAttributes;
        EXPECT_EQ(manager.Load(4), c.loads) << c.pageAttributes;
        std::vector<std::string> calls, heard;
        if (c.saves) calls.push_back("save 3"), heard.push_back("saved 3");
        if (c.loads) calls.push_back("load 4"), heard.push_back("loaded 4");
        EXPECT_EQ(provider->calls, calls) << c.pageAttributes;
        EXPECT_EQ(announcements.heard, heard) << c.pageAttributes;
    }

    // Without a current page nothing is forbidden; a provider's failure is not announced.
    story.SelectPage(nullptr, nullptr);
    provider->succeeds = false;
    announcements.heard.clear();
    EXPECT_FALSE(manager.Save(0, ""));
    EXPECT_FALSE(manager.Load(0));
    EXPECT_TRUE(announcements.heard.empty());

    // Setting a provider deletes the previous one, so the pointer in "provider" must not be used
    // from here on. Setting null deletes the last one while secondDeleted still exists to be
    // written.
    bool firstDeleted = false;
    manager.SetProvider(new ScriptedProvider(&firstDeleted));
    bool secondDeleted = false;
    manager.SetProvider(new ScriptedProvider(&secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    manager.SetProvider(nullptr);
    EXPECT_TRUE(secondDeleted);
}

TEST_F(GameState, SlotsAreTitledAndTheirRecordsCopyDeeply)
{
    PlayedStory story;
    story.EnterPage(42);
    auto* provider = new tesMemoryGameStateProvider(&story);
    manager.SetProvider(provider);

    struct Case
    {
        uint32_t slot;
        std::string title;
        std::string stored;
    };
    // An empty title is replaced by a default: "Quick save" for slot 0, the slot number for
    // others. The text "]]>" would end a CDATA section early and "&" starts an entity, so both
    // test how the title is written out.
    const std::vector<Case> cases = {
        {0, "", "Quick save"},
        {7, "", "Saved game #7"},
        {5, "a]]>b", "a]]>b"},
        {6, "Before the bridge & after", "Before the bridge & after"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(manager.Save(c.slot, c.title)) << c.title;
        const tesGameStateInfo* record = provider->GetStateInfo(static_cast<int32_t>(c.slot));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->title, c.stored);
        EXPECT_EQ(record->slot, static_cast<int32_t>(c.slot));
        EXPECT_EQ(record->projectUid, 1234);
        EXPECT_TRUE(record->description.empty());
        // The title survives printing and reading the document back.
        hcXML reread;
        ASSERT_TRUE(reread.Parse(record->GetState()->ToString()));
        EXPECT_EQ(reread.GetString("page-uid"), "42");
        ASSERT_TRUE(reread.EnterChild("Title"));
        EXPECT_EQ(reread.GetText(), c.stored);
    }

    // The copy is taken before slot 5 is overwritten with "later". It must keep the old title both
    // in its field and in its own XML document, which the differing GetState pointers confirm.
    tesGameStateInfo copy = *provider->GetStateInfo(5);
    ASSERT_TRUE(manager.Save(5, "later"));
    EXPECT_EQ(copy.title, "a]]>b");
    copy.GetState()->EnterChild("Title");
    EXPECT_EQ(copy.GetState()->GetText(), "a]]>b");
    EXPECT_NE(copy.GetState(), provider->GetStateInfo(5)->GetState());

    // Not playing, no page, another project's slot, an empty slot.
    story.playing = false;
    // Slot 0 does hold a game at this point, so the load fails only because nothing is playing.
    EXPECT_FALSE(manager.Save(1, ""));
    EXPECT_FALSE(manager.Load(0));
    story.playing = true;
    story.pageUid = 0;
    EXPECT_FALSE(manager.Save(1, ""));
    EXPECT_FALSE(provider->HasState(1));
    EXPECT_FALSE(manager.Load(9));
    provider->ClearSlots();
    EXPECT_FALSE(provider->HasState(0));
}

TEST_F(GameState, ALoadedGameResumesWhereItWasSaved)
{
    PlayedStory story;
    story.EnterPage(42);
    manager.SetProvider(new tesMemoryGameStateProvider(&story));

    // Brings the runner to "say", which has executed but had no Update yet; hence the count of 0
    // in "l:say=0" after the load.
    story.runner.Update(0.016f);
    story.memory.GetVariable("score", true)->SetString("5");
    story.log.AddParagraph(42, "Ann", "Hello");
    story.stage["Ann"] = 7;
    story.scene = "mid-dialogue";
    ASSERT_TRUE(manager.Save(3, ""));

    // Play goes on elsewhere.
    story.EnterPage(43);
    story.runner.Update(0.016f);
    story.memory.GetVariable("score", true)->SetString("9");
    // Set only after the save, so it shows that a load replaces the memory and does not merge into
    // it.
    story.memory.GetVariable("extra", true)->SetString("x");
    story.log.AddParagraph(43, "Bob", "Bye");
    story.scene = "elsewhere";

    g_log.clear();
    ASSERT_TRUE(manager.Load(3));
    EXPECT_EQ(announcements.heard, (std::vector<std::string>{"saved 3", "loaded 3"}));
    EXPECT_EQ(story.pageUid, 42);
    EXPECT_EQ(story.scene, "mid-dialogue");
    EXPECT_EQ(story.stage, (std::map<std::string, int32_t>{{"Ann", 7}}));
    EXPECT_EQ(story.Variable("score"), "5");
    EXPECT_EQ(story.Variable("extra"), "");
    ASSERT_NE(story.log.FindPage(42), nullptr);
    EXPECT_EQ(story.log.FindPage(42)->size(), 1u);
    EXPECT_EQ(story.log.FindPage(43), nullptr);
    // The dialogue is shown again and waits for the reader; what follows it runs after.
    EXPECT_EQ(g_log, (std::vector<std::string>{"l:say=0", "s:say"}));
    g_log.clear();
    // The first update leaves "say" waiting. Continue marks it done, but the runner notices only
    // in the next update, which logs "u:say" once more and then runs "after".
    story.runner.Update(0.016f);
    story.runner.Continue(false);
    story.runner.Update(0.016f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"u:say", "c:say", "u:say", "x:after"}));
}

TEST_F(GameState, AHostileCameraInASaveIsRestoredOnlyAsFarAsItIsSound)
{
    PlayedStory story;
    hcContainer camera(nullptr, "camera");
    story.camera = &camera;
    story.EnterPage(42);
    hcXML state;
    // Composing from a real camera yields a document with a Camera element, which is then altered
    // in place.
    ASSERT_TRUE(tesGameStateDocument::Compose(story, 1, "", tesTimestamp(), state));
    // What a hand-made save may hold: numbers that are not finite, a modifier that would delete the
    // application's camera, one that has no business there, and one the camera actions really make.
    ASSERT_TRUE(state.EnterChild("Camera"));
    state.SetString("pan", "nan,inf");
    state.SetString("zoom", "inf");
    state.SetString("rotation", "-nan");
    for (const char* tag : {"destroy", "resize", "point-point"}) {
        ASSERT_TRUE(state.AddChild(tag));
        state.SetString("time", "1");
        state.Leave();
    }
    // Returns to the root element, where the restore is to begin.
    state.Leave();

    // Unusable camera values do not make the whole restore fail: they are dropped and the rest is
    // applied.
    ASSERT_TRUE(tesGameStateDocument::Restore(story, state));
    EXPECT_EQ(camera.GetPosition().x, 0.0f);
    EXPECT_EQ(camera.GetPosition().y, 0.0f);
    EXPECT_EQ(camera.GetScale(), 1.0f);
    EXPECT_EQ(camera.GetRotation(), 0.0f);
    std::vector<std::string> kept;
    for (hcObjectModifier* modifier : camera.GetModifiers()) kept.push_back(modifier->GetTypeName());
    EXPECT_EQ(kept, (std::vector<std::string>{"point-point"}));
}
