// The group set: states read from markup, state switches with and without the cross-fade (pixels read back
// headless), drawing through the render image when tinted, the running state saved and loaded, and the
// markup round trip.
#include "ObjectsTestSupport.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcGroupSet.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

using objectstest::LoadObject;
using objectstest::SaveObject;

namespace {

// Each state holds one 32 by 32 fill in a pure colour, so a single pixel tells which state was
// drawn: red shows in bits 16 to 23 and blue in bits 0 to 7. The short fill names are what
// ShownNames reports.
const char* const kStates =
    "<State name=\"red\"><Fill name=\"r\" size=\"32,32\" color=\"#FF0000\"/></State>"
    "<State name=\"blue\"><Fill name=\"b\" size=\"32,32\" color=\"#0000FF\"/></State>";

// Wraps the attributes and body in a Set element and takes over the loaded object. The cast is
// unchecked, so the element must produce an hcGroupSet; a null result from loading stays null and
// reaches the caller.
std::unique_ptr<hcGroupSet> LoadSet(const std::string& attributes, const std::string& body = kStates)
{
    auto object = LoadObject("<Set " + attributes + ">" + body + "</Set>");
    return std::unique_ptr<hcGroupSet>(static_cast<hcGroupSet*>(object.release()));
}

// Joins the names of the shown children, each followed by a semicolon, so one fill gives "r;" and
// no content gives an empty string. Own children, such as the fading snapshot, do not appear here
// and are checked through GetOwnChildren.
std::string ShownNames(const hcObject& set)
{
    std::string names;
    for (const hcObject* child : set.GetChildren()) names += child->GetName() + ";";
    return names;
}

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

constexpr gfx::Size kCanvas{64, 64};

struct SetDrawing : ::testing::Test
{
    testsupport::EngineDeviceScope scope{kCanvas};
    // Draws one frame on opaque black and returns one pixel. The clear keeps an earlier frame from
    // leaking into the result, and the default point (16,16) lies in the middle of a 32 by 32 fill
    // at the origin.
    uint32_t Frame(hcObject& object, int x = 16, int y = 16)
    {
        testsupport::SetCanvasTransforms(*scope.Device(), kCanvas);
        scope.Device()->Clear(true, true, true, 0xFF000000, 1.0f, 0);
        object.Render();
        image = testsupport::ReadAll(*scope.Device());
        return image.PixelArgb(x, y);
    }
    gfx::Image image;
};

} // namespace

TEST(GroupSet, ShowsTheNamedStateOrTheFirstAndKeepsAnUnknownName)
{
    struct Case
    {
        const char* attributes;
        const char* current;
        const char* shown;
    } cases[] = {
        {"", "red", "r;"},
        {"state=\"blue\"", "blue", "b;"},
        {"state=\"green\"", "green", ""},
    };
    // Without a state attribute the first declared state is taken. "green" is not declared: the
    // name is still reported as current, but nothing is shown because no earlier content exists to
    // keep.
    for (const Case& c : cases) {
        auto set = LoadSet(c.attributes);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetCurrentState(), c.current) << c.attributes;
        EXPECT_EQ(ShownNames(*set), c.shown) << c.attributes;
        EXPECT_EQ(set->GetStateNames(), (std::vector<std::string>{"red", "blue"}));
        EXPECT_TRUE(set->IsKindOf("StateObject") && set->IsKindOf("SmartCanvas") && set->IsKindOf("Object"));
        // Both sides are compared as hcStateObject pointers, since a base class can lie at a
        // different address than the object itself.
        EXPECT_EQ(hcStateObject::FromObject(set.get()), static_cast<hcStateObject*>(set.get()));
    }
    hcContainer plain(nullptr, "");
    EXPECT_EQ(hcStateObject::FromObject(&plain), nullptr);
}

TEST(GroupSet, SwitchingToAnUnknownStateKeepsTheContentAndSavesTheName)
{
    testsupport::EngineDeviceScope scope{{8, 8}}; // for its log
    auto set = LoadSet("transition=\"2\"");
    // A fade is requested and a transition is set, yet no snapshot may appear, because the content
    // does not change. The name is stored all the same and must reach the saved markup.
    set->SetState("missing", true);
    EXPECT_TRUE(scope.Logged("No state named \"missing\"; nothing new is shown"));
    EXPECT_EQ(ShownNames(*set), "r;");
    EXPECT_EQ(set->GetOwnChildren().size(), 0u);
    auto saved = objectstest::ParseMarkup(SaveObject(*set));
    EXPECT_EQ(saved->GetString("state"), "missing");
}

TEST(GroupSet, ARepeatedStateNameIsListedOnceWithTheLaterContent)
{
    // The second "red" replaces the content but keeps the first one's place in the list, so it is
    // still the state shown by default: "r2;". The State without a name adds no entry to the list.
    auto set = LoadSet("", std::string(kStates) + "<State name=\"red\"><Fill name=\"r2\"/></State><State><Fill/></State>");
    EXPECT_EQ(set->GetStateNames(), (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(ShownNames(*set), "r2;");
}

TEST(GroupSet, MarkupRoundTripsStatesTransitionAndOwnChildren)
{
    // The fill outside any State element belongs to the set itself. It has to be saved beside the
    // two State elements and not inside one of them.
    auto set = LoadSet("name=\"door\" state=\"blue\" transition=\"3\" size=\"40,40\" dynamic=\"false\"",
                       std::string(kStates) + "<Fill name=\"frame\" size=\"4,4\"/>");
    EXPECT_EQ(set->GetOwnChildren().size(), 1u);
    const std::string text = SaveObject(*set);
    auto saved = objectstest::ParseMarkup(text);
    EXPECT_EQ(saved->GetString("state"), "blue");
    EXPECT_EQ(saved->GetInt("transition"), 3);
    EXPECT_EQ(saved->GetString("dynamic"), "false");
    EXPECT_EQ(saved->CountChildren("State"), 2);
    EXPECT_EQ(saved->CountChildren("Fill"), 1);
    // The running content is written only on request, so a plain save has no CurrentState element.
    EXPECT_EQ(saved->CountChildren("CurrentState"), 0);
    auto again = LoadObject(text);
    // Saving the reloaded object must give exactly the same text, which also covers attributes not
    // checked one by one above.
    EXPECT_EQ(SaveObject(*again), text);
}

TEST(GroupSet, TheRunningStateIsSavedWithFlagOneAndRebuiltInsteadOfTheStateAttribute)
{
    auto set = LoadSet("");
    // Only the live child moves; the State markup it came from has no position. Reading 5 after
    // the reload therefore proves that the content came from CurrentState and was not built again
    // from "red".
    set->GetChild(0)->SetPositionXY(5, 6); // a change of the running game
    const std::string text = SaveObject(*set, 1);
    EXPECT_NE(text.find("<CurrentState>"), std::string::npos);
    auto again = LoadObject(text);
    ASSERT_EQ(again->GetChildCount(), 1u);
    EXPECT_EQ(again->GetChild(0)->GetPosition().x, 5.0f);
    EXPECT_EQ(again->GetChild(0)->GetParent(), again.get()); // as in the image set
}

TEST_F(SetDrawing, AnObjectWhoseDestroyModifierFinishedLeavesTheSet)
{
    ASSERT_TRUE(scope.Ok());
    // Shown from a state (the content container is the parent) and restored from a running game (the set is),
    // drawn directly and, tinted, through the render image.
    for (const char* attributes : {"size=\"32,32\"", "size=\"32,32\" color=\"1,1,1,0.5\""}) {
        SCOPED_TRACE(attributes);
        auto shown = LoadSet(attributes);
        // Saving with flag 1 and loading again gives the second kind of set, whose content has the
        // set itself as parent. Removal has to work with either parent.
        auto restored = LoadObject(SaveObject(*shown, 1));
        for (hcObject* set : {static_cast<hcObject*>(shown.get()), restored.get()}) {
            // One frame is drawn before the modifier is added, so the tinted set has already used
            // its render image when its content goes away.
            Frame(*set);
            ASSERT_EQ(set->GetChildCount(), 1u);
            set->GetChild(0)->AddModifier(new hcObjectModDestroy(0.1f), false, false);
            // Three updates of 0.1 s run well past the modifier's 0.1 s. A frame is drawn after
            // each one, so drawing is also exercised around the moment of removal.
            for (int frame = 0; frame < 3; ++frame) {
                set->Update(0.1f);
                Frame(*set);
            }
            EXPECT_EQ(set->GetChildCount(), 0u);
            // The exact clear colour shows that no picture of the removed object is left, neither
            // drawn directly nor kept in the render image.
            EXPECT_EQ(Frame(*set), 0xFF000000u);
        }
    }
}

TEST(GroupSet, WithoutSizeItTakesTheExtentOfItsContent)
{
    // The pivot is subtracted before scaling and the position is added last: 10 + (20 - 2) * 2 =
    // 46 across and 5 + (8 - 0) * 2 = 21 down.
    auto set = LoadSet("", "<State name=\"a\"><Fill position=\"10,5\" size=\"20,8\" pivot=\"2,0\" scale=\"2\"/></State>");
    EXPECT_EQ(set->GetSize().x, 46.0f);
    EXPECT_EQ(set->GetSize().y, 21.0f);
    auto empty = LoadSet("", "<State name=\"a\"/>");
    EXPECT_EQ(empty->GetSize().x, 0.0f);
    // An explicit canvas size wins over the extent of the content, here 30 by 12 against a fill of
    // 100 by 100.
    auto canvas = LoadSet("canvas-size=\"30,12\"", "<State name=\"a\"><Fill size=\"100,100\"/></State>");
    EXPECT_EQ(canvas->GetSize().x, 30.0f);
    EXPECT_EQ(canvas->GetSize().y, 12.0f);
}

TEST(GroupSet, PropertyPageHasStatesAndColourOnlyWhenDynamic)
{
    for (bool dynamic : {true, false}) {
        // Leaving the attribute out means dynamic, so only the false case has to be written.
        auto set = LoadSet(dynamic ? "" : "dynamic=\"false\"");
        hcPropertySet page;
        set->FillPropertySet(&page);
        ASSERT_NE(page.GetAt(0), nullptr);
        EXPECT_EQ(page.GetAt(0)->GetName(), "Name");
        hcProperty* state = objectstest::Row(page, "State name");
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->IsReadOnly());
        EXPECT_NE(objectstest::Row(page, "Transition"), nullptr);
        EXPECT_NE(objectstest::Row(page, "Mirror"), nullptr);
        // The Color row follows the dynamic setting, while the rows checked above it are present
        // either way.
        EXPECT_EQ(objectstest::Row(page, "Color") != nullptr, dynamic);
    }
}

TEST_F(SetDrawing, AStateSwitchCrossFadesOverTheTransitionTime)
{
    ASSERT_TRUE(scope.Ok());
    auto set = LoadSet("size=\"32,32\" transition=\"2\"");
    EXPECT_EQ(Channel(Frame(*set), 16), 255);

    // The new state becomes the content at once. The old one lives on as an own child named
    // "Copy", which is drawn over it and fades.
    set->SetState("blue", true);
    ASSERT_EQ(set->GetOwnChildren().size(), 1u);
    EXPECT_EQ(set->GetOwnChildren()[0]->GetName(), "Copy");
    EXPECT_EQ(ShownNames(*set), "b;");
    uint32_t pixel = Frame(*set);
    EXPECT_EQ(Channel(pixel, 16), 255); // the old state covers the new one at first
    EXPECT_EQ(Channel(pixel, 0), 0);

    set->Update(0.25f); // half of the 0.5 s of transition 2
    pixel = Frame(*set);
    // Half of the 0.5 s has passed, so the red snapshot has opacity 0.5 over blue: 255 * 0.5 is
    // about 128 for red, and about 127 is left for blue. The tolerance of 3 allows for rounding.
    EXPECT_NEAR(Channel(pixel, 16), 128, 3);
    EXPECT_NEAR(Channel(pixel, 0), 127, 3);

    set->Update(0.25f);
    // The update that completes the 0.5 s removes the snapshot itself; no further frame is needed
    // for that.
    EXPECT_TRUE(set->GetOwnChildren().empty());
    pixel = Frame(*set);
    EXPECT_EQ(Channel(pixel, 16), 0);
    EXPECT_EQ(Channel(pixel, 0), 255);
}

TEST_F(SetDrawing, NoTransitionOrNoAnimationSwitchesAtOnce)
{
    ASSERT_TRUE(scope.Ok());
    for (const char* attributes : {"size=\"32,32\"", "size=\"32,32\" transition=\"4\""}) {
        auto set = LoadSet(attributes);
        // The animate argument is true only when the attributes have no transition. Each case thus
        // lacks one of the two things a fade needs: a transition time, or the request to animate.
        set->SetState("blue", std::string(attributes).find("transition") == std::string::npos);
        EXPECT_TRUE(set->GetOwnChildren().empty()) << attributes;
        EXPECT_EQ(Channel(Frame(*set), 0), 255) << attributes;
    }
}

TEST_F(SetDrawing, ATintedSetDrawsThroughItsRenderImageUnlessNotDynamic)
{
    ASSERT_TRUE(scope.Ok());
    auto dynamic = LoadSet("size=\"32,32\" opacity=\"0.5\"");
    uint32_t pixel = Frame(*dynamic);
    // This is checked after a frame has been drawn. Half opacity over black then gives red at
    // about 128, and a point outside the set stays black.
    EXPECT_NE(dynamic->GetRenderTarget(), nullptr);
    EXPECT_NEAR(Channel(pixel, 16), 128, 3);
    EXPECT_EQ(Channel(Frame(*dynamic, 40, 40), 16), 0);

    auto direct = LoadSet("size=\"32,32\" opacity=\"0.5\" dynamic=\"false\"");
    pixel = Frame(*direct);
    EXPECT_EQ(direct->GetRenderTarget(), nullptr);
    EXPECT_EQ(Channel(pixel, 16), 255); // the content keeps its own colour

    // Back to opaque white: the render image is given up and the content drawn directly again.
    dynamic->SetOpacity(1.0f);
    EXPECT_EQ(Channel(Frame(*dynamic), 16), 255);
    EXPECT_EQ(dynamic->GetRenderTarget(), nullptr);
    // Once drawn directly, the child has the content container as its parent and not the set.
    EXPECT_EQ(dynamic->GetChild(0)->GetParent(), dynamic->GetContent());
}

TEST(StateObject, FadeDurationsFollowTheTransition)
{
    // Zero means no fade, and 1 to 4 double from 0.25 s to 2 s. Values outside that range, such as
    // 7 and -1, get the same 0.25 s as transition 1.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {1, 0.25f}, {2, 0.5f}, {3, 1.0f}, {4, 2.0f}, {7, 0.25f}, {-1, 0.25f}};
    for (const auto& [transition, seconds] : cases) EXPECT_EQ(hcStateObject::FadeDurationFor(transition), seconds) << transition;
}

TEST(GroupSet, PickingAnotherStateOnItsRowSwitchesWithTheFade)
{
    auto set = LoadSet("size=\"32,32\" transition=\"1\"");
    hcPropertySet page;
    set->FillPropertySet(&page);
    hcProperty* row = objectstest::Row(page, "State name");
    ASSERT_NE(row, nullptr);
    row->SetFromString("red"); // the shown state again: nothing happens
    EXPECT_TRUE(set->GetOwnChildren().empty());
    // The row switches with animation, so the transition of 1 produces a snapshot. Picking "red"
    // before made none, because that state was already shown.
    row->SetFromString("blue");
    EXPECT_EQ(set->GetCurrentState(), "blue");
    EXPECT_EQ(ShownNames(*set), "b;");
    EXPECT_EQ(set->GetOwnChildren().size(), 1u); // the fading snapshot of "red"
}
