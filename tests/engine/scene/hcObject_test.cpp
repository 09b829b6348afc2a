// The scene-object base in memory: tree, modifiers and their update order, sizes, scale, hit tests, sockets.
#include "SceneTestSupport.h"
#include "engine/scene/hcContainer.h"

#include <gtest/gtest.h>

#include <cmath>

using scenetest::Events;
using scenetest::ProbeModifier;

namespace {

// Records its resizes, deletions and updates into the shared event list.
class Probe : public hcContainer
{
public:
    explicit Probe(std::string name) : hcContainer(nullptr, name) {}
    // This body runs before the base destructors, so the name is still there to be logged.
    ~Probe() override { Events().push_back("delete-object:" + GetName()); }
    void Update(float seconds) override
    {
        // Logged ahead of the base call, so the object's entry comes before those of its own
        // modifiers.
        Events().push_back("update-object:" + GetName());
        hcObject::Update(seconds);
    }
    void OnResize(const Vector2& size) override
    {
        // The casts cut fractions for the log only: a width of 50.25 is recorded as 50.
        Events().push_back("resize:" + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    }
};

// Queues its target on the parent after the given number of updates.
class QueueRemovalModifier : public hcObjectModifier
{
public:
    // Queues on the very first call, and only if the target has a parent. The target is still
    // being updated here, so it must not be deleted directly; the parent empties its queue once
    // its child loop is over.
    bool Update(float, hcObject* target) override
    {
        if (target->GetParent() != nullptr) target->GetParent()->QueueRemoval(target);
        return true;
    }
    std::string GetTypeName() const override { return "destroy-now"; }
    std::string GetDisplayName() const override { return "Destroy now"; }
};

class ObjectTest : public ::testing::Test
{
protected:
    // The event list is shared by all tests, and objects still log deletions when a test's locals
    // go out of scope, so each test starts by emptying it.
    void SetUp() override { Events().clear(); }
};

} // namespace

// The child finishes completely, its object and then its modifier, before the root's modifiers run
// in the order they were added. "once" is detached and deleted during that walk, and "next" must
// still get its update in the same frame, so removing an entry may not skip the one behind it.
TEST_F(ObjectTest, ChildrenAdvanceBeforeTheParentsModifiersAndFinishedModifiersLeaveInTheSameFrame)
{
    hcContainer root(nullptr, "root");
    auto* a = root.AddChild(new Probe("a"));
    a->AddModifier(new ProbeModifier("a-mod"), false, false);
    root.AddModifier(new ProbeModifier("once", 0), false, false);
    root.AddModifier(new ProbeModifier("next"), false, false);
    // Drops whatever the setup logged, so that the comparison covers the update alone.
    Events().clear();
    root.Update(0.1f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"update-object:a", "update:a-mod", "update:once", "detach:once",
                                                  "delete:once", "update:next"}));
    EXPECT_FALSE(root.HasModifier("once"));
    EXPECT_TRUE(root.HasModifier("next"));
}

// Both children queue themselves while the root is still walking its child list. Since b is
// updated after a has asked to go, the list stays intact during the loop; the deletions follow in
// queue order, and the root's own modifier then sees a tree without them.
TEST_F(ObjectTest, ChildrenQueuedDuringTheChildLoopAreDeletedBeforeTheParentsModifiersRun)
{
    hcContainer root(nullptr, "root");
    auto* a = root.AddChild(new Probe("a"));
    auto* b = root.AddChild(new Probe("b"));
    a->AddModifier(new QueueRemovalModifier, false, false);
    b->AddModifier(new QueueRemovalModifier, false, false);
    root.QueueRemoval(a); // queued twice: removed once
    root.AddModifier(new ProbeModifier("parent"), false, false);
    Events().clear();
    root.Update(0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"update-object:a", "update-object:b", "delete-object:a",
                                                  "delete-object:b", "update:parent"}));
    EXPECT_EQ(root.GetChildCount(), 0u);
}

TEST_F(ObjectTest, InvisibleChildrenKeepUpdating)
{
    hcContainer root(nullptr, "root");
    auto* a = root.AddChild(new Probe("a"));
    a->SetVisible(false);
    Events().clear();
    // Hiding an object does not pause it, and a step of zero seconds still reaches the child.
    root.Update(0);
    EXPECT_EQ(Events(), std::vector<std::string>{"update-object:a"});
}

TEST_F(ObjectTest, ModifierReplaceDetachesAndDeletesTheOldOneBeforeAttachingTheNew)
{
    hcContainer o(nullptr, "o");
    // The second argument selects how the modifier is told of its new owner: false logs "attach",
    // true logs "load-attach".
    o.AddModifier(new ProbeModifier("k"), false, true);
    o.AddModifier(new ProbeModifier("k"), true, true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"attach:k", "detach:k", "delete:k", "load-attach:k"}));
    EXPECT_EQ(o.GetModifiers().size(), 1u);
    // Removal goes by key and reports whether something was found, so the second call returns
    // false. Adding null afterwards leaves the list empty instead of storing a null entry.
    EXPECT_TRUE(o.RemoveModifier("k"));
    EXPECT_FALSE(o.RemoveModifier("k"));
    o.AddModifier(nullptr, false, true);
    EXPECT_TRUE(o.GetModifiers().empty());
}

TEST_F(ObjectTest, ClearModifiersWithoutDestroyOnlyForgetsThem)
{
    hcContainer o(nullptr, "o");
    auto* kept = new ProbeModifier("k");
    o.AddModifier(kept, false, false);
    Events().clear();
    // With false the modifiers are neither detached nor deleted. Ownership falls back to the
    // caller, which is why the test deletes the modifier itself.
    o.ClearModifiers(false);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(o.GetModifiers().empty());
    delete kept;
}

TEST_F(ObjectTest, TreeOperations)
{
    hcContainer root(nullptr, "root");
    auto* a = root.AddChild(new hcContainer(nullptr, "a"));
    // The flag puts the new child at the front, giving b, a. Inserting c at 1 then gives b, c, a,
    // and the index 99, past the end, simply appends d.
    auto* b = root.AddChild(new hcContainer(nullptr, "b"), true);
    auto* c = root.InsertChild(new hcContainer(nullptr, "c"), 1);
    auto* d = root.InsertChild(new hcContainer(nullptr, "d"), 99);
    ASSERT_EQ(root.GetChildCount(), 4u);
    EXPECT_EQ(root.GetChild(0), b);
    EXPECT_EQ(root.GetChild(1), c);
    EXPECT_EQ(root.GetChild(2), a);
    EXPECT_EQ(root.GetChild(3), d);
    EXPECT_EQ(root.GetChild(4), nullptr);
    EXPECT_EQ(root.FindChild("c"), c);
    EXPECT_EQ(root.FindChild("zz"), nullptr);
    EXPECT_EQ(a->GetParent(), &root);
    EXPECT_EQ(root.AddChild(nullptr), nullptr);

    hcContainer stranger(nullptr, "x");
    EXPECT_FALSE(root.RemoveChild(&stranger, false));
    // Passing false takes the child out without deleting it and clears its parent, so the caller
    // owns it from here on.
    EXPECT_TRUE(root.RemoveChild(d, false));
    EXPECT_EQ(d->GetParent(), nullptr);
    delete d;

    auto* e = new hcContainer(nullptr, "e");
    // The replacement takes over the old child's slot and parent. The old child is returned
    // without a parent and belongs to the caller.
    EXPECT_EQ(root.ReplaceChild(c, e), c);
    EXPECT_EQ(root.GetChild(1), e);
    EXPECT_EQ(e->GetParent(), &root);
    EXPECT_EQ(c->GetParent(), nullptr);
    // c has already left the tree, so there is no slot to fill: the result is null and the tree
    // stays as it was.
    EXPECT_EQ(root.ReplaceChild(c, e), nullptr);
    EXPECT_EQ(root.ReplaceChild(nullptr, e), nullptr);
    delete c;

    // A copy of the list, needed because the container's own list is emptied next. Unlike
    // RemoveChild, RemoveAllChildren(false) leaves the parent pointers set, and the children have
    // to be deleted by hand.
    auto children = root.GetChildren();
    root.RemoveAllChildren(false);
    EXPECT_EQ(root.GetChildCount(), 0u);
    for (hcObject* child : children) {
        EXPECT_EQ(child->GetParent(), &root);
        delete child;
    }
}

TEST_F(ObjectTest, SizesRoundUpAndScaleZeroIsKeptInvertible)
{
    hcContainer o(nullptr, "o");
    // Each side is rounded up by itself: 10.2 becomes 11, while 3.0 is already whole and stays 3.
    o.SetSizeXY(10.2f, 3.0f);
    EXPECT_EQ(o.GetSize(), Vector2(11, 3));
    // A scale of zero would make the world matrix singular, and hit tests need its inverse, so a
    // tiny positive value is stored instead.
    o.SetScale(0);
    EXPECT_FLOAT_EQ(o.GetScale(), 0.00000001f);
    // At a scale of 1e-8 these 1e7 units cover only 0.1 pixel, so the origin hits and the next
    // pixel does not.
    o.SetSizeXY(1e7f, 1e7f);
    EXPECT_TRUE(o.ContainsPoint(0, 0));
    EXPECT_FALSE(o.ContainsPoint(1, 1)); // 1 pixel is 1e8 object units, beyond the width
}

TEST_F(ObjectTest, BlendModeStates)
{
    hcContainer o(nullptr, "o");
    struct Case
    {
        // Mode 7 yields the same states as mode 0, yet GetBlendMode still returns the 7 that was
        // set.
        int mode, src, dst, op;
    } cases[] = {{1, 1, 3, 12}, {2, 5, 2, 26}, {0, 5, 6, 4}, {7, 5, 6, 4}};
    for (const Case& c : cases) {
        o.SetBlendMode(c.mode);
        EXPECT_EQ(o.GetBlendMode(), c.mode);
        EXPECT_EQ(o.GetSourceBlend(), c.src) << c.mode;
        EXPECT_EQ(o.GetDestinationBlend(), c.dst) << c.mode;
        EXPECT_EQ(o.GetColorOperation(), c.op) << c.mode;
    }
}

TEST_F(ObjectTest, ColourSettersClampOnlyAlpha)
{
    hcContainer o(nullptr, "o");
    // Red 2 and green -1 pass through unchanged, while alpha 3 is cut to 1. The opacity of -0.5
    // below becomes 0, and SetRGB then leaves that alpha alone.
    o.SetColorRGBA(2, -1, 0.5f, 3);
    EXPECT_EQ(o.GetColor(), hcColor(2, -1, 0.5f, 1));
    o.SetOpacity(-0.5f);
    EXPECT_EQ(o.GetColor().a, 0.0f);
    o.SetRGB(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(o.GetColor(), hcColor(0.25f, 0.5f, 0.75f, 0));
    EXPECT_TRUE(o.IsDirty());
}

TEST_F(ObjectTest, HitTestsUseTheExactWorldMatrixWithInclusiveEdges)
{
    hcContainer root(nullptr, "root");
    root.SetPositionXY(100, 50);
    root.SetScale(2);
    auto* child = root.AddChild(new hcContainer(nullptr, "c"));
    child->SetSizeXY(10, 20);
    child->SetPositionXY(0.5f, 0);
    // Pivot at the centre, turned a quarter: the 10x20 box becomes 20x10 around (101 + 10, 50 + 20).
    child->SetPivot({5, 10});
    // The position says where the pivot lies, so adding the pivot (5, 10) to the earlier (0.5, 0)
    // keeps the unturned box in place.
    child->SetPositionXY(5.5f, 10);
    child->SetRotation(static_cast<float>(M_PI / 2));
    // The pivot lands at (100 + 2 * 5.5, 50 + 2 * 10) = (111, 70). The local origin is (-5, -10)
    // from it, which the quarter turn makes (10, -5) and the scale (20, -10), hence (131, 60).
    const Vector2 centre = child->GetWorldPosition();
    EXPECT_NEAR(centre.x, 131, 1e-3); // where the local origin lands
    EXPECT_NEAR(centre.y, 60, 1e-3);
    EXPECT_TRUE(child->ContainsPoint(111, 70));
    EXPECT_TRUE(child->ContainsPoint(131, 70));   // 10 units right of centre after the turn
    EXPECT_FALSE(child->ContainsPoint(111, 95));  // 12.5 units below: outside the turned box
    // 21 pixels are 10.5 units, which is local y = -0.5 after undoing the turn. The point at 131
    // gives exactly y = 0 and still counts.
    EXPECT_FALSE(child->ContainsPoint(132, 70));

    hcContainer edge(nullptr, "edge");
    edge.SetSizeXY(4, 3);
    for (auto [x, y, inside] : {std::tuple{0, 0, true}, {4, 3, true}, {4, 0, true}, {5, 0, false}, {-1, 0, false}})
        EXPECT_EQ(edge.ContainsPoint(x, y), inside) << x << "," << y;

    EXPECT_NEAR(child->GetWorldRotation(), M_PI / 2, 1e-6);
    EXPECT_FLOAT_EQ(child->GetWorldScale(), 2);
    // The vector from the world origin of the box to its pivot in pixels: (111, 70) - (131, 60) =
    // (-20, 10).
    const Vector2 offset = child->GetWorldPivotOffset();
    EXPECT_NEAR(offset.x, -20, 1e-4);
    EXPECT_NEAR(offset.y, 10, 1e-4);
    const Vector2 local = child->ScreenToLocal(111, 70);
    EXPECT_NEAR(local.x, 5, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
}

TEST_F(ObjectTest, RelativeLayoutFollowsTheParent)
{
    hcContainer parent(nullptr, "p");
    parent.SetSizeXY(640, 480);
    auto* child = new Probe("c");
    // A single value serves both axes. The relative values are set before there is a parent and
    // take effect when the child is added.
    hcRelativeVec4 half("50%");
    child->SetRelativeSize(half);
    // Percent and plain units can be mixed: 25% of 640 gives 160, while the 10 stays 10 even after
    // the parent shrinks.
    child->SetRelativePosition(hcRelativeVec4("25%,10"));
    child->SetRelativePivot(hcRelativeVec4("50%"));
    parent.AddChild(child);
    EXPECT_EQ(child->GetSize(), Vector2(320, 240));
    EXPECT_EQ(child->GetPosition(), Vector2(160, 10));
    // The pivot's percentage refers to the child's own size, half of 320 x 240, and not to the
    // parent's.
    EXPECT_EQ(child->GetPivot(), Vector2(160, 120));
    parent.SetSizeXY(100, 50);
    EXPECT_EQ(child->GetSize(), Vector2(50, 25));
    EXPECT_EQ(child->GetPosition(), Vector2(25, 10));
    EXPECT_FALSE(child->IsAutoSize());
}

TEST_F(ObjectTest, SocketsWriteMembersAndNotifyOnlyForLookAndLayout)
{
    Probe o("o");
    o.SetSizeXY(10, 10);
    hcAttributeSocket* width = o.CreateSocket("w", "size.width");
    hcAttributeSocket* left = o.CreateSocket("x", "position.left");
    ASSERT_NE(width, nullptr);
    ASSERT_NE(left, nullptr);
    // An attribute that cannot be bound gives null instead of a socket. Sockets that are created
    // belong to the caller.
    EXPECT_EQ(o.CreateSocket("n", "name"), nullptr);
    Events().clear();
    // Moving the object changes neither its look nor its layout, so the write neither marks it
    // dirty nor logs a resize.
    EXPECT_TRUE(left->SetValue(7.5f));
    EXPECT_EQ(o.GetPosition().x, 7.5f);
    EXPECT_FALSE(o.IsDirty());
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(width->SetValue(50.25f));
    EXPECT_EQ(o.GetSize().x, 50.25f); // not rounded through a socket
    EXPECT_TRUE(o.IsDirty());
    EXPECT_EQ(Events(), std::vector<std::string>{"resize:50x10"});
    delete width;
    delete left;

    int whole = 0;
    hcAttributeSocket integer(&o, "i", &whole, hcAttributeSocket::SignedInt32, false);
    // 3e9 does not fit a 32-bit signed integer, so the value is held at the largest one.
    integer.SetValue(3e9f);
    EXPECT_EQ(whole, 2147483647);
    // A socket without a target variable can exist, but writing to it reports failure.
    hcAttributeSocket none(&o, "none", nullptr, hcAttributeSocket::Float, true);
    EXPECT_FALSE(none.SetValue(1));
}

TEST_F(ObjectTest, FindSocketSearchesChildrenDepthFirst)
{
    scenetest::RegisterTestKinds();
    auto root = scenetest::LoadObject(R"(<Group><Group name="a"><Binding name="s" attribute="scale"/></Group>
        <Group name="b"><Binding name="s" attribute="rotation"/><Binding name="bad" attribute="nothing"/></Group></Group>)");
    ASSERT_TRUE(root);
    // Both groups bind the name "s". The search stops at the first match, so the value reaches the
    // scale of a and not the rotation of b.
    hcAttributeSocket* s = root->FindSocket("s");
    ASSERT_NE(s, nullptr);
    s->SetValue(3);
    EXPECT_EQ(root->FindChild("a")->GetScale(), 3);
    // A binding to an unknown attribute yields no socket and is left out of the collected list,
    // whereas the duplicate name is listed twice, in tree order.
    EXPECT_EQ(root->FindSocket("bad"), nullptr);
    std::vector<std::pair<std::string, std::string>> bindings;
    root->CollectBindings(bindings);
    EXPECT_EQ(bindings, (std::vector<std::pair<std::string, std::string>>{{"s", "scale"}, {"s", "rotation"}}));
}
