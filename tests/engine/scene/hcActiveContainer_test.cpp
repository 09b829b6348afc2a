// The active container ("SmartCanvas"): children drawn directly and clipped, or through one off-screen
// picture when tinted or translucent; the picture following colour, blending, flip, mirror and size; the
// children staying the container's own in both modes; sizing and markup.
#include "ImageSceneFixture.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcButton.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcGroupSet.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectModResize.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The cast is not checked at run time, so the object must really be an hcActiveContainer; null
// stays null.
hcActiveContainer* AsActive(hcObject* object) { return static_cast<hcActiveContainer*>(object); }

// The tests draw white on black, so this channel serves as brightness: 255 is opaque white and
// about 128 is white at half opacity.
int Red(uint32_t argb) { return int((argb >> 16) & 0xFF); }

struct SmartScene : scenetest::ImageScene
{
    // Set in the constructor because gtest runs SetUp after it, and SetUp hands the canvas size to
    // the device.
    SmartScene() { canvas = {128, 96}; }
    // Valid only when the markup's root element is an active container; for one inside a group the
    // tests use FindChild with AsActive.
    hcActiveContainer* Smart() { return AsActive(scene.get()); }
};

} // namespace

TEST_F(SmartScene, OpaqueChildrenAreClippedAndATranslucentContainerFadesThemAsOne)
{
    Build(R"(<SmartCanvas size="16,16"><Image texture="White" size="12,12"/>
        <Image texture="White" position="6,6" size="20,20"/></SmartCanvas>)");
    ASSERT_TRUE(scene);
    EXPECT_TRUE(Smart()->IsClippingChildren());
    Frame();
    EXPECT_EQ(At(3, 3), 0xFFFFFFFFu);
    // The second image spans 6 to 26, so it covers this last pixel inside the 16x16 container and
    // would also reach x = 17 without clipping.
    EXPECT_EQ(At(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(At(17, 10), 0xFF000000u); // clipped at the container's edge
    // An opaque, untinted container draws directly and has no picture.
    EXPECT_EQ(Smart()->GetRenderTarget(), nullptr);

    scene->SetOpacity(0.5f);
    Frame();
    ASSERT_NE(Smart()->GetRenderTarget(), nullptr);
    // x = 3 lies in the first image only, 8 in both and 14 in the second only. Fading each child
    // by itself would give 0.5 + 0.5 * 0.5 = 0.75 in the overlap, about 191; fading them as one
    // picture gives 128 at each point.
    const uint32_t single = At(3, 3), overlap = At(8, 8), other = At(14, 14);
    EXPECT_EQ(overlap, single);
    EXPECT_EQ(other, single);
    EXPECT_NEAR(Red(single), 128, 2);
    EXPECT_EQ(At(17, 10), 0xFF000000u);

    scene->SetOpacity(1.0f);
    Frame();
    // The picture is gone once a frame has been drawn at full opacity.
    EXPECT_EQ(Smart()->GetRenderTarget(), nullptr);
    EXPECT_EQ(At(8, 8), 0xFFFFFFFFu);
}

TEST_F(SmartScene, ThePictureFollowsColourBlendingFlipMirrorAndSize)
{
    Build(R"(<SmartCanvas size="16,8" opacity="0.5"><Image texture="Split" size="16,8"/></SmartCanvas>)");
    Frame();
    hcContainerImage* picture = Smart()->GetRenderTarget();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetColor().a, 0.5f);
    EXPECT_EQ(picture->GetCanvasSize(), (hcPoint{16, 8}));
    // No Frame is drawn from here to the end of the test, so each setter has to pass its value on
    // to the existing picture at once. SetRGB leaves the opacity at 0.5.
    scene->SetRGB(1, 0, 0);
    EXPECT_EQ(picture->GetColor(), hcColor(1, 0, 0, 0.5f));
    scene->SetBlendMode(hcObject::BlendAdditive);
    EXPECT_EQ(picture->GetBlendMode(), int(hcObject::BlendAdditive));
    Smart()->SetMirror(true);
    Smart()->SetFlip(true);
    EXPECT_TRUE(picture->IsMirrored());
    EXPECT_TRUE(picture->IsFlipped());
    scene->SetSizeXY(20, 10);
    // A resize keeps the same picture object and changes its canvas size, so the pointer taken
    // above stays valid.
    EXPECT_EQ(Smart()->GetRenderTarget(), picture);
    EXPECT_EQ(picture->GetCanvasSize(), (hcPoint{20, 10}));
    EXPECT_EQ(picture->GetSize(), Vector2(20, 10));

    // A bound opacity reaches the picture as well.
    auto xml = scenetest::ParseMarkup(R"(<Binding name="fade" attribute="color.opacity"/>)");
    hcAttributeSocket* fade = scene->CreateSocket("fade", "color.opacity");
    ASSERT_NE(fade, nullptr);
    fade->SetValue(0.25f);
    EXPECT_EQ(picture->GetColor().a, 0.25f);
    // CreateSocket leaves the socket to the caller, who deletes it here while the scene still
    // exists.
    delete fade;
}

TEST_F(SmartScene, MirroringWithClippingMirrorsTheChildrenInsideTheRectangle)
{
    // Split: red on the left half, green on the right.
    const char* markup = R"(<Group><SmartCanvas name="clip" size="16,8" mirror="true"><Image texture="Split" size="16,8"/></SmartCanvas>
        <SmartCanvas name="plain" position="32,0" size="16,8" mirror="true"><Image texture="Split" size="16,8"/></SmartCanvas>
        <SmartCanvas name="picture" position="64,0" size="16,8" mirror="true" color="#FFFFFE"><Image texture="Split" size="16,8"/></SmartCanvas></Group>)";
    // The containers start at x = 0, 32 and 64. The third is opaque, but its colour is one step
    // off white, and that tint is enough to make it draw through a picture.
    Build(markup);
    // With clipping off, the mirror flag has no effect on children drawn directly: x = 34 is 2
    // inside the container and still red.
    AsActive(scene->FindChild("plain"))->SetClipChildren(false);
    Frame();
    // Mirrored, the green half comes first: x = 2 is green and x = 13 is red.
    EXPECT_EQ(At(2, 4), 0xFF00FF00u);
    EXPECT_EQ(At(13, 4), 0xFFFF0000u);
    EXPECT_EQ(At(34, 4), 0xFFFF0000u); // scene-layer style: no clipping, no mirroring in direct mode
    EXPECT_EQ(At(45, 4), 0xFF00FF00u);
    // The mask drops the green byte, so only alpha, red and blue are compared: no red in the left
    // half, full red in the right.
    EXPECT_EQ(At(66, 4) & 0xFFFF00FF, 0xFF000000u); // the picture is mirrored too
    EXPECT_EQ(At(77, 4) & 0xFFFF00FF, 0xFFFF0000u);
}

TEST_F(SmartScene, ChildrenStayTheContainersOwnInOffScreenMode)
{
    Build(R"(<SmartCanvas size="32,16" opacity="0.5"><Image name="doomed" texture="White" size="8,8"/>
        <Image name="kept" texture="White" position="16,0" size="8,8"/></SmartCanvas>)");
    Frame();
    ASSERT_NE(Smart()->GetRenderTarget(), nullptr);
    hcObject* doomed = scene->FindChild("doomed");
    // Drawing through the picture must not hand the children over to it: the parent is still the
    // container, so FindChild and Update reach them as before.
    EXPECT_EQ(doomed->GetParent(), scene.get());
    EXPECT_NEAR(Red(At(4, 4)), 128, 2);

    // With a time of 0 the modifier removes its object in the next Update. The frame after that
    // must show black at (4, 4), so the picture may not keep old content.
    doomed->AddModifier(new hcObjectModDestroy(0), false, false);
    scene->Update(0.1f);
    EXPECT_EQ(scene->FindChild("doomed"), nullptr);
    Frame();
    EXPECT_EQ(At(4, 4), 0xFF000000u);
    EXPECT_NEAR(Red(At(20, 4)), 128, 2);

    // Created without a parent; AddChild then makes the scene its owner. It covers 8 to 12 on both
    // axes, so (10, 10) hits it and neither of the other two images.
    auto* added = new hcImage(nullptr, "added");
    scene->AddChild(added);
    added->SetTexture(hcAssetManager::Get()->GetTextureByName("White"));
    added->SetSizeXY(4, 4);
    added->SetPositionXY(8, 8);
    Frame();
    EXPECT_NEAR(Red(At(10, 10)), 128, 2);

    scene->SetOpacity(1.0f);
    Frame();
    EXPECT_EQ(Smart()->GetRenderTarget(), nullptr);
    // After the switch back to direct drawing the parents are unchanged too.
    for (hcObject* child : scene->GetChildren()) EXPECT_EQ(child->GetParent(), scene.get());
    EXPECT_EQ(At(10, 10), 0xFFFFFFFFu);
}

TEST_F(SmartScene, ThePictureHasScreenResolutionUnderScaledParents)
{
    Build(R"(<Group scale="1.5"><SmartCanvas name="s" size="10,6" scale="2" opacity="0.5"/></Group>)");
    Frame();
    hcContainerImage* picture = AsActive(scene->FindChild("s"))->GetRenderTarget();
    ASSERT_NE(picture, nullptr);
    // The picture is sized in screen pixels: the scales multiply to 1.5 * 2 = 3, so 10x6 becomes
    // 30x18. Its content keeps the size 10x6 and carries the scale 3 instead.
    EXPECT_EQ(picture->GetCanvasSize(), (hcPoint{30, 18}));
    EXPECT_EQ(picture->GetContent()->GetScale(), 3.0f);
    EXPECT_EQ(picture->GetContent()->GetSize(), Vector2(10, 6));
}

TEST_F(SmartScene, ANonDynamicContainerDrawsItsChildrenDirectlyAndOffersNoColourRows)
{
    Build(R"(<SmartCanvas size="16,16" opacity="0.5" dynamic="false"><Image texture="Green" size="8,8"/></SmartCanvas>)");
    Frame();
    // dynamic="false" wins over the opacity of 0.5: no picture is made and the child below shows
    // at full green.
    EXPECT_EQ(Smart()->GetRenderTarget(), nullptr);
    EXPECT_EQ(At(4, 4), 0xFF00FF00u);
    hcPropertySet set;
    scene->FillPropertySet(&set);
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < set.GetCount(); ++i) rows.push_back(set.GetAt(i)->GetName());
    EXPECT_EQ(rows.front(), "Name");
    // A non-dynamic container cannot apply these three, so it must not offer them; Mirror stays on
    // offer.
    for (const char* absent : {"Color", "Opacity", "Blending"}) {
        EXPECT_EQ(std::find(rows.begin(), rows.end(), absent), rows.end()) << absent;
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Mirror"), rows.end());

    // A second, empty set, so that index 1 refers to the rows of this fill.
    hcPropertySet dynamicSet;
    AsActive(scene.get())->SetDynamic(true);
    scene->FillPropertySet(&dynamicSet);
    EXPECT_EQ(dynamicSet.GetAt(1)->GetName(), "Appearance");
}

TEST_F(SmartScene, SizeFromTheChildrenAndTheMarkupRoundTrip)
{
    // Without a size attribute the container reaches from its origin to the far corner of its
    // children: 200 + 100 = 300 wide and 150 + 50 = 200 high. The child at -50 ends at x = -30,
    // left of the origin, and the result is 0 on both axes although it reaches down to y = 30. A
    // size in the markup wins over the children.
    const struct
    {
        const char* markup;
        Vector2 size;
    } cases[] = {
        {R"(<SmartCanvas><Group size="100,50"/><Group position="200,150" size="100,50"/></SmartCanvas>)", {300, 200}},
        {R"(<SmartCanvas/>)", {0, 0}},
        {R"(<SmartCanvas><Group position="-50,10" size="20,20"/></SmartCanvas>)", {0, 0}},
        {R"(<SmartCanvas size="40,30"><Group size="100,100"/></SmartCanvas>)", {40, 30}},
    };
    for (const auto& c : cases) {
        auto object = scenetest::LoadObject(c.markup);
        ASSERT_TRUE(object) << c.markup;
        EXPECT_EQ(object->GetSize(), c.size) << c.markup;
    }
    auto plain = scenetest::LoadObject(R"(<SmartCanvas size="4,4"/>)");
    // The default is left out of the markup; only dynamic="false" is written.
    EXPECT_EQ(scenetest::SaveObject(*plain).find("dynamic"), std::string::npos);
    auto fixed = scenetest::LoadObject(R"(<SmartCanvas size="4,4" dynamic="false" mirror="true"/>)");
    const std::string saved = scenetest::SaveObject(*fixed);
    EXPECT_NE(saved.find(R"(dynamic="false")"), std::string::npos) << saved;
    // Saving, loading and saving again must give the same text, so no attribute is lost or changed
    // on the way.
    EXPECT_EQ(scenetest::SaveObject(*scenetest::LoadObject(saved)), saved);
    EXPECT_TRUE(fixed->IsKindOf("SmartCanvas") && fixed->IsKindOf("Flipable"));
}

TEST_F(SmartScene, ReloadingAndZeroSizesDropThePicture)
{
    Build(R"(<SmartCanvas size="8,8" opacity="0.5"><Image texture="White" size="8,8"/></SmartCanvas>)");
    Frame();
    ASSERT_NE(Smart()->GetRenderTarget(), nullptr);
    auto xml = scenetest::ParseMarkup(R"(<SmartCanvas opacity="0.5"><Image texture="White" size="8,8"
        behind-parent="true"/></SmartCanvas>)");
    ASSERT_TRUE(scene->Load(xml.get()));
    // Load drops the picture at once, without waiting for the next frame.
    EXPECT_EQ(Smart()->GetRenderTarget(), nullptr);
    scene->SetSizeXY(0, 0);
    Frame();
    // No picture for a zero size: only the behind-parent child is drawn.
    EXPECT_EQ(Smart()->GetRenderTarget(), nullptr);
    // Full white and not 128: with no picture to fade, the container's opacity does not reach the
    // child.
    EXPECT_EQ(At(4, 4), 0xFFFFFFFFu);
}

TEST_F(SmartScene, AfterADeviceLossThePictureGetsANewSurface)
{
    Build(R"(<SmartCanvas size="8,8" opacity="0.5"><Image texture="White" size="8,8"/></SmartCanvas>)");
    Frame();
    const int before = Red(At(4, 4));
    // The order matters: the device is reset, the textures are reloaded, and only then is the
    // scene told, so that it rebuilds on a working device. The picture and its surface must exist
    // right after OnDeviceReset, before a frame is drawn.
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    hcAssetManager::Get()->ReloadAll();
    scene->OnDeviceReset();
    ASSERT_NE(Smart()->GetRenderTarget(), nullptr);
    ASSERT_NE(Smart()->GetRenderTarget()->GetRenderSurface(), nullptr);
    Frame();
    EXPECT_EQ(Red(At(4, 4)), before);
}

TEST_F(SmartScene, AClippedContainerInsideASurfaceLeavesSeparateAlphaOn)
{
    Build(R"(<Canvas canvas-size="16"><SmartCanvas size="8,8"><Image texture="White" size="8,8"/></SmartCanvas>
        <Image texture="White" position="8,0" size="8,8" opacity="0.5"/></Canvas>)");
    Frame();
    // The half-transparent image drawn after the clipped container keeps alpha 0.5 in the surface (0.25 if
    // separate alpha were off), so the canvas shows it at a quarter of white over black.
    EXPECT_EQ(At(4, 4), 0xFFFFFFFFu);
    // White at half opacity over the empty surface leaves colour 128 with alpha 0.5, and drawing
    // the surface on black gives 128 * 0.5 = 64. An alpha of 0.25 would give 32.
    EXPECT_NEAR(Red(At(12, 4)), 64, 3);
    // Separate alpha is for drawing into the surface; it must be off again on the main canvas.
    EXPECT_FALSE(scope->Device()->State().separateAlpha);
}

TEST_F(SmartScene, AChildDeletedAndAResizeInOneFrameNeverReachTheDeletedChild)
{
    // Containers drawing through their picture (translucent); in each case one child is deleted and the
    // container resized before the next render, the way a destroy modifier and a resize (modifier, action,
    // socket, relative layout) meet in one frame. The picture must not lay out or draw the deleted child.
    struct Case
    {
        const char* name;
        const char* markup;
        // Runs after one frame has been drawn, so the picture already exists and knows the child.
        // Each case must delete "doomed" and leave the root 40x16 with "kept" in place, because
        // the loop below checks them all alike.
        std::function<void(hcObject& root)> deleteAndResize;
    };
    const Case cases[] = {
        {"removed child, then a resize", R"(<SmartCanvas size="32,16" opacity="0.5"><Image name="doomed" texture="White" size="8,8"/>
            <Image name="kept" texture="White" position="16,0" size="8,8"/></SmartCanvas>)",
         [](hcObject& root) {
             root.RemoveChild(root.FindChild("doomed"), true);
             root.SetSizeXY(40, 16);
         }},
        {"destroy and resize modifiers", R"(<ScrollCanvas size="32,16" opacity="0.5"><Image name="doomed" texture="White" size="8,8"/>
            <Image name="kept" texture="White" position="16,0" size="8,8"/></ScrollCanvas>)",
         [](hcObject& root) {
             root.FindChild("doomed")->AddModifier(new hcObjectModDestroy(0), false, false);
             // The resize takes 0.05 s, so the single Update(0.1f) completes it and removes the
             // child in the same pass.
             root.AddModifier(new hcObjectModResize({32, 16}, {40, 16}, 0.05f, false), false, false);
             root.Update(0.1f);
         }},
        {"a bound width", R"(<SmartCanvas size="32,16" opacity="0.5"><Image name="doomed" texture="White" size="8,8"/>
            <Image name="kept" texture="White" position="16,0" size="8,8"/></SmartCanvas>)",
         [](hcObject& root) {
             root.RemoveChild(root.FindChild("doomed"), true);
             // Binds the width alone, so the height stays 16. The socket is freed when the lambda
             // returns, after its value has been applied.
             std::unique_ptr<hcAttributeSocket> width(root.CreateSocket("w", "size.width"));
             width->SetValue(40);
         }},
        {"a set's shown state", R"(<Set size="32,16" opacity="0.5"><State name="one"><Image name="doomed" texture="White" size="8,8"/>
            <Image name="kept" texture="White" position="16,0" size="8,8"/></State></Set>)",
         [](hcObject& root) {
             // The images belong to the content of the set's shown state and not to the set
             // itself, so the child is removed there while the resize goes to the set.
             hcContainer* content = static_cast<hcGroupSet&>(root).GetContent();
             content->RemoveChild(content->FindChild("doomed"), true);
             root.SetSizeXY(40, 16);
         }},
        {"a button state", R"(<Button size="32,16"><Default opacity="0.5"><Image name="doomed" texture="White" size="8,8"/>
            <Image name="kept" texture="White" position="16,0" size="8,8"/></Default></Button>)",
         [](hcObject& root) {
             // The opacity is on the Default state, so that container has the picture, while the
             // resize is made on the button around it.
             hcActiveContainer* state = static_cast<hcButton&>(root).GetStateContainer(hcButton::Default);
             state->RemoveChild(state->FindChild("doomed"), true);
             root.SetSizeXY(40, 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.markup);
        ASSERT_TRUE(scene);
        scene->Update(0);
        Frame();
        // (4, 4) lies in "doomed", which covers x from 0 to 8, and (20, 4) in "kept", which covers
        // 16 to 24.
        EXPECT_NEAR(Red(At(4, 4)), 128, 2);
        c.deleteAndResize(*scene);
        // Confirms that the resize really happened; without it the frames below would prove
        // nothing about the deleted child.
        EXPECT_EQ(scene->GetSize(), Vector2(40, 16));
        scene->Update(0.1f);
        Frame();
        EXPECT_EQ(At(4, 4), 0xFF000000u);
        EXPECT_NEAR(Red(At(20, 4)), 128, 2);
        // The device is lost and restored with the deleted child gone: the picture is made again.
        scene->OnDeviceReset();
        Frame();
        EXPECT_NEAR(Red(At(20, 4)), 128, 2);
        // Destroys the objects inside this case's trace, so a failure while they are deleted is
        // reported under its name.
        scene.reset();
    }
}

TEST_F(SmartScene, BehindParentChildrenOfAFadedContainerAreDrawnOnceInsideThePicture)
{
    Build(R"(<SmartCanvas size="16,16" opacity="0.5"><Image texture="White" size="8,8" behind-parent="true"/>
        <Image texture="Green" position="8,0" size="8,8"/></SmartCanvas>)");
    Frame();
    ASSERT_NE(Smart()->GetRenderTarget(), nullptr);
    // Faded with the rest (drawn twice it would stay fully white), and only once.
    EXPECT_NEAR(Red(At(4, 4)), 128, 2);
    // The second image is pure green, so its fade is read from the green byte.
    EXPECT_NEAR(int((At(12, 4) >> 8) & 0xFF), 128, 2);
    // Opaque again: drawn behind the container, directly.
    scene->SetOpacity(1.0f);
    Frame();
    // At full opacity there is no picture, and the child shows unfaded because nothing in the
    // container covers this point.
    EXPECT_EQ(At(4, 4), 0xFFFFFFFFu);
}
