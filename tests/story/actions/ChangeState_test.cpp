// The change-state action: markup and summaries, the cross-blend it starts in play (pixels read back
// headless), its failures, and the editor's preview, state row and undo.
#include "ActionFixtures.h"
#include "support/LogCapture.h"

#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcGroupSet.h"
#include "engine/scene/hcStateObject.h"
#include "story/actions/tesActChangeState.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// "door" shows state B (blue) and blends over half a second; "single" has one state; "pic" has none.
const char* const kScene =
    R"(<Layer name="L">)"
    R"(<Set name="door" size="32,32" transition="2" state="B">)"
    R"(<State name="A"><Image name="a" texture="null" size="32,32" color="#FF0000"/></State>)"
    R"(<State name="B"><Image name="b" texture="null" size="32,32" color="#0000FF"/></State>)"
    R"(</Set>)"
    R"(<Set name="single" position="100,0" size="8,8"><State name="only"><Image texture="null" size="8,8"/></State></Set>)"
    R"(<Image name="pic" position="200,0" size="8,8"/>)"
    R"(</Layer>)";

// Every test starts with the app running headless and kScene on show. A failed ASSERT in SetUp
// keeps the test body from running, so the tests can use Door() without checking it first.
struct StateStage : ::testing::Test
{
    HeadlessStage stage{true};
    void SetUp() override
    {
        ASSERT_TRUE(stage.Started());
        ASSERT_TRUE(stage.ShowScene(kScene));
        ASSERT_NE(Door(), nullptr);
    }
    // Looked up by name on each call, so it gives null once the door is renamed; the rename check
    // in the preview test relies on that.
    hcStateObject* Door() { return hcStateObject::FromObject(stage.Object("door")); }
    // The canvas colour inside the door, as 0xAARRGGBB.
    uint32_t DoorPixel()
    {
        // A frame is drawn before the read, so the pixel shows the present state and not an
        // earlier picture. The point 16,16 is the middle of the 32 by 32 door.
        stage.App().DrawFrame();
        return testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice()).PixelArgb(16, 16);
    }
    // Objects the set holds beside its state's content: the fading picture of a blend.
    size_t Blends() { return static_cast<hcGroupSet*>(stage.Object("door"))->GetOwnChildren().size(); }
};

// Works a row as the editor would: the text goes into the row first, and the pull through the
// binding then carries it to the action. Without the second step the action would not learn of the
// choice.
void Choose(hcProperty* row, const std::string& text)
{
    row->SetFromString(text);
    row->GetBinding()->PullFromProperty(true);
}

// Red sits in bits 16 to 23, so 0xFFFF0000 gives 255 here and 0 from Blue.
int Red(uint32_t argb) { return int((argb >> 16) & 0xFF); }
int Blue(uint32_t argb) { return int(argb & 0xFF); }

} // namespace

TEST(ChangeState, MarkupRoundTripsInOrderAndSummaries)
{
    struct Case
    {
        const char* in;
        const char* out;
        const char* summary;
    };
    // The writer uses its own order of attributes, whatever the order read, and drops those the
    // action does not keep, such as wait and time. In the last case the "<" stays escaped while
    // the ">" is written plainly.
    const Case cases[] = {
        {R"(<Action type="change_state" desc="A" state="2" object="door"/>)",
         R"(<Action type="change_state" object="door" state="2" desc="A" />)",
         "Change state of #ICON:Set##LINE[door]#END to #LINE[A]#END"},
        {R"(<Action type="change_state"/>)", R"(<Action type="change_state" object="" state="0" desc="" />)",
         "Change state of object ..."},
        {R"(<Action type="change_state" object="door" state="-1" desc="&lt;Select state&gt;" wait="true" time="2"/>)",
         R"(<Action type="change_state" object="door" state="-1" desc="&lt;Select state>" />)",
         "Change state of #ICON:Set##LINE[door]#END to #LINE[<Select state>]#END"},
    };
    for (const Case& c : cases) {
        auto action = ReadAction(c.in);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(WriteAction(*action), c.out);
        // Reading the written text and writing it again must change nothing, so saving a project
        // repeatedly is stable.
        EXPECT_EQ(WriteAction(*ReadAction(WriteAction(*action))), c.out);
        EXPECT_EQ(action->GetSummary(), c.summary);
        EXPECT_EQ(action->GetWaitKind(), 0) << "never waits";
    }
    tesActChangeState fresh;
    EXPECT_EQ(WriteAction(fresh), R"(<Action type="change_state" object="" state="0" desc="" />)");
    // The second argument fills only the state's name; the number stays 0, although B is the
    // door's second state.
    tesActChangeState written("door", "B");
    EXPECT_EQ(WriteAction(written), R"(<Action type="change_state" object="door" state="0" desc="B" />)");
    EXPECT_EQ(fresh.GetDisplayName(), "Change state");
}

TEST_F(StateStage, PlayCrossBlendsToTheStateNamedByDescAndGoesOn)
{
    EXPECT_EQ(Blue(DoorPixel()), 255);
    // The number and the name disagree here: 2 would be B, the state already showing, while desc
    // says A. Ending up in A proves that the name decides. The five-second wait behind it gives
    // the runner somewhere to stop.
    ASSERT_TRUE(stage.Run(R"(<Action type="change_state" object="door" state="2" desc="A"/>)"
                          R"(<Action type="wait" mode="time" time="5"/>)"));
    stage.Frame(0);
    EXPECT_EQ(stage.Current(), stage.List().GetAt(1)) << "the runner went on in the same frame";
    EXPECT_EQ(Door()->GetCurrentState(), "A");
    EXPECT_EQ(Blends(), 1u);
    // Half of the half-second blend has passed, so an even mix would give about 128 for both red
    // and blue. The wide bounds accept other blend curves but rule out a picture that is still all
    // blue or already all red.
    stage.Frame(0.25f);
    const uint32_t half = DoorPixel();
    EXPECT_GT(Red(half), 60);
    EXPECT_LT(Red(half), 200);
    EXPECT_GT(Blue(half), 60);
    EXPECT_LT(Blue(half), 200);
    // 0.25 and 0.3 make 0.55 seconds, just past the end of the blend. The extra frame of no length
    // lets the old picture be gone whether it is removed in the last frame or the one after.
    stage.Frame(0.3f);
    stage.Frame(0);
    EXPECT_EQ(Blends(), 0u) << "the old picture removed itself";
    const uint32_t end = DoorPixel();
    EXPECT_EQ(Red(end), 255);
    EXPECT_EQ(Blue(end), 0);
}

TEST_F(StateStage, FailuresAreReportedAndTheActionFinishesInTheSameFrame)
{
    struct Case
    {
        const char* object;
        const char* message;
    };
    // An empty name is reported just like a name that no object has, while an object of the wrong
    // kind gets its own message.
    const Case cases[] = {{"pic", "Object is not a Set"}, {"nobody", "Object not found"}, {"", "Object not found"}};
    for (const Case& c : cases) {
        // A new capture for each case, so that the count of 1 below covers this case's message
        // alone.
        LogCapture log;
        ASSERT_TRUE(stage.Run(std::string(R"(<Action type="change_state" desc="A" object=")") + c.object + "\"/>" +
                              R"(<Action type="wait" mode="time" time="5"/>)"));
        stage.Frame(0);
        EXPECT_EQ(stage.Current(), stage.List().GetAt(1)) << c.object;
        EXPECT_TRUE(stage.List().GetAt(0)->IsDone()) << c.object;
        EXPECT_EQ(log.Count(std::string("Error: Action failed (Change state): ") + c.message), 1) << c.object;
    }
    // None of the failing actions named the door, so it must still show its first state.
    EXPECT_EQ(Door()->GetCurrentState(), "B");
}

TEST_F(StateStage, PreviewShowsTheStateAtOnceAndUndoRestoresThePreviousOne)
{
    tesActChangeState action("door", "A");
    // The full preview returns true when there was something to change, and remembers B as the
    // state to go back to.
    EXPECT_TRUE(action.ApplyInstantly(true));
    EXPECT_EQ(Door()->GetCurrentState(), "A");
    EXPECT_EQ(Blends(), 0u) << "no blend in the editor";
    EXPECT_TRUE(action.ApplyInstantly(false)); // applied again: undo still goes back to B
    action.UndoPreview();
    EXPECT_EQ(Door()->GetCurrentState(), "B");
    EXPECT_EQ(Blue(DoorPixel()), 255);
    // A second undo has nothing left to take back and must leave the door alone.
    action.UndoPreview();
    EXPECT_EQ(Door()->GetCurrentState(), "B");

    // Nothing to preview on an object without states, nor on a missing one.
    tesActChangeState image("pic", "A");
    EXPECT_FALSE(image.ApplyInstantly(true));
    tesActChangeState missing("nobody", "A");
    EXPECT_FALSE(missing.ApplyInstantly(true));
    // A preview moved to another object first takes the earlier one back.
    tesActChangeState moved("door", "A");
    moved.ApplyInstantly(true);
    // Changing the target does not move the preview by itself; the next ApplyInstantly restores
    // the door before it touches the new object.
    moved.SetTarget("single");
    moved.ApplyInstantly(true);
    EXPECT_EQ(Door()->GetCurrentState(), "B");
    auto* single = hcStateObject::FromObject(stage.Object("single"));
    // The set "single" has no state A, yet it reports the name it was given. The undo below must
    // still bring back "only".
    EXPECT_EQ(single->GetCurrentState(), "A");
    moved.UndoPreview();
    EXPECT_EQ(single->GetCurrentState(), "only");
    // The preview is undone on the object it changed, even after that object was renamed.
    tesActChangeState renamed("door", "A");
    renamed.ApplyInstantly(true);
    // The name kept in the action no longer finds the object, so the undo has to work from the
    // object it remembered and not from a new search.
    stage.Object("door")->SetName("gate");
    renamed.UndoPreview();
    EXPECT_EQ(Door(), nullptr);
    EXPECT_EQ(hcStateObject::FromObject(stage.Object("gate"))->GetCurrentState(), "B");
}

TEST_F(StateStage, TheStateRowListsTheStatesAndShowsTheChoiceAtOnce)
{
    // With no state named yet, the preview still succeeds and notes B as the state to return to.
    // That is why the undo further down gives B after the row has shown A.
    tesActChangeState action("door", "");
    ASSERT_TRUE(action.ApplyInstantly(true));
    hcPropertySet set;
    action.FillPropertySet(&set);
    auto* row = dynamic_cast<hcPropEnum*>(Row(set, "State"));
    ASSERT_NE(row, nullptr);
    // Row 0 is the prompt, so the states count from 1: A is 1 and B is 2.
    EXPECT_EQ(row->GetChoices(), (std::vector<std::string>{"<Select state>", "A", "B"}));
    ASSERT_NE(Row(set, "Object"), nullptr);

    Choose(row, "A");
    EXPECT_EQ(action.GetStateChoice(), 1);
    EXPECT_EQ(action.GetStateName(), "A");
    EXPECT_EQ(Door()->GetCurrentState(), "A");
    EXPECT_EQ(Blends(), 0u);
    // The prompt's own text is stored as the state's name, which is how it gets into the desc
    // attribute of the markup.
    Choose(row, "<Select state>");
    EXPECT_EQ(action.GetStateName(), "<Select state>");
    EXPECT_EQ(Door()->GetCurrentState(), "A") << "row 0 shows nothing new";
    action.UndoPreview();
    EXPECT_EQ(Door()->GetCurrentState(), "B");

    // A row number that names no state shows row 0; a single state gets the hint.
    for (const char* state : {"-1", "99"}) {
        // The valid rows are 0 to 2, so both numbers fall outside them. Although desc names the
        // real state B, the row goes by the number and shows the prompt.
        auto stray = ReadAction(std::string(R"(<Action type="change_state" object="door" desc="B" state=")") + state + "\"/>");
        hcPropertySet rows;
        stray->FillPropertySet(&rows);
        EXPECT_EQ(Row(rows, "State")->ToString(), "<Select state>") << state;
    }
    tesActChangeState single("single", "only");
    hcPropertySet rows;
    single.FillPropertySet(&rows);
    bool hint = false;
    for (uint32_t i = 0; i < rows.GetCount(); ++i)
        if (auto* message = dynamic_cast<tesPropMessage*>(rows.GetAt(i)))
            hint = message->GetText() == "This object only has a single state that cannot change";
    EXPECT_TRUE(hint);
    // No state row for an object without states.
    tesActChangeState image("pic", "");
    hcPropertySet imageRows;
    image.FillPropertySet(&imageRows);
    EXPECT_EQ(Row(imageRows, "State"), nullptr);
}
