/*
 * Checks the actions that shake, move, turn, scale, resize, mirror or flip a scene object, first
 * as markup and then on a stage without a visible window. An action is either executed directly or
 * given to the stage's runner with Run, and Frame then advances time by the seconds it is given.
 * Timed actions work through modifiers attached to the object, so results are read from the object
 * after some frames. Previews take the other path, ApplyInstantly followed by UndoPreview. The
 * starting values in the scene markup are the basis of the expected numbers.
 */
#include "ActionFixtures.h"
#include "support/LogCapture.h"

#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcFlipable.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModShake.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActCamera.h"
#include "story/actions/tesActMirror.h"
#include "story/actions/tesActMultiTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Object a gives no scale or rotation and so rests at 1 and 0, while b has values of its own that
// show whether they were picked up from it. The text t is there as something that cannot be
// mirrored.
const char* const kObjectScene = "<Layer name=\"L\">"
                           "<Image name=\"a\" position=\"10,20\" size=\"100,50\"/>"
                           "<Image name=\"b\" position=\"300,300\" size=\"40,40\" scale=\"2\" rotation=\"1\"/>"
                           "<Text name=\"t\" text=\"hi\"/>"
                           "</Layer>";

// Every test gets a fresh stage. SetUp makes sure that a and b exist, so the tests use those two
// without checking for null.
struct ObjectStage : ::testing::Test
{
    HeadlessStage stage{true};
    void SetUp() override
    {
        ASSERT_TRUE(stage.Started());
        ASSERT_TRUE(stage.ShowScene(kObjectScene));
        ASSERT_NE(stage.Object("a"), nullptr);
        ASSERT_NE(stage.Object("b"), nullptr);
    }
};

size_t CountModifiers(hcObject* object, const std::string& type)
{
    // Each comparison adds 0 or 1, so n counts the modifiers with exactly this type name.
    size_t n = 0;
    for (hcObjectModifier* modifier : object->GetModifiers()) n += modifier->GetTypeName() == type;
    return n;
}

} // namespace

TEST(ObjectActions, EachKindWaitsAsItsDefaultSays)
{
    struct Case
    {
        const char* type;
        int waitKind;
    };
    const Case cases[] = {{"shake", 1},  {"camera", 1},    {"reset-camera", 0}, {"shake-scene", 1},
                          {"transform", 1}, {"move", 0},   {"rotate", 1},       {"scale", 1},
                          {"resize", 1}, {"mirror", 0},    {"flip", 0}};
    for (const Case& c : cases) {
        // Created straight from the registry and not read from markup, because reading an element
        // replaces the default wait. The caller owns the new action.
        std::unique_ptr<tesAction> action(ActionRegistry::Get()->Create(c.type));
        ASSERT_NE(action, nullptr) << c.type;
        EXPECT_EQ(action->GetWaitKind(), c.waitKind) << c.type;
    }
    // An element with a time but no "wait" never waits, whatever the kind's default.
    EXPECT_EQ(ReadAction("<Action type=\"rotate\" time=\"3\"/>")->GetWaitKind(), 0);
}

TEST(ObjectActions, MarkupRoundTripsInEachKindsOrder)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The inputs give their attributes in another order or leave some out. A missing time becomes
    // 1, while "nan" and "inf" become 0. Move writes its wait and time last, the other timed kinds
    // write them right after the object, and mirror drops them.
    const Case cases[] = {
        {"<Action type=\"move\" to=\"12.5,40\" object=\"a\" time=\"2\" smooth=\"true\"/>",
         "<Action type=\"move\" object=\"a\" to=\"12.5,40\" smooth=\"true\" wait=\"false\" time=\"2\" />"},
        {"<Action type=\"rotate\" object=\"a\" to=\"6\" wait=\"true\"/>",
         "<Action type=\"rotate\" object=\"a\" wait=\"true\" time=\"1\" to=\"6\" smooth=\"false\" />"},
        {"<Action type=\"scale\" object=\"a\"/>",
         "<Action type=\"scale\" object=\"a\" wait=\"false\" time=\"1\" to=\"0\" smooth=\"false\" />"},
        {"<Action type=\"resize\" object=\"a\" to=\"5,6\" position=\"7,8\" time=\"nan\"/>",
         "<Action type=\"resize\" object=\"a\" wait=\"false\" time=\"0\" to=\"5,6\" position=\"7,8\" smooth=\"false\" />"},
        {"<Action type=\"transform\" object=\"a\" position=\"1,2\" size=\"3,4\" scale=\"inf\" rotation=\"0.5\"/>",
         "<Action type=\"transform\" object=\"a\" wait=\"false\" time=\"1\" position=\"1,2\" rotation=\"0.5\" "
         "size=\"3,4\" scale=\"0\" smooth=\"false\" />"},
        {"<Action type=\"shake\" object=\"a\" mode=\"5\" magnitude=\"7\" wait=\"true\" time=\"0.5\"/>",
         "<Action type=\"shake\" object=\"a\" wait=\"true\" time=\"0.5\" magnitude=\"7\" mode=\"5\" />"},
        {"<Action type=\"mirror\" object=\"a\" wait=\"true\" time=\"3\"/>", "<Action type=\"mirror\" object=\"a\" />"},
        {"<Action type=\"flip\" object=\"a\"/>", "<Action type=\"flip\" object=\"a\" />"},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteAction(*ReadAction(c.in)), c.out);
    tesActMove move;
    EXPECT_EQ(WriteAction(move), "<Action type=\"move\" object=\"\" to=\"0,0\" smooth=\"false\" wait=\"false\" time=\"1\" />");
    auto scale = ReadAction("<Action type=\"scale\" object=\"a\"/>");
    // A missing "to" reads as scale 0, not 1. Likewise a missing "wait" means no waiting, although
    // a new scale action would wait.
    EXPECT_EQ(static_cast<tesActScale&>(*scale).m_scale, 0.0f);
    EXPECT_EQ(scale->GetWaitKind(), 0);
}

TEST(ObjectActions, Summaries)
{
    struct Case
    {
        const char* markup;
        const char* expect;
    };
    // Without an object the summary ends in "object ..."; a camera action without attributes has
    // an empty one.
    const Case cases[] = {
        {"<Action type=\"move\" object=\"a\" to=\"12.5,40\"/>", "Move #ICON:Object##LINE[a]#END to (12.5,40)"},
        {"<Action type=\"move\"/>", "Move object ..."},
        {"<Action type=\"transform\" object=\"a\"/>", "Transform #ICON:Object##LINE[a]#END"},
        {"<Action type=\"rotate\"/>", "Rotate object ..."},
        {"<Action type=\"scale\" object=\"a\"/>", "Scale #ICON:Object##LINE[a]#END"},
        {"<Action type=\"resize\"/>", "Resize object ..."},
        {"<Action type=\"shake\"/>", "Shake object ..."},
        {"<Action type=\"shake\" object=\"a\"/>", "Shake #ICON:Object##LINE[a]#END"},
        {"<Action type=\"mirror\" object=\"a\"/>", "Mirror #ICON:Object##LINE[a]#END"},
        {"<Action type=\"flip\"/>", "Flip object ..."},
        {"<Action type=\"camera\"/>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAction(c.markup)->GetSummary(), c.expect) << c.markup;
}

TEST_F(ObjectStage, MissingTargetsFailAndPlayGoesOn)
{
    LogCapture log;
    const char* kinds[] = {"shake", "transform", "move", "rotate", "scale", "resize", "mirror", "flip"};
    for (const char* kind : kinds) {
        // Each action asks to wait for an object that does not exist. It still has to be done at
        // once, or the runner would be held up by a change that can never finish.
        auto action = ReadAction(std::string("<Action type=\"") + kind + "\" object=\"x\" wait=\"true\"/>");
        action->Execute();
        EXPECT_TRUE(action->IsDone()) << kind;
        // The display name is part of the message, so each kind is expected to log its own line
        // exactly once.
        EXPECT_EQ(log.Count("Error: Action failed (" + action->GetDisplayName() + "): Object not found"), 1) << kind;
    }
    // Here the object exists but is a text, which fails for a different reason.
    auto mirror = ReadAction("<Action type=\"mirror\" object=\"t\"/>");
    mirror->Execute();
    EXPECT_TRUE(mirror->IsDone());
    EXPECT_EQ(log.Count("Error: Action failed (Mirror object): Object is not an Image"), 1);
}

TEST_F(ObjectStage, ShakeDirectionsAndRest)
{
    hcObject* a = stage.Object("a");
    const Vector2 rest = a->GetPivot();
    ASSERT_TRUE(stage.Run("<Action type=\"shake\" object=\"a\" mode=\"1\" magnitude=\"20\" wait=\"true\" time=\"0.5\"/>"));
    // A frame of zero length lets the runner execute the action and attach its modifier without
    // using up any of the shake's time.
    stage.Frame(0);
    auto* shake = dynamic_cast<hcObjectModShake*>(a->GetModifiers().at(0));
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->IsHorizontal());
    EXPECT_FALSE(shake->IsVertical());
    // Four steps reach 0.4 of the 0.5 seconds, so the shake is still running, and a horizontal one
    // must leave y alone.
    for (int i = 0; i < 4; ++i) {
        stage.Frame(0.1f);
        EXPECT_EQ(a->GetPivot().y, rest.y);
    }
    // Now 0.9 seconds have passed: the shake has ended, the waiting runner was released and the
    // pivot is back where it started.
    for (int i = 0; i < 5; ++i) stage.Frame(0.1f);
    EXPECT_TRUE(stage.Finished());
    EXPECT_EQ(a->GetPivot(), rest);

    auto vertical = ReadAction("<Action type=\"shake\" object=\"a\" mode=\"5\"/>");
    vertical->Execute();
    // Index 0 is the new shake, as the finished one is no longer in the list. Mode 1 above was
    // horizontal; mode 5 is vertical.
    shake = dynamic_cast<hcObjectModShake*>(a->GetModifiers().at(0));
    ASSERT_NE(shake, nullptr);
    EXPECT_FALSE(shake->IsHorizontal());
    EXPECT_TRUE(shake->IsVertical());
}

TEST_F(ObjectStage, MovesGoOnAtOnceEaseAndReplaceEachOther)
{
    hcObject* a = stage.Object("a");
    // The label gives the runner something to reach behind the move.
    ASSERT_TRUE(stage.Run("<Action type=\"move\" object=\"a\" to=\"210,20\" smooth=\"true\" time=\"2\"/>"
                          "<Action type=\"label\" name=\"after\"/>"));
    stage.Frame(0);
    EXPECT_TRUE(stage.Finished()); // the move does not hold the runner
    stage.Frame(1.0f);
    // Half of the way from 10 to 210 is 110; easing changes the speed before and after, but not
    // this middle point.
    EXPECT_NEAR(a->GetPosition().x, 110, 1e-3); // smooth: exactly half way at half time
    // A second move replaces the first and starts where the object is.
    ReadAction("<Action type=\"move\" object=\"a\" to=\"110,120\" time=\"1\"/>")->Execute();
    // Two moves at once would both write the position, so the new one has to take the old one's
    // place.
    EXPECT_EQ(CountModifiers(a, "point-point"), 1u);
    stage.Frame(0.5f);
    EXPECT_NEAR(a->GetPosition().x, 110, 1e-3);
    // The second move starts at (110,20), so half way to (110,120) is y = 70, with x unchanged.
    EXPECT_NEAR(a->GetPosition().y, 70, 1e-3);

    // Rotations are plain numbers: from 6 to 0.5 over a second, linear, is 3.25 at half time.
    a->SetRotation(6);
    ReadAction("<Action type=\"rotate\" object=\"a\" to=\"0.5\" time=\"1\"/>")->Execute();
    stage.Frame(0.5f);
    // The value falls by half of 5.5, from 6 to 3.25.
    EXPECT_NEAR(a->GetRotation(), 3.25f, 1e-4);
}

TEST_F(ObjectStage, TransformWithoutTimeSetsEverythingAtOnce)
{
    hcObject* a = stage.Object("a");
    auto action = ReadAction("<Action type=\"transform\" object=\"a\" position=\"5,6\" size=\"70,80\" scale=\"3\" "
                             "rotation=\"0.25\" time=\"0\" wait=\"true\"/>");
    // With a time of 0 the values are set inside Execute. No frame is run, and the wait has
    // nothing to wait for.
    action->Execute();
    EXPECT_TRUE(action->IsDone());
    EXPECT_EQ(a->GetPosition(), Vector2(5, 6));
    EXPECT_EQ(a->GetSize(), Vector2(70, 80));
    EXPECT_EQ(a->GetScale(), 3.0f);
    EXPECT_EQ(a->GetRotation(), 0.25f);
}

TEST_F(ObjectStage, PreviewRestoresWhatItChangedAndOnlyThat)
{
    hcObject* a = stage.Object("a");
    hcObject* b = stage.Object("b");
    // Kept before any preview, as the values that undoing has to bring back.
    const Vector2 aPosition = a->GetPosition(), aSize = a->GetSize();
    const Vector2 bPosition = b->GetPosition(), bSize = b->GetSize();
    auto action = ReadAction("<Action type=\"transform\" object=\"a\" position=\"5,6\" size=\"70,80\" scale=\"3\" rotation=\"0.25\"/>");
    // The cast is unchecked and relies on "transform" markup creating this class.
    auto& transform = static_cast<tesActMultiTransform&>(*action);
    EXPECT_TRUE(transform.ApplyInstantly(true));
    EXPECT_EQ(a->GetPosition(), Vector2(5, 6));
    EXPECT_EQ(a->GetScale(), 3.0f);
    transform.UndoPreview();
    EXPECT_EQ(a->GetPosition(), aPosition);
    EXPECT_EQ(a->GetSize(), aSize);
    EXPECT_EQ(a->GetScale(), 1.0f);
    EXPECT_EQ(a->GetRotation(), 0.0f);

    // Choosing another object in the "Object" row takes the preview off the first before the second is
    // previewed with its own current values.
    hcPropertySet set;
    // The preview has to be on a again when the row changes, so that there is something to take
    // off.
    transform.ApplyInstantly(true);
    transform.FillPropertySet(&set);
    hcProperty* row = nullptr;
    // The row is looked up by name, so its place among the other properties does not matter.
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i)->GetName() == "Object") row = set.GetAt(i);
    ASSERT_NE(row, nullptr);
    row->SetFromString("b");
    row->GetBinding()->PullFromProperty(true);
    EXPECT_EQ(a->GetPosition(), aPosition);
    // The action has taken over b's own values in place of the (5,6) and scale 3 from its markup,
    // so previewing them leaves b looking the same.
    EXPECT_EQ(transform.m_position, bPosition);
    EXPECT_EQ(transform.m_scale, 2.0f);
    EXPECT_EQ(b->GetPosition(), bPosition);
    EXPECT_EQ(b->GetSize(), bSize);
    transform.UndoPreview();
    EXPECT_EQ(b->GetRotation(), 1.0f);

    // A preview that found no target restores nothing later, even when an object has taken the name since.
    tesActMultiTransform fresh;
    fresh.SetTarget("nobody");
    // Returns true even though no target was found, so the result does not tell whether anything
    // was changed.
    EXPECT_TRUE(fresh.ApplyInstantly(false));
    a->SetName("nobody");
    fresh.UndoPreview();
    EXPECT_EQ(a->GetPosition(), aPosition);
    EXPECT_EQ(a->GetScale(), 1.0f);
}

TEST_F(ObjectStage, MirrorAndFlipToggle)
{
    // An unchecked cast, valid because a is an Image in the scene markup.
    auto* a = static_cast<hcFlipable*>(stage.Object("a"));
    auto mirror = ReadAction("<Action type=\"mirror\" object=\"a\"/>");
    mirror->Execute();
    EXPECT_TRUE(a->IsMirrored());
    // The action toggles the current state and does not set a fixed one, so running it again
    // brings the object back.
    mirror->Execute();
    EXPECT_FALSE(a->IsMirrored());

    auto flip = ReadAction("<Action type=\"flip\" object=\"a\"/>");
    EXPECT_TRUE(flip->ApplyInstantly(true));
    EXPECT_TRUE(a->IsFlipped());
    flip->UndoPreview();
    EXPECT_FALSE(a->IsFlipped());
    // The first undo used up the preview. Toggling again here would leave the object flipped.
    flip->UndoPreview();
    EXPECT_FALSE(a->IsFlipped());

    // The preview toggled nothing, so undoing it toggles nothing either.
    auto stale = ReadAction("<Action type=\"mirror\" object=\"later\"/>");
    // No object is called "later" yet, so the preview finds nothing; a takes the name before the
    // undo.
    stale->ApplyInstantly(true);
    a->SetName("later");
    stale->UndoPreview();
    EXPECT_FALSE(a->IsMirrored());
}
