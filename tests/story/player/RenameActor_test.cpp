// The rename-actor action in play: the dialogue that follows names the actor by the new name, a saved game
// keeps it, and stopping play gives the old one back.
#include "engine/core/hcXML.h"
#include "engine/text/hcTextBase.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesMemoryGameStateProvider.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/player/tesStoryPlayer.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The story plays itself in one page: the two renames come before the line, so the name shown with
// "Hello" depends on the first rename having run. The second names an actor outside the cast, and
// Bob is there to show that no other member changes. The two text objects make the spoken line and
// the speaker's name readable from a test.
const char* const kRenameProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story>
<Chapter name="C"><Page name="Start" uid="10"><Scene><Layer name="L" uid="1">
<SystemText name="box"><Traits><ShowDialogue/></Traits></SystemText>
<SystemText name="who"><Traits><ShowName actor-color="false"/></Traits></SystemText>
</Layer></Scene>
<Action type="actor-rename" actor="ann" name="Annie"/><Action type="actor-rename" actor="nobody" name="X"/>
<Action type="say" who="ann" phrase="Hello"/>
</Page></Chapter>
<Cast><Member id="ann" name="Ann"/><Member id="bob" name="Bob"/></Cast>
</Story></Project>)";

struct RenameActorTest : playtest::ProjectPlay
{
    void SetUp() override { Open(kRenameProject); }

    tesStoryManager& Story() { return app->GetStoryManager(); }
    tesStoryPlayer* Player() { return Story().GetStoryPlayer(); }
    // The id must belong to the cast, since the found member is dereferenced unchecked; a lookup
    // expected to fail goes to FindMember directly.
    std::string Name(const std::string& id) { return Story().GetCastManager().FindMember(id)->m_name; }
    std::string Text(const std::string& object)
    {
        tesObject* wrapper = Story().GetCurrentScene()->FindObject(object);
        auto* text = wrapper != nullptr ? dynamic_cast<hcTextBase*>(wrapper->GetEngineObject()) : nullptr;
        return text != nullptr ? text->GetText() : "<none>";
    }
};

} // namespace

TEST_F(RenameActorTest, DialogueShowsTheNewNameAndStoppingPlayGivesTheOldOneBack)
{
    LogCapture log;
    ASSERT_TRUE(app->PlayFromStart());
    for (int i = 0; i < 3; ++i) app->Update(1.0f / 60);
    ASSERT_TRUE(Player()->IsPlaying());
    EXPECT_EQ(Name("ann"), "Annie");
    EXPECT_EQ(Name("bob"), "Bob");
    EXPECT_EQ(Text("who"), "Annie");
    EXPECT_EQ(Text("box"), "Hello");
    // An actor the cast does not have is passed over without a word.
    EXPECT_EQ(log.Count("Action failed"), 0);

    // Stopped here rather than left to TearDown, which also stops play, so that the restored name
    // can still be read.
    Player()->Stop();
    EXPECT_EQ(Name("ann"), "Ann");
}

TEST_F(RenameActorTest, ASavedGameKeepsTheNamesGivenDuringPlay)
{
    ASSERT_TRUE(app->PlayFromStart());
    for (int i = 0; i < 3; ++i) app->Update(1.0f / 60);
    ASSERT_EQ(Name("ann"), "Annie");
    tesStoryGameState access(&Story());
    tesMemoryGameStateProvider provider(&access);
    ASSERT_TRUE(provider.SaveState(1, ""));
    // A third name makes the load prove itself: were the name still "Annie", the check would pass
    // even if LoadState changed nothing.
    Story().GetCastManager().RenameMember("ann", "Later");
    ASSERT_TRUE(provider.LoadState(1));
    EXPECT_EQ(Name("ann"), "Annie");
    EXPECT_EQ(Name("bob"), "Bob");

    // Only the renamed member is written, inside the actors' element; a member the cast lost is passed over.
    const tesGameStateInfo* info = provider.GetStateInfo(1);
    ASSERT_NE(info, nullptr);
    hcXML state(*info->GetState());
    ASSERT_TRUE(state.EnterChild("ActorObjects"));
    EXPECT_EQ(state.CountChildren("Name"), 1);
    EXPECT_EQ(state.CountChildren(""), 1);
    hcXML names;
    ASSERT_TRUE(names.Parse(R"(<ActorObjects><Name id="gone" name="G"/><Name id="bob" name="Robert"/></ActorObjects>)"));
    // The unknown id comes first, so Bob's new name also shows that reading goes on after an entry
    // is passed over.
    access.LoadCastNames(names);
    EXPECT_EQ(Name("bob"), "Robert");
    EXPECT_EQ(Story().GetCastManager().FindMember("gone"), nullptr);
    // Ann's current name came from a loaded state, yet stopping must still bring back the
    // project's own name.
    Player()->Stop();
    EXPECT_EQ(Name("ann"), "Ann");
}
