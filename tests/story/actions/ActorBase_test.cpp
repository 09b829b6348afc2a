// The base of the actions about one actor: its "actor" attribute and the "Actor" row that picks a cast id.
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "story/actions/tesActActorBase.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records each reported pick and does nothing else, so a test can tell the report of a pick apart
// from a change of the action's own actor.
class Picker : public tesActActorBase
{
public:
    void OnActorChanged(const std::string& actor) override { changes.push_back(actor); }
    std::vector<std::string> changes;
};

class ActorBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hcObjectTagRegistry::RegisterBuiltInTags();
        ObjectTypeRegistration();
        story = std::make_unique<tesStoryManager>();
    }
    void TearDown() override
    {
        // The stage is cleared while the story still exists, because the cast manager is reached
        // through it. The project manager goes last.
        story->GetCastManager().ClearStage(true);
        story.reset();
        tesProjectManager::Destroy();
    }
    void LoadCast(const std::string& members)
    {
        hcXML cast;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(cast.Parse("<Cast>" + members + "</Cast>"));
        story->GetCastManager().Load(&cast);
    }
    // The choices of the "Actor" row and the hint that follows it, if any.
    static std::vector<std::string> Choices(const hcPropertySet& set, std::string* hint)
    {
        std::vector<std::string> choices;
        for (uint32_t i = 0; i < set.GetCount(); ++i) {
            hcProperty* row = set.GetAt(i);
            if (auto* list = dynamic_cast<hcPropStringEnum*>(row); list != nullptr && row->GetName() == "Actor")
                choices = list->GetChoices();
            // The hint is written only when a message row is found, so a caller's empty string
            // that stays empty means there was no hint.
            if (auto* message = dynamic_cast<tesPropMessage*>(row); message != nullptr) *hint = message->GetText();
        }
        return choices;
    }
    std::unique_ptr<tesStoryManager> story;
};

TEST_F(ActorBaseTest, ReadsAndWritesTheActorAlsoWhenEmpty)
{
    Picker picker;
    hcXML xml;
    ASSERT_TRUE(xml.Parse(R"(<Action actor="Alice"/>)"));
    ASSERT_TRUE(picker.LoadActor(&xml));
    EXPECT_EQ(picker.GetActor(), "Alice");

    // The same picker is loaded again, so the empty result shows that a missing attribute replaces
    // "Alice" instead of keeping it.
    ASSERT_TRUE(xml.Parse("<Action/>"));
    ASSERT_TRUE(picker.LoadActor(&xml));
    EXPECT_EQ(picker.GetActor(), "");
    hcXML out;
    ASSERT_TRUE(out.Parse("<Action/>"));
    ASSERT_TRUE(picker.SaveActor(&out));
    EXPECT_TRUE(out.HasAttribute("actor"));
    EXPECT_EQ(out.GetString("actor", "<none>"), "");

    // A document into which nothing was parsed is refused in the same way as a null pointer.
    hcXML empty;
    EXPECT_FALSE(picker.LoadActor(&empty));
    EXPECT_FALSE(picker.LoadActor(nullptr));
    EXPECT_FALSE(picker.SaveActor(nullptr));
}

TEST_F(ActorBaseTest, EnteringOffersOnlyMembersWithAnAppearanceOffStageAndTheCurrentActor)
{
    // Bob has no group and so no appearance. Alice, Cleo and Dan each have one, and Cleo and Dan
    // then go on stage, which leaves Alice as the one member free to enter.
    LoadCast(R"(<Member id="Bob" name="Bob"/><Member id="Alice" name="Alice"><Group name="a"/></Member>)"
             R"(<Member id="Cleo" name="Cleo"><Group name="c"/></Member><Member id="Dan" name="Dan"><Group/></Member>)");
    tesCastManager& cast = story->GetCastManager();
    cast.SetActorOnStage("Cleo", cast.GetActor("Cleo"));
    cast.SetActorOnStage("Dan", cast.GetActor("Dan"));

    struct Case
    {
        std::string current;
        bool forEntering;
        std::vector<std::string> choices;
    };
    // Dan is on stage, yet stays in the list when he is the action's current actor. Without the
    // entering filter all four are offered, sorted by name although Bob was loaded first.
    const Case cases[] = {
        {"", true, {"Alice"}},
        {"Dan", true, {"Alice", "Dan"}},
        {"", false, {"Alice", "Bob", "Cleo", "Dan"}},
    };
    for (const Case& c : cases) {
        Picker picker;
        picker.SetActor(c.current);
        hcPropertySet set;
        picker.AddActorProperty(&set, c.forEntering);
        std::string hint;
        EXPECT_EQ(Choices(set, &hint), c.choices) << c.current << " " << c.forEntering;
        EXPECT_EQ(hint, "");
        // The row is read-only in each case, but SetFromString still reaches it, as the next test
        // relies on.
        EXPECT_TRUE(set.GetAt(0)->IsReadOnly());
    }
}

TEST_F(ActorBaseTest, WithoutChoicesAHintFollowsAndAPickReachesTheAction)
{
    // Bob has no appearance, so the entering list is empty and the set holds two rows: the empty
    // choice and the hint.
    LoadCast(R"(<Member id="Bob" name="Bob"/>)");
    Picker picker;
    hcPropertySet set;
    picker.AddActorProperty(&set, true);
    std::string hint;
    EXPECT_TRUE(Choices(set, &hint).empty());
    EXPECT_EQ(hint, "There are no actors available");
    ASSERT_EQ(set.GetCount(), 2u);

    hcPropertySet renaming;
    picker.AddActorProperty(&renaming, false);
    hcProperty* row = renaming.GetAt(0);
    // The same string is set twice. While the set is suppressed no callback comes; afterwards
    // exactly one does, even though the row was handed "Bob" before.
    renaming.SetNotifySuppressed(true);
    row->SetFromString("Bob");
    EXPECT_TRUE(picker.changes.empty()) << "suppressed";
    renaming.SetNotifySuppressed(false);
    row->SetFromString("Bob");
    EXPECT_EQ(picker.changes, std::vector<std::string>{"Bob"});
    EXPECT_EQ(picker.GetActor(), "") << "the action decides what a pick changes";
}

} // namespace
