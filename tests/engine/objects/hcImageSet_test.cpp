// The image set: its canvas size rules, the state drawn into its texture, the cross-fading snapshot, the
// running state and the markup round trip.
#include "ObjectsTestSupport.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImageSet.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

using objectstest::LoadObject;
using objectstest::SaveObject;

namespace {

// One pure colour per state, so the red or the blue channel of a single pixel identifies the
// picture in the texture.
const char* const kSetStates =
    "<State name=\"red\"><Fill name=\"r\" size=\"32,32\" color=\"#FF0000\"/></State>"
    "<State name=\"blue\"><Fill name=\"b\" size=\"32,32\" color=\"#0000FF\"/></State>";

// The cast is unchecked, so the element must create an hcImageSet. An empty body gives a set
// without states, which the running state test uses as an empty target to load into.
std::unique_ptr<hcImageSet> LoadImageSet(const std::string& attributes, const std::string& body = kSetStates)
{
    auto object = LoadObject("<CanvasSet " + attributes + ">" + body + "</CanvasSet>");
    return std::unique_ptr<hcImageSet>(static_cast<hcImageSet*>(object.release()));
}

int SetChannel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

constexpr gfx::Size kSetCanvas{64, 64};

struct ImageSetTest : ::testing::Test
{
    testsupport::EngineDeviceScope scope{kSetCanvas};
    // Clears to opaque black before drawing, so a pixel outside the set or under a missing texture
    // reads as black and not as part of an earlier frame.
    uint32_t Frame(hcObject& object, int x = 16, int y = 16)
    {
        testsupport::SetCanvasTransforms(*scope.Device(), kSetCanvas);
        scope.Device()->Clear(true, true, true, 0xFF000000, 1.0f, 0);
        object.Render();
        image = testsupport::ReadAll(*scope.Device());
        return image.PixelArgb(x, y);
    }
    gfx::Image image;
};

} // namespace

TEST_F(ImageSetTest, CanvasSizeFromTheAttributeTheSizeOrTheContent)
{
    ASSERT_TRUE(scope.Ok());
    struct Case
    {
        const char* attributes;
        const char* body;
        int width, height;
        // Whether a render surface is expected; a canvas with a zero side has none.
        bool surface;
    } cases[] = {
        {"size=\"40,20\" canvas-size=\"24\"", kSetStates, 24, 24, true},
        {"size=\"40,20\" canvas-size=\"-5,10\"", kSetStates, 0, 10, false},
        {"size=\"40,20\"", kSetStates, 40, 20, true},
        {"canvas-size=\"auto\"", "<State name=\"a\"><Fill position=\"4,2\" size=\"10,6\"/></State>", 14, 8, true},
        {"", "<State name=\"a\"><Fill position=\"4,2\" size=\"10,6\"/></State>", 14, 8, true},
        {"", "<State name=\"a\"/>", 0, 0, false},
    };
    // The canvas-size attribute comes before size, and a single number such as 24 serves for both
    // sides. A negative side becomes 0. With "auto", or with neither attribute, the content is
    // measured: position 4,2 plus size 10,6 gives 14 by 8. An empty state measures 0 by 0.
    for (const Case& c : cases) {
        auto set = LoadImageSet(c.attributes, c.body);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetCanvasSize().x, c.width) << c.attributes;
        EXPECT_EQ(set->GetCanvasSize().y, c.height) << c.attributes;
        EXPECT_EQ(set->GetRenderSurface() != nullptr, c.surface) << c.attributes;
    }
    // "auto" is written back as the measured numbers, and the object took the extent as its size.
    auto automatic = LoadImageSet("canvas-size=\"auto\"", "<State name=\"a\"><Fill position=\"4,2\" size=\"10,6\"/></State>");
    EXPECT_EQ(objectstest::ParseMarkup(SaveObject(*automatic))->GetString("canvas-size"), "14,8");
    EXPECT_EQ(automatic->GetSize().x, 14.0f);
}

TEST_F(ImageSetTest, DrawsTheChosenStateIntoItsTexture)
{
    ASSERT_TRUE(scope.Ok());
    auto set = LoadImageSet("size=\"32,32\" state=\"blue\"");
    ASSERT_NE(set->GetRenderSurface(), nullptr);
    uint32_t pixel = Frame(*set);
    EXPECT_EQ(SetChannel(pixel, 0), 255);
    EXPECT_EQ(SetChannel(pixel, 16), 0);
    EXPECT_EQ(SetChannel(Frame(*set, 40, 40), 0), 0); // nothing outside the set

    // No animation is requested, so the next frame must already show the new state, drawn into the
    // texture in place of the blue one.
    set->SetState("red", false);
    EXPECT_EQ(SetChannel(Frame(*set), 16), 255);
    // Tinted as a unit: half opacity halves the whole picture.
    set->SetOpacity(0.5f);
    EXPECT_NEAR(SetChannel(Frame(*set), 16), 128, 3);
}

TEST_F(ImageSetTest, AStateSwitchFadesAnOpaqueSnapshotOverTheTransition)
{
    ASSERT_TRUE(scope.Ok());
    auto set = LoadImageSet("size=\"32,32\" transition=\"2\" mirror=\"true\"");
    set->SetState("blue", true);
    ASSERT_EQ(set->GetOwnChildren().size(), 1u);
    // This pointer belongs to the set and is valid only while the fade runs. The second update
    // below removes the snapshot, so it is not touched after that.
    auto* snapshot = static_cast<hcContainerImage*>(set->GetOwnChildren()[0]);
    EXPECT_EQ(snapshot->GetName(), "Copy");
    // The snapshot replaces the set's picture on screen, so it has to be mirrored like the set, or
    // the image would flip when the fade starts.
    EXPECT_TRUE(snapshot->IsMirrored());
    EXPECT_EQ(snapshot->GetColor().a, 1.0f);
    EXPECT_EQ(SetChannel(Frame(*set), 16), 255);

    set->Update(0.25f);
    // The opacity falls evenly with time: 0.25 s of the 0.5 s for transition 2 leaves 1 - 0.25 /
    // 0.5 = 0.5.
    EXPECT_FLOAT_EQ(snapshot->GetColor().a, 0.5f);
    const uint32_t pixel = Frame(*set);
    EXPECT_NEAR(SetChannel(pixel, 16), 128, 3);
    EXPECT_NEAR(SetChannel(pixel, 0), 127, 3);

    set->Update(0.25f);
    // At 0.5 s the update drops the snapshot, and the next frame shows pure blue.
    EXPECT_TRUE(set->GetOwnChildren().empty());
    EXPECT_EQ(SetChannel(Frame(*set), 0), 255);
}

TEST_F(ImageSetTest, MarkupRoundTripsAndTheRunningStateIsRebuilt)
{
    ASSERT_TRUE(scope.Ok());
    auto set = LoadImageSet("name=\"portrait\" size=\"32,32\" state=\"blue\" transition=\"1\" flip=\"true\"");
    const std::string text = SaveObject(*set);
    auto saved = objectstest::ParseMarkup(text);
    // The markup gave only a size; the canvas size taken from it is written out as an attribute of
    // its own.
    EXPECT_EQ(saved->GetString("canvas-size"), "32,32");
    EXPECT_EQ(saved->GetString("state"), "blue");
    EXPECT_EQ(saved->GetInt("transition"), 1);
    EXPECT_EQ(saved->CountChildren("State"), 2);
    EXPECT_EQ(SaveObject(*LoadObject(text)), text);

    // Moves the live object only. Its State markup has no position, so the 3 found after loading
    // can come only from the saved running state.
    set->GetContent()->GetChild(0)->SetPositionXY(3, 0);
    const std::string running = SaveObject(*set, 1);
    // Loads into an existing set without states, so Load itself has to bring in both the states
    // and the running content.
    auto again = LoadImageSet("", "");
    auto xml = objectstest::ParseMarkup(running);
    ASSERT_TRUE(again->Load(xml.get()));
    ASSERT_EQ(again->GetContent()->GetChildCount(), 1u);
    EXPECT_EQ(again->GetContent()->GetChild(0)->GetPosition().x, 3.0f);
}

TEST_F(ImageSetTest, AnObjectWhoseDestroyModifierFinishedLeavesTheSet)
{
    ASSERT_TRUE(scope.Ok());
    // The state's objects name the set as parent while its content container holds them.
    auto shown = LoadImageSet("size=\"32,32\"");
    auto restored = LoadObject(SaveObject(*shown, 1));
    for (hcObject* object : {static_cast<hcObject*>(shown.get()), restored.get()}) {
        auto* set = static_cast<hcImageSet*>(object);
        ASSERT_EQ(set->GetContent()->GetChildCount(), 1u);
        hcObject* doomed = set->GetContent()->GetChild(0);
        // The parent is the set although the content container holds the object. Removal must
        // therefore look in the container and not only among the children of the parent.
        EXPECT_EQ(doomed->GetParent(), set);
        doomed->AddModifier(new hcObjectModDestroy(0.1f), false, false);
        // The 0.3 s of updates exceed the modifier's 0.1 s, and a frame is drawn after each update
        // so that the texture follows the removal.
        for (int frame = 0; frame < 3; ++frame) {
            set->Update(0.1f);
            Frame(*set);
        }
        EXPECT_EQ(set->GetContent()->GetChildCount(), 0u);
        // An exact match with the clear colour means that the texture no longer shows the removed
        // fill.
        EXPECT_EQ(Frame(*set), 0xFF000000u);
    }
}

TEST(ImageSet, PropertyPageAndKinds)
{
    // No device is set up in this test: the property rows and the kinds must work without one.
    auto set = LoadImageSet("size=\"8,8\"");
    hcPropertySet page;
    set->FillPropertySet(&page);
    EXPECT_EQ(page.GetAt(0)->GetName(), "Name");
    for (const char* label : {"State name", "Transition", "Color", "Opacity", "Blending", "Position", "Visible"})
        EXPECT_NE(objectstest::Row(page, label), nullptr) << label;
    // The set accepts mirroring in its markup and is of kind Flipable, but its property page
    // leaves these rows out.
    for (const char* label : {"Mirror", "Flip", "Pixelate"}) EXPECT_EQ(objectstest::Row(page, label), nullptr) << label;
    for (const char* kind : {"CanvasSet", "Canvas", "Image", "Flipable", "Object", "StateObject"})
        EXPECT_TRUE(set->IsKindOf(kind)) << kind;
    EXPECT_EQ(hcStateObject::FromObject(set.get()), static_cast<hcStateObject*>(set.get()));
}
