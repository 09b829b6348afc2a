// Story-agent traits: recording their object in the current scene's agent list, the actor-colour flag in markup
// and on the property page, and their place in the trait catalogue.
#include "ObjectsTestSupport.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/tesTraitStoryAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// The scene's record: one role per object, as the story model keeps it.
struct FakeAgents : tesAgentList
{
    // Registering an object again overwrites its role, so the last agent to register decides it.
    void RegisterAgent(hcObject* object, int role) override { roles[object] = role; }
    void UnregisterAgent(hcObject* object) override
    {
        roles.erase(object);
        // Counts every call, even for an object not in the map, so a test can tell whether this
        // list was reached at all.
        ++erased;
    }
    std::map<hcObject*, int> roles;
    int erased = 0;
};

struct AgentTraits : ::testing::Test
{
    AgentTraits()
    {
        RegisterStoryTraits();
        // The provider reads the member each time it is asked, so a test changes scene just by
        // assigning current.
        SetAgentListProvider([this] { return current; });
    }
    // The provider holds a pointer to this fixture, so it has to be taken away before the fixture
    // is destroyed.
    ~AgentTraits() override { SetAgentListProvider(nullptr); }
    FakeAgents scene;
    tesAgentList* current = &scene;
};

} // namespace

TEST_F(AgentTraits, MarkupAttachesRecordsTheRoleAndKeepsTheActorColourFlag)
{
    auto text = objectstest::LoadObject("<Group name=\"speaker\"><Traits><ShowName actor-color=\"false\"/></Traits></Group>");
    ASSERT_NE(text, nullptr);
    // The dynamic cast gives null for a trait of another type, so the next check covers both its
    // presence and its type.
    auto* name = dynamic_cast<tesTraitNameAgent*>(text->FindModifier("ShowName"));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->UsesActorColor());
    EXPECT_EQ(scene.roles[text.get()], tesTraitStoryAgent::RoleName);

    const std::string saved = objectstest::SaveObject(*text);
    EXPECT_NE(saved.find("<ShowName actor-color=\"false\""), std::string::npos) << saved;
    name->SetActorColor(true);
    // True is the default and is left out of the markup; only false is written.
    EXPECT_EQ(objectstest::SaveObject(*text).find("actor-color"), std::string::npos);

    text.reset(); // deleting the object detaches its traits
    EXPECT_TRUE(scene.roles.empty());
}

TEST_F(AgentTraits, ReplacingDetachesTheOldAgentAndTheLastAttachedRoleWins)
{
    hcContainer object(nullptr, "line");
    object.AddModifier(CreateDialogueAgent(), false, true);
    EXPECT_EQ(scene.roles[&object], tesTraitStoryAgent::RoleDialogue);
    // Passing true replaces the agent of the same kind. The old one has to leave before the new
    // one registers, because both use the same object as key and a later erase would remove the
    // new entry.
    object.AddModifier(CreateDialogueAgent(), true, true);
    EXPECT_EQ(scene.erased, 1);
    EXPECT_EQ(scene.roles[&object], tesTraitStoryAgent::RoleDialogue);
    // A trait of another kind stays beside the first, but the list has one entry per object, so
    // the name role takes its place.
    object.AddModifier(CreateNameAgent(), false, true);
    EXPECT_EQ(scene.roles.size(), 1u);
    EXPECT_EQ(scene.roles[&object], tesTraitStoryAgent::RoleName);
    EXPECT_TRUE(object.RemoveModifier("ShowName"));
    EXPECT_TRUE(object.RemoveModifier("ShowDialogue"));
    EXPECT_TRUE(scene.roles.empty());
}

TEST_F(AgentTraits, AnAgentLeavesTheListItJoinedEvenAfterAnotherBecameCurrentOrItWasDestroyed)
{
    hcContainer object(nullptr, "line");
    object.AddModifier(CreateDialogueAgent(), false, true);
    // Declared after the object and so destroyed before it, while the object's ShowName agent is
    // still recorded here. The object's own end therefore also meets a list that is gone.
    FakeAgents other;
    current = &other;
    // The agent has to leave the list it joined, not the one current now. Asking the provider
    // again would erase from the wrong list and leave a stale entry in the first.
    EXPECT_TRUE(object.RemoveModifier("ShowDialogue"));
    EXPECT_TRUE(scene.roles.empty());
    EXPECT_EQ(other.erased, 0);

    // Joining another list leaves the first one.
    current = &scene;
    object.AddModifier(CreateNameAgent(), false, true);
    current = &other;
    // Registering again while another list is current moves the entry: it disappears from the
    // first list and appears in the second.
    static_cast<tesTraitStoryAgent*>(object.FindModifier("ShowName"))->RegisterWithScene();
    EXPECT_TRUE(scene.roles.empty());
    EXPECT_EQ(other.roles[&object], tesTraitStoryAgent::RoleName);

    // A list that is gone is not reached when the object goes later.
    auto gone = std::make_unique<FakeAgents>();
    current = gone.get();
    hcContainer late(nullptr, "late");
    late.AddModifier(CreateDialogueAgent(), false, true);
    // The agent joined this list and now outlives it. Calling the list through a kept plain
    // pointer would be undefined behaviour, so the agent has to know that it is gone.
    gone.reset();
    current = &scene;
    const int erased = scene.erased;
    EXPECT_TRUE(late.RemoveModifier("ShowDialogue"));
    // An unchanged count shows that the agent did not turn to the current scene instead.
    EXPECT_EQ(scene.erased, erased);
}

TEST_F(AgentTraits, WithoutACurrentSceneTheTargetIsStillSetAndCleared)
{
    current = nullptr;
    hcContainer object(nullptr, "line");
    auto* trait = static_cast<tesTraitStoryAgent*>(CreateDialogueAgent());
    object.AddModifier(trait, false, true);
    EXPECT_EQ(trait->GetTarget(), &object);
    EXPECT_FALSE(trait->Update(1.0f, &object)); // never finishes
    // Detaching gives the trait back without deleting it, so its target can still be read and the
    // test has to delete it.
    object.DetachModifier(trait);
    EXPECT_EQ(trait->GetTarget(), nullptr);
    EXPECT_TRUE(scene.roles.empty());
    delete trait;
}

TEST_F(AgentTraits, NewAgentsUseTheActorColourAndOfferOneRow)
{
    for (auto create : {&CreateDialogueAgent, &CreateNameAgent}) {
        std::unique_ptr<tesTraitActorAgent> trait(static_cast<tesTraitActorAgent*>(create()));
        EXPECT_TRUE(trait->UsesActorColor());
        EXPECT_FALSE(trait->CanAttachTo(nullptr));
        hcContainer object(nullptr, "");
        EXPECT_TRUE(trait->CanAttachTo(&object));
        hcPropertySet set;
        trait->FillPropertySet(&set);
        ASSERT_NE(objectstest::Row(set, "Show actor color"), nullptr);
        // The row writes straight to the trait, so the flag has changed by the next line.
        objectstest::Row(set, "Show actor color")->SetBool(false);
        EXPECT_FALSE(trait->UsesActorColor());
        // These calls check only that a null argument is tolerated; nothing is expected of the
        // result.
        trait->FillPropertySet(nullptr);
        trait->Load(nullptr);
        trait->Save(nullptr, 0);
    }
}

TEST_F(AgentTraits, BothTraitsAreInTheStoryCategoryForEveryObject)
{
    std::vector<std::string> ids;
    ASSERT_TRUE(GetTraitsInCategory("Story", ids, hcObjectKindTest()));
    // Searching for the ids, and not comparing the whole list, lets the category hold other traits
    // as well.
    EXPECT_NE(std::find(ids.begin(), ids.end(), "ShowDialogue"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "ShowName"), ids.end());
    EXPECT_EQ(GetTraitDisplayName("ShowDialogue"), "Show dialogue/paragraph");
    EXPECT_EQ(GetTraitDisplayName("ShowName"), "Show paragraph name");
}

TEST_F(AgentTraits, PortraitRegistersAsRoleThreeHidesDuringPlayAndKeepsItsActor)
{
    auto set = objectstest::LoadObject(R"(<Set name="face"><Traits><Portrait/></Traits></Set>)");
    ASSERT_NE(set, nullptr);
    auto* portrait = dynamic_cast<tesTraitPortraitAgent*>(set->FindModifier("Portrait"));
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetActor(), "");
    EXPECT_EQ(scene.roles[set.get()], tesTraitStoryAgent::RolePortrait);
    EXPECT_TRUE(set->IsVisible()) << "editing leaves the visibility alone";
    const std::string saved = objectstest::SaveObject(*set);
    // The actor is written even when empty, unlike the actor-colour flag, which is left out at its
    // default.
    EXPECT_NE(saved.find(R"(<Portrait actor="" />)"), std::string::npos) << saved;

    // Only objects with states take it.
    hcContainer group(nullptr, "g");
    EXPECT_FALSE(portrait->CanAttachTo(&group));
    EXPECT_TRUE(portrait->CanAttachTo(set.get()));

    SetStoryPlaying(true);
    auto played = objectstest::LoadObject(R"(<Set name="face2"><Traits><Portrait actor="ann"/></Traits></Set>)");
    // Play is switched off before any check, so a failed assertion cannot leave it on for later
    // tests. The object stays hidden afterwards, so its visibility was settled while loading.
    SetStoryPlaying(false);
    ASSERT_NE(played, nullptr);
    EXPECT_FALSE(played->IsVisible());
    EXPECT_EQ(static_cast<tesTraitPortraitAgent*>(played->FindModifier("Portrait"))->GetActor(), "ann");

    // With no current scene the object is kept but nothing is recorded.
    current = nullptr;
    auto unrecorded = objectstest::LoadObject(R"(<Set name="face3"><Traits><Portrait/></Traits></Set>)");
    ASSERT_NE(unrecorded, nullptr);
    // Looks the object up with count because the map's index operator would add the very entry
    // whose absence is being checked.
    EXPECT_EQ(scene.roles.count(unrecorded.get()), 0u);
}
