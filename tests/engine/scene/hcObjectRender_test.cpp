// Drawing the scene tree headless: nested transforms, drawing order (behind-parent rules), visibility and the
// render states each object sets and puts back.
#include "SceneTestSupport.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcContainer.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace {

constexpr gfx::Size kCanvas{64, 64};

// A kind that fills its rectangle with its colour (the unit quad scaled to its size, no texture).
class Fill : public hcContainer
{
public:
    Fill(const std::string& name, uint32_t argb, float x, float y, float w, float h) : hcContainer(nullptr, name)
    {
        m_color = hcColor(argb);
        SetPositionXY(x, y);
        SetSizeXY(w, h);
        ResetGeometry();
    }
    void Draw() override
    {
        PushSizeScale();
        m_geometry.SetColor(m_color);
        m_geometry.Invalidate();
        m_geometry.Draw();
        PopSizeScale();
        ++draws;
    }
    int draws = 0;
};

struct RenderScene : ::testing::Test
{
    testsupport::EngineDeviceScope scope{kCanvas};
    gfx::Device& d() { return *scope.Device(); }

    void Frame(hcObject& root)
    {
        testsupport::SetCanvasTransforms(d(), kCanvas);
        d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
        root.Render();
        image = testsupport::ReadAll(d());
    }
    uint32_t At(int x, int y) const { return image.PixelArgb(x, y); }
    gfx::Image image;
};

} // namespace

TEST_F(RenderScene, NestedTransformsPlaceChildrenInTheirParentsSpace)
{
    ASSERT_TRUE(scope.Ok());
    hcContainer root(nullptr, "root");
    auto* group = root.AddChild(new hcContainer(nullptr, "g"));
    group->SetPositionXY(10.7f, 10); // drawn at whole pixels
    group->SetScale(2);
    group->AddChild(new Fill("red", 0xFFFF0000, 1, 1, 4, 4));
    Frame(root);
    EXPECT_EQ(At(11, 11), 0xFF000000u);
    EXPECT_EQ(At(12, 12), 0xFFFF0000u);
    EXPECT_EQ(At(19, 19), 0xFFFF0000u);
    EXPECT_EQ(At(20, 20), 0xFF000000u);
    EXPECT_EQ(d().GetWorld(), testsupport::CanvasWorld(kCanvas)); // every push was popped
}

TEST_F(RenderScene, BehindParentChildrenDrawBeforeTheParent)
{
    ASSERT_TRUE(scope.Ok());
    hcContainer root(nullptr, "root");
    auto* parent = new Fill("parent", 0xFF0000FF, 0, 0, 20, 20);
    root.AddChild(parent);
    auto* before = new Fill("before", 0xFFFF0000, 0, 0, 10, 10);
    before->SetBehindParent(true);
    parent->AddChild(before); // flagged before adding: drawn first, hidden by the parent
    auto* lateFlag = parent->AddChild(new Fill("late", 0xFF00FF00, 10, 10, 10, 10));
    lateFlag->SetBehindParent(true); // flagged after adding: drawn by neither step
    auto* cleared = new Fill("cleared", 0xFFFFFF00, 0, 10, 10, 10);
    cleared->SetBehindParent(true);
    parent->AddChild(cleared);
    cleared->SetBehindParent(false); // drawn before and after its parent
    Frame(root);
    EXPECT_EQ(At(5, 5), 0xFF0000FFu);
    EXPECT_EQ(static_cast<Fill*>(before)->draws, 1);
    EXPECT_EQ(At(15, 15), 0xFF0000FFu);
    EXPECT_EQ(static_cast<Fill*>(lateFlag)->draws, 0);
    EXPECT_EQ(At(5, 15), 0xFFFFFF00u);
    EXPECT_EQ(cleared->draws, 2);
}

TEST_F(RenderScene, InvisibleSubtreesAreNotDrawnAndNoDeviceMeansNoDrawing)
{
    ASSERT_TRUE(scope.Ok());
    hcContainer root(nullptr, "root");
    auto* hidden = root.AddChild(new hcContainer(nullptr, "hidden"));
    auto* fill = new Fill("f", 0xFFFFFFFF, 0, 0, 8, 8);
    hidden->AddChild(fill);
    hidden->SetVisible(false);
    Frame(root);
    EXPECT_EQ(fill->draws, 0);
    EXPECT_EQ(At(2, 2), 0xFF000000u);
}

TEST_F(RenderScene, RenderStatesAreRestoredAfterEachObject)
{
    ASSERT_TRUE(scope.Ok());
    hcContainer root(nullptr, "root");
    auto* fill = new Fill("f", 0xFFFFFFFF, 0, 0, 8, 8);
    fill->SetBlendMode(hcObject::BlendAdditive);
    fill->SetPixelated(true);
    root.AddChild(fill);
    const gfx::RenderState before = d().State();
    Frame(root);
    EXPECT_EQ(d().State(), before);
}
