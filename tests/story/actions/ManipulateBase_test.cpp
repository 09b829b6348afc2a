// The base of the actions on a named object of the current scene: finding the target, its markup, and the
// "Object" row that moves the preview from the old target to the new one.
#include "ActionFixtures.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "story/actions/tesActManipulate.h"
#include "story/actions/tesActTransform.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the calls of every Pointer in order. SetUp empties it, and a test may empty it again to
// drop the calls made by its preparation.
std::vector<std::string> g_events;

// Records the preview and capture calls it receives, naming the object involved.
class Pointer : public tesActManipulate
{
public:
    Pointer() : tesActManipulate(0) {}
    void Execute() override { SetDone(); }
    void CaptureFromTarget(tesObject* target) override
    {
        // The target is null when no object has the chosen name, which is recorded as "none".
        g_events.push_back("capture " + (target != nullptr ? target->GetName() : std::string("none")));
    }
    bool ApplyInstantly(bool full) override
    {
        g_events.push_back(std::string("apply ") + (full ? "full " : "") + m_target);
        return true;
    }
    // Uses the name held at the moment of the call, so the log shows whether the undo came before
    // or after the target was changed.
    void UndoPreview() override { g_events.push_back("undo " + m_target); }
    std::string GetTypeName() const override { return "pointer"; }
    std::string GetDescription() const override { return "Pointer"; }
    std::string GetDisplayName() const override { return "Pointer"; }
};

// Builds a real scene with the groups box and ball, so that targets are looked up by name as in a
// story.
class ManipulateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_events.clear();
        // Registration comes first, because the scene below is made from Layer and Group elements.
        hcObjectTagRegistry::RegisterBuiltInTags();
        ObjectTypeRegistration();
        story = std::make_unique<tesStoryManager>();
        root.SetSizeXY(800, 600);
        hcXML xml;
        ASSERT_TRUE(xml.ParseBody("Story", R"(<Chapter name="C"><Page name="P" uid="10"><Scene><Layer name="L" uid="1">)"
                                           R"(<Group name="box" uid="2"/><Group name="ball" uid="3"/></Layer></Scene>)"
                                           R"(</Page></Chapter>)"));
        story->Read(&xml);
        // BuildCurrentScene works on the selected page, so the page has to be chosen before it.
        story->SelectPage(story->GetChapter(0)->GetPage(0), nullptr);
        ASSERT_TRUE(story->BuildCurrentScene(&root));
    }
    void TearDown() override
    {
        // The story goes first, while root, into which its scene was built, still exists.
        story.reset();
        tesProjectManager::Destroy();
    }

    std::unique_ptr<tesStoryManager> story;
    hcContainer root{nullptr, "root"};
};

} // namespace

TEST_F(ManipulateTest, TheTargetIsFoundByNameInTheCurrentScene)
{
    Pointer action;
    EXPECT_EQ(action.FindTarget(), nullptr);
    action.SetTarget("box");
    ASSERT_NE(action.FindTarget(), nullptr);
    EXPECT_EQ(action.FindTarget()->GetName(), "box");
    EXPECT_NE(action.FindTarget()->GetEngineObject(), nullptr);
    action.SetTarget("nothing");
    EXPECT_EQ(action.FindTarget(), nullptr);
    // Choosing a target captures from it once, even when it is not found. FindTarget records
    // nothing, however often it is called.
    EXPECT_EQ(g_events, (std::vector<std::string>{"capture box", "capture none"}));

    // With no page selected there is no scene to search, so even a name that was found before
    // gives null.
    story->SelectPage(nullptr, nullptr);
    action.SetTarget("box");
    EXPECT_EQ(action.FindTarget(), nullptr) << "no current scene";
}

TEST_F(ManipulateTest, MarkupWritesTheObjectAlwaysAndLeavesWaitingToTheKinds)
{
    Pointer action;
    hcXML in;
    ASSERT_TRUE(in.Parse(R"(<Action object="ball" wait="true" time="3"/>)"));
    ASSERT_TRUE(action.Load(&in));
    EXPECT_EQ(action.GetTarget(), "ball");
    // The markup says 3, but the base class does not read wait or time, and the line below shows
    // that it does not write them either.
    EXPECT_EQ(action.GetTime(), 0.0f);
    EXPECT_EQ(WriteAction(action), R"(<Action type="pointer" object="ball" />)");
    Pointer empty;
    // The object attribute is written even when no target was set.
    EXPECT_EQ(WriteAction(empty), R"(<Action type="pointer" object="" />)");
    EXPECT_FALSE(action.Load(nullptr));
    EXPECT_FALSE(action.Save(nullptr));
}

TEST_F(ManipulateTest, TheObjectRowMovesThePreviewToTheNewTarget)
{
    struct Changes : hcObserver<tesActionNotifier>
    {
        void OnActionChanged(tesAction* action) override { changed.push_back(action); }
        std::vector<tesAction*> changed;
    } changes;
    // The notifier is global and changes is a local, so it must be removed before the test ends.
    tesActionNotifier::Get()->AddObserver(&changes);

    Pointer action;
    action.SetTarget("box");
    // Drops the "capture box" caused by SetTarget, leaving just what the row does.
    g_events.clear();
    hcPropertySet set;
    action.AddObjectProperty(&set, "Group");
    ASSERT_EQ(set.GetCount(), 1u);
    EXPECT_EQ(set.GetAt(0)->GetName(), "Object");
    set.GetAt(0)->SetFromString("ball");
    EXPECT_EQ(action.GetTarget(), "ball");
    // The order matters: the undo needs the old name to restore box, and the new target's values
    // are captured before the preview is applied with them.
    EXPECT_EQ(g_events, (std::vector<std::string>{"undo box", "capture ball", "apply full ball"}));
    EXPECT_EQ(changes.changed, std::vector<tesAction*>{&action});

    // A null set is accepted; getting past this call is the whole check.
    action.AddObjectProperty(nullptr, "");
    tesActionNotifier::Get()->RemoveObserver(&changes);
}

TEST(TransformBase, KeepsItsKindAndNeverFollowsWithoutAnEditor)
{
    struct Mover : tesActTransform
    {
        Mover() : tesActTransform(Move | Resize) {}
        void Execute() override { SetDone(); }
        std::string GetTypeName() const override { return "mover"; }
        std::string GetDescription() const override { return "Mover"; }
        std::string GetDisplayName() const override { return "Mover"; }
    } mover;
    // The kind is a set of flags, and Move together with Resize makes 9.
    EXPECT_EQ(mover.GetKind(), 9);
    EXPECT_EQ(mover.GetWaitKind(), 0);
    EXPECT_FALSE(mover.CanWait());
    // No editor is set up here, so the request to follow is ignored.
    mover.FollowManipulator(true);
    EXPECT_FALSE(mover.IsFollowing());
}
