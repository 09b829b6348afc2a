// A game saved while the story player runs and loaded after play moved on: the page, the game memory, the
// story log and the runner's place come back, and the dialogue that waited is shown again.
#include "RunnerDoubles.h"

#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/ASVariant.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameStateManager.h"
#include "story/model/tesMemoryGameStateProvider.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryLog.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// On page 10 the first update runs "a" and stops at "say". "hold" waits at the end, so the page is
// still running after the reader has continued past "say".
const char* const kStory = R"(<Chapter name="C">
<Page name="One" uid="10"><Action type="double" name="a" wait="0"/><Action type="double" name="say" wait="2"/>
<Action type="double" name="after" wait="0"/><Action type="double" name="hold" wait="2"/></Page>
<Page name="Two" uid="11"><Action type="double" name="other" wait="2"/></Page>
</Chapter>)";

class StoryGameState : public ::testing::Test
{
protected:
    // The objects build on each other: the provider reads the story through access, and access
    // works on the story manager. The manager takes over the provider, while the fixture owns the
    // other two.
    void SetUp() override
    {
        RegisterDouble();
        g_log.clear();
        story = std::make_unique<tesStoryManager>();
        hcXML xml;
        ASSERT_TRUE(xml.ParseBody("Story", kStory));
        story->Read(&xml);
        access = std::make_unique<tesStoryGameState>(story.get());
        manager.SetStoryManager(story.get());
        manager.SetProvider(new tesMemoryGameStateProvider(access.get()));
    }
    // The provider goes first, while the access object it was given still exists. The two
    // singletons are destroyed last, so that variables and input state do not carry over into the
    // next test.
    void TearDown() override
    {
        manager.SetProvider(nullptr);
        story.reset();
        tesProjectManager::Destroy();
        hcInputManager::Destroy();
    }

    tesStoryPlayer* Player() { return story->GetStoryPlayer(); }
    tesPage* Page(uint32_t index) { return story->GetChapter(0)->GetPage(index); }
    // Game memory belongs to the project manager singleton and not to the story, so this reaches
    // the same variables that a load restores.
    static ASVariant* Variable(const std::string& name)
    {
        return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, true);
    }

    std::unique_ptr<tesStoryManager> story;
    std::unique_ptr<tesStoryGameState> access;
    tesGameStateManager manager;
};

} // namespace

TEST_F(StoryGameState, ALoadedGameResumesThePlayersPlace)
{
    EXPECT_FALSE(manager.Save(3, "")) << "nothing plays";
    Player()->PlayFromPage(Page(0));
    Player()->Update(1.0f / 60);
    Variable("score")->SetString("5");
    Player()->GetStoryLog().AddParagraph(10, "Ann", "Hello");
    ASSERT_TRUE(manager.Save(3, ""));

    // Moves everything the save covers: page, runner, variable and log. Each check after the load
    // would fail if its part were left untouched.
    Player()->ChangePage(Page(1), true);
    Player()->Update(1.0f / 60);
    Variable("score")->SetString("9");
    Player()->GetStoryLog().AddParagraph(11, "Bob", "Bye");
    ASSERT_EQ(Player()->GetCurrentPage(), Page(1));

    g_log.clear();
    ASSERT_TRUE(manager.Load(3));
    EXPECT_EQ(Player()->GetCurrentPage(), Page(0));
    EXPECT_EQ(Variable("score")->GetText(), "5");
    ASSERT_NE(Player()->GetStoryLog().FindPage(10), nullptr);
    EXPECT_EQ(Player()->GetStoryLog().FindPage(11), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"l:say=0", "s:say"}));

    g_log.clear();
    // "say" only waits in this update. The space key then makes the player continue it, and the
    // next update passes "say", runs "after" without stopping and holds at "hold".
    Player()->Update(1.0f / 60);
    hcInputManager::Get()->DispatchEvent(hcInputManager::kKeyDown, tesStoryPlayer::kKeySpace, 0);
    Player()->Update(1.0f / 60);
    EXPECT_EQ(g_log, (std::vector<std::string>{"u:say", "c:say", "u:say", "x:after", "x:hold"}));

    // A saved place that is not a page of this story is refused.
    for (int32_t uid : {1, 3, 99}) EXPECT_FALSE(access->HasPage(uid)) << uid;
    EXPECT_TRUE(access->HasPage(11));
    Player()->Stop();
    EXPECT_FALSE(manager.Load(3)) << "nothing plays";
}

TEST_F(StoryGameState, AGameSavedOnAPageWithAUidBeyondTheSignedRangeLoadsBack)
{
    // Uids are unsigned: the saved game, the story log and the runner carry this one as a negative number.
    constexpr uint32_t kHigh = 3000000000u;
    hcXML xml;
    ASSERT_TRUE(xml.ParseBody("Story", R"(<Chapter name="C"><Page name="One" uid="10"><Action type="double" name="a" wait="2"/></Page>
<Page name="High" uid="3000000000"><Action type="double" name="say" wait="2"/></Page></Chapter>)"));
    // Reads a second story over the one from SetUp; the check below makes sure that index 1 is now
    // the page with the high uid.
    story->Read(&xml);
    ASSERT_EQ(Page(1)->GetUID(), kHigh);
    Player()->PlayFromPage(Page(1));
    Player()->Update(1.0f / 60);
    Player()->GetStoryLog().AddParagraph(kHigh, "Ann", "High up");
    ASSERT_TRUE(manager.Save(4, ""));

    Player()->ChangePage(Page(0), true);
    Player()->Update(1.0f / 60);
    ASSERT_TRUE(manager.Load(4));
    EXPECT_EQ(Player()->GetCurrentPage(), Page(1));
    ASSERT_NE(Player()->GetStoryLog().FindPage(kHigh), nullptr);
    EXPECT_EQ(Player()->GetStoryLog().FindPage(kHigh)->size(), 1u);
    // HasPage takes a signed uid, so the unsigned one is converted first.
    EXPECT_TRUE(access->HasPage(tesPageUID::ToReference(kHigh)));
}
