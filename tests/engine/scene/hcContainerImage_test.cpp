// The container image ("Canvas"): children drawn into its own surface and shown as one picture, canvas
// sizing, markup round trips, the content answering for the children, and surfaces after device loss.
#include "ImageSceneFixture.h"
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so the object has to come from canvas markup. A null pointer passes
// through as null and must be ruled out before a call is made on the result.
hcContainerImage* AsCanvas(hcObject* object) { return static_cast<hcContainerImage*>(object); }

// Names come back in child order, so comparing the list checks the order as well as the members.
// Entries are dereferenced without a null test.
std::vector<std::string> ChildNames(const hcObject& object)
{
    std::vector<std::string> names;
    for (const hcObject* child : object.GetChildren()) names.push_back(child->GetName());
    return names;
}

// The constructor runs before SetUp, so the size is already in place when set-up code runs. The
// widest picture sampled here is 201 pixels, and 256 leaves room to sample the column after it.
struct CanvasScene : scenetest::ImageScene
{
    CanvasScene() { canvas = {256, 128}; }
};

} // namespace

TEST_F(CanvasScene, ACanvasDrawsItsChildrenAsOnePictureTintedMaskedAndMirrored)
{
    const std::string markup = R"(<Canvas canvas-size="auto" color="#FFFF00" mirror="true"><Mask texture="HalfAlpha"/>
        <Image name="white" texture="White" size="16,8"/><Image name="green" texture="Green" position="8,0" size="8,8"/></Canvas>)";
    auto xml = scenetest::ParseMarkup(markup);
    scene.reset(CreateObjectByTag("Canvas"));
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->Load(xml.get()));
    hcContainerImage* canvasImage = AsCanvas(scene.get());
    // "auto" takes the extent of the white child, 16 by 8; the green one covers columns 8 to 15
    // inside it.
    EXPECT_EQ(canvasImage->GetCanvasSize(), (hcPoint{16, 8}));
    EXPECT_EQ(scene->GetSize(), Vector2(16, 8));
    EXPECT_EQ(ChildNames(*scene), (std::vector<std::string>{"white", "green"}));
    // A child names the canvas as its parent, although it is held by the canvas's content
    // container.
    EXPECT_EQ(scene->FindChild("green")->GetParent(), scene.get());

    Frame();
    // The mask hides the left half; mirrored, the right half shows the white child, tinted yellow.
    for (int x : {0, 3, 5}) {
        EXPECT_EQ(At(x, 4), 0xFF000000u) << x;
    }
    for (int x : {10, 13, 15}) {
        EXPECT_EQ(At(x, 4), 0xFFFFFF00u) << x;
    }
    // Column 16 is the first one past the 16-pixel picture and must keep the background.
    EXPECT_EQ(At(16, 4), 0xFF000000u);

    // The change is made on the live object after a frame, so it has to reach the next frame
    // without a reload. Column 10 then shows the green child, and green times the yellow tint
    // stays green: 00FF00 by FFFF00 gives 00FF00.
    AsCanvas(scene.get())->SetMirror(false);
    Frame();
    for (int x : {10, 13, 15}) {
        EXPECT_EQ(At(x, 4), 0xFF00FF00u) << x;
    }

    const std::string saved = scenetest::SaveObject(*scene);
    // The size that "auto" worked out is written as plain numbers, so a reload does not measure
    // the children again.
    EXPECT_NE(saved.find(R"(canvas-size="16,8")"), std::string::npos) << saved;
    auto again = scenetest::LoadObject(saved);
    ASSERT_TRUE(again);
    // Saving the reloaded object must give the same text, which shows that the saved form is
    // stable.
    EXPECT_EQ(scenetest::SaveObject(*again), saved);
    EXPECT_EQ(ChildNames(*again), (std::vector<std::string>{"white", "green"}));
}

TEST_F(CanvasScene, AutomaticSizeComesFromTheFirstChildWithAnExtent)
{
    // The extent is the child's far edge in canvas space. A first child of 200,100 settles it and
    // the larger second one is ignored; a first child of 0,0 is passed over, and the next gives 50
    // + 500 = 550. With position 4, pivot 2 and scale 2, a size of 10,6 ends at 4 + (10 - 2) * 2 =
    // 20 and 4 + (6 - 2) * 2 = 12.
    const struct
    {
        const char* markup;
        // This is the surface in whole pixels, while the field below is the extent in the scene.
        // They differ in the row with size="10,10", where a 30 by 20 picture is shown at 10 by 10.
        hcPoint canvasSize;
        Vector2 size;
    } cases[] = {
        {R"(<Canvas canvas-size="auto"><Group size="200,100"/><Group position="50,50" size="500,500"/></Canvas>)",
         {200, 100}, {200, 100}},
        {R"(<Canvas><Group size="0,0"/><Group position="50,50" size="500,500"/></Canvas>)", {550, 550}, {550, 550}},
        {R"(<Canvas canvas-size="auto" size="10,10"><Group size="30,20"/></Canvas>)", {30, 20}, {10, 10}},
        {R"(<Canvas canvas-size="auto"><Group position="4,4" pivot="2,2" size="10,6" scale="2"/></Canvas>)",
         {20, 12}, {20, 12}},
        {R"(<Canvas canvas-size="300"/>)", {300, 300}, {300, 300}},
        {R"(<Canvas canvas-size="40,-5"/>)", {40, 40}, {40, 40}},
        {R"(<Canvas size="33.7,20.2"/>)", {34, 21}, {34, 21}},
        {R"(<Canvas canvas-size="abc"/>)", {0, 0}, {0, 0}},
        {R"(<Canvas canvas-size="1e30,5"/>)", {INT32_MAX, 5}, {2147483648.0f, 5}},
    };
    // The later rows cover awkward numbers. A single 300 serves both axes, -5 is replaced by the
    // first value 40, and 33.7,20.2 rounds up to 34,21. Text that is no number gives 0, and 1e30
    // is held at INT32_MAX, whose nearest float is 2147483648.
    for (const auto& c : cases) {
        auto object = scenetest::LoadObject(c.markup);
        ASSERT_TRUE(object) << c.markup;
        EXPECT_EQ(AsCanvas(object.get())->GetCanvasSize(), c.canvasSize) << c.markup;
        EXPECT_EQ(object->GetSize(), c.size) << c.markup;
    }
    // No surface below 1 pixel, and nothing is logged for it.
    auto empty = scenetest::LoadObject(R"(<Canvas name="empty" canvas-size="abc"/>)");
    EXPECT_EQ(AsCanvas(empty.get())->GetRenderSurface(), nullptr);
    EXPECT_FALSE(Logged("Failed to create render surface"));
}

TEST_F(CanvasScene, AFailedSurfaceIsLoggedWithTheName)
{
    // The failure is armed before the load, so it is waiting whenever the canvas first asks for
    // its surface.
    scope->Device()->InjectCreateFailure(gfx::ResourceKind::RenderSurface, gfx::Result::OutOfVideoMemory);
    auto object = scenetest::LoadObject(R"(<Canvas name="broken" canvas-size="8"/>)");
    ASSERT_TRUE(object);
    EXPECT_EQ(AsCanvas(object.get())->GetRenderSurface(), nullptr);
    EXPECT_TRUE(Logged("Failed to create render surface (broken)"));
    // The fixture's scene takes over the object, so Frame draws the canvas that has no surface.
    scene = std::move(object);
    Frame(); // goes on without a picture of its children
    EXPECT_EQ(At(20, 20), 0xFF000000u);
}

TEST_F(CanvasScene, AOnePixelCheckerIsCopiedExactlyAtEvenAndOddWidths)
{
    // Neighbouring pixels always differ: (0,0) has sum 0 and is red, (1,0) has sum 1 and is blue.
    // A shift by part of a pixel or any filtering would therefore change the colours.
    const gfx::Image checker = scenetest::MakePicture(
        201, 101, [](int x, int y) { return (x + y) % 2 == 0 ? 0xFFFF0000u : 0xFF0000FFu; });
    AddTexture("Checker", checker);
    // At 200 the canvas is one column narrower than the picture, at 201 it matches; both cut off
    // the picture's last row.
    for (int width : {200, 201}) {
        const std::string markup = "<Canvas canvas-size=\"" + std::to_string(width) + ",100\">" +
                                   R"(<Image texture="Checker" clip="0,0,201,101"/></Canvas>)";
        Build(markup);
        ASSERT_TRUE(scene);
        Frame();
        // Mismatches are counted and checked once, so a broken copy gives one message per width
        // instead of up to 201 * 100 = 20100.
        int wrong = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < width; ++x) wrong += At(x, y) != checker.PixelArgb(x, y);
        EXPECT_EQ(wrong, 0) << width;
        // For the 200-pixel canvas, the picture's last column would land here if the canvas did
        // not cut it off.
        EXPECT_EQ(At(width, 50), 0xFF000000u) << width;
    }
}

TEST_F(CanvasScene, AFrozenCanvasKeepsItsLastPictureWhileItsChildrenUpdate)
{
    Build(R"(<Canvas canvas-size="8"><Image name="pic" texture="Green" size="8,8"/></Canvas>)");
    // This frame has to come before the freeze, because it draws the green picture that the canvas
    // then keeps.
    Frame();
    EXPECT_EQ(At(4, 4), 0xFF00FF00u);
    auto* canvasImage = AsCanvas(scene.get());
    canvasImage->SetFrozen(true);
    auto* child = scene->FindChild("pic");
    // Hiding the child would turn the canvas black if it were redrawn, so green in the next frame
    // proves that the old picture is still in use.
    child->SetVisible(false);
    auto* probe = new scenetest::ProbeModifier("probe");
    child->AddModifier(probe, false, false);
    // The event list is shared, so it is emptied to leave just the entries of the update below.
    scenetest::Events().clear();
    scene->Update(0.1f);
    // Freezing stops the redrawing but not the updates: the modifier of the hidden child still
    // runs.
    EXPECT_EQ(scenetest::Events(), std::vector<std::string>{"update:probe"});
    Frame();
    EXPECT_EQ(At(4, 4), 0xFF00FF00u);
    // Unfreezing is enough to have the children drawn again, and the change made in the meantime
    // shows up.
    canvasImage->SetFrozen(false);
    Frame();
    EXPECT_EQ(At(4, 4), 0xFF000000u);
}

TEST_F(CanvasScene, TheContentUpdatesFirstAndADestroyedChildLeavesIt)
{
    Build(R"(<Canvas canvas-size="8"><Traits><probe/></Traits><Group name="a"><Traits><probe2/></Traits></Group>
        <Group name="b"/></Canvas>)");
    ASSERT_TRUE(scene);
    scenetest::Events().clear();
    scene->Update(0.1f);
    // The child's modifier reports before the canvas's own, so a canvas modifier sees children
    // already updated in the same pass.
    EXPECT_EQ(scenetest::Events(), (std::vector<std::string>{"update:probe2", "update:probe"}));

    // One update is enough to remove the child from the list that the canvas reports; its sibling
    // stays.
    scene->FindChild("a")->AddModifier(new hcObjectModDestroy(0), false, false);
    scene->Update(0.1f);
    EXPECT_EQ(ChildNames(*scene), std::vector<std::string>{"b"});
}

TEST_F(CanvasScene, ContentAnswersForChildrenSocketsBindingsAndDependencies)
{
    Build(R"(<Canvas canvas-size="8" name="c"><Binding name="own" attribute="scale"/><Mask texture="Split"/>
        <Image name="pic" texture="Green"><Binding name="deep" attribute="rotation"/></Image>
        <Group name="g"><Binding name="own" attribute="rotation"/></Group></Canvas>)");
    ASSERT_TRUE(scene);
    // The content container is not counted: the canvas answers with the two objects inside it.
    EXPECT_EQ(scene->GetChildCount(), 2u);
    EXPECT_EQ(scene->GetChild(1)->GetName(), "g");
    // An index equal to the count gives null.
    EXPECT_EQ(scene->GetChild(2), nullptr);
    EXPECT_EQ(scene->FindChild("pic")->GetName(), "pic");

    // The content is asked first: its child's "own" wins over the canvas's.
    scene->FindSocket("own")->SetValue(2);
    EXPECT_EQ(scene->FindChild("g")->GetRotation(), 2.0f);
    // The canvas's own "own" is bound to its scale, which stays at 1, so setting the socket
    // reached the child alone.
    EXPECT_EQ(scene->GetScale(), 1.0f);
    ASSERT_NE(scene->FindSocket("deep"), nullptr);

    std::vector<std::pair<std::string, std::string>> bindings;
    // Bindings of the content come first and those of the canvas last. The same name on two
    // objects gives two entries; they are not merged.
    scene->CollectBindings(bindings);
    EXPECT_EQ(bindings, (std::vector<std::pair<std::string, std::string>>{
                            {"deep", "rotation"}, {"own", "rotation"}, {"own", "scale"}}));

    // The canvas adds the texture of its own mask to what its children need.
    hcAssetDependencySet dependencies;
    scene->CollectDependencies(&dependencies);
    std::vector<std::string> keys;
    for (const auto& entry : dependencies.GetAssets()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"Texture.Green", "Texture.Split"}));
}

TEST_F(CanvasScene, InspectionAndThePropertyPage)
{
    Build(R"(<Canvas name="c" canvas-size="8,4"><Group name="inner"/></Canvas>)");
    hcXML xml("Root");
    scene->Inspect(&xml);
    const std::string text = xml.ToString();
    EXPECT_NE(text.find(R"(<Canvas Name="c" CanvasSize="8,4">)"), std::string::npos) << text;
    // Unlike the child list, inspection does show the content, as a group with an empty name
    // between the canvas and "inner".
    EXPECT_NE(text.find(R"(<Group Name="">)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<Group Name="inner" />)"), std::string::npos) << text;

    hcPropertySet set;
    scene->FillPropertySet(&set);
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < set.GetCount(); ++i) rows.push_back(set.GetAt(i)->GetName());
    EXPECT_EQ(rows.front(), "Name");
    // These rows would concern a texture or animation of the canvas itself, whereas its picture
    // comes from its children.
    for (const char* absent : {"Pixelate", "Animation name", "Animation Speed", "Texture"}) {
        EXPECT_EQ(std::find(rows.begin(), rows.end(), absent), rows.end()) << absent;
    }
    for (const char* present : {"Color", "Opacity", "Blending", "Mirror", "Flip", "Position", "Visible"}) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), present), rows.end()) << present;
    }
}

TEST_F(CanvasScene, SetContentTakesANewContentAndKeepsTheCurrentOne)
{
    hcContainerImage image(nullptr, "i");
    // A canvas has a content from construction on, so children can be added without setting one
    // first.
    hcContainer* first = image.GetContent();
    first->AddChild(new hcContainer(nullptr, "kept"));
    // Passing the current content must not destroy it, and null on the next line must not clear
    // it; the named child found below shows that it survived both.
    image.SetContent(first);
    image.SetContent(nullptr);
    // The test stops here on a mismatch, because the following lines use the pointer.
    ASSERT_EQ(image.GetContent(), first);
    EXPECT_EQ(first->GetParent(), &image);
    EXPECT_EQ(first->FindChild("kept")->GetName(), "kept");
    auto* second = new hcContainer(nullptr, "second");
    image.SetContent(second);
    EXPECT_EQ(image.GetContent(), second);
    EXPECT_EQ(second->GetParent(), &image);
}

TEST_F(CanvasScene, ASurfaceLargerThanAskedShowsOnlyTheUsedPart)
{
    // The old device scope has to go before the new one is made. Assigning directly would build
    // the second while the first still exists, since the right-hand side is evaluated before the
    // old object is released.
    scope.reset();
    gfx::DeviceOptions overrides;
    overrides.pow2Only = true;
    scope = std::make_unique<testsupport::EngineDeviceScope>(gfx::Size{320, 256}, overrides);
    ASSERT_TRUE(scope->Ok());
    hcContainerImage image(nullptr, "");
    // With powers of two only, 300 by 200 is rounded up to 512 by 256. The canvas has to remember
    // both sizes, because the texture rectangle is the asked size divided by the real one: 300 /
    // 512 and 200 / 256.
    image.CreateRenderSurface({300, 200});
    ASSERT_NE(image.GetRenderSurface(), nullptr);
    EXPECT_EQ(image.GetSurfaceSize(), Vector2(512, 256));
    EXPECT_EQ(image.GetUsableSize(), Vector2(300, 200));
    const hcRectF r = image.GetTextureRect();
    EXPECT_EQ(r, (hcRectF{0, 0, 300.0f / 512.0f, 200.0f / 256.0f}));
}

TEST_F(CanvasScene, AfterADeviceLossTheSurfaceAndTheGeometryComeBack)
{
    Build(R"(<Canvas canvas-size="8"><Image texture="Green" size="8,8"/></Canvas>)");
    Frame();
    ASSERT_EQ(At(4, 4), 0xFF00FF00u);
    // The order matters to what is tested: the device is reset, then assets are reloaded, then the
    // scene is told, so its textures are back before the canvas draws its children again.
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    hcAssetManager::Get()->ReloadAll();
    scene->OnDeviceReset();
    ASSERT_NE(AsCanvas(scene.get())->GetRenderSurface(), nullptr);
    Frame();
    EXPECT_EQ(At(4, 4), 0xFF00FF00u);
    // Column 9 lies past the 8-pixel canvas, so the geometry came back at its old size and not
    // just the picture.
    EXPECT_EQ(At(9, 4), 0xFF000000u);
}
