// The scroll canvas: its scrollable extent, the shift it draws with (directly and through its off-screen
// picture), its clip, its sockets and its markup.
#include "ImageSceneFixture.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcAttributeSocket.h"
#include "engine/scene/hcScrollCanvas.h"

#include <memory>

using scenetest::ImageScene;

namespace {

struct ScrollScene : ImageScene
{
    ScrollScene() { canvas = {480, 340}; }

    // A 400 x 300 canvas at (20, 20) holding a blue strip of 1000 x 300 with a red marker 10 px wide at x 300.
    hcScrollCanvas* Load(const std::string& attributes)
    {
        const std::string markup = R"(<Group><ScrollCanvas name="c" position="20,20" size="400,300" )" + attributes +
                                   R"(><Image texture="White" size="1000,300" color="#0000FF"/>)"
                                   R"(<Image texture="White" position="300,0" size="10,300" color="#FF0000"/>)"
                                   R"(</ScrollCanvas></Group>)";
        hcObject* root = Build(markup);
        if (root == nullptr || root->GetChildren().empty()) return nullptr;
        hcObject* child = root->GetChildren().front();
        return child->IsKindOf("ScrollCanvas") ? static_cast<hcScrollCanvas*>(child) : nullptr;
    }

    // The screen column where the red marker starts, -1 when it is not seen inside the canvas.
    int MarkerColumn(uint32_t red)
    {
        for (int x = 20; x < 420; ++x)
            if (At(x, 150) == red) return x;
        return -1;
    }
};

} // namespace

TEST_F(ScrollScene, ShiftsTheChildrenByTheScrollOffsetInsideTheClip)
{
    struct Case
    {
        const char* attributes;
        int markerColumn;
        uint32_t red;
    } cases[] = {
        {R"(scroll-position="0,0")", 320, 0xFFFF0000},
        {R"(scroll-position="0.5,0")", 20, 0xFFFF0000},
        {R"(scroll-position="0.5,1")", 20, 0xFFFF0000},      // nothing to scroll vertically
        {R"(scroll-position="0.3333,0")", 121, 0xFFFF0000},  // 199.98 px, cut to 199
        {R"(scroll-position="120,0" relative="false")", 200, 0xFFFF0000},
        // Translucent: drawn through the off-screen picture, shifted the same way.
        {R"(scroll-position="0.5,0" opacity="0.5")", 20, 0xFF7F0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        hcScrollCanvas* canvas = Load(c.attributes);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->GetMaxScroll(), Vector2(600, 0));
        Frame();
        const uint32_t seen = At(c.markerColumn, 150);
        EXPECT_NEAR(int((seen >> 16) & 0xFF), int((c.red >> 16) & 0xFF), 3) << std::hex << seen;
        EXPECT_EQ(seen & 0xFF, 0u) << std::hex << seen;
        EXPECT_NE(At(c.markerColumn + 10, 150) & 0xFF, 0u) << "blue after the marker";
        // Children reach 1000 px but nothing is drawn past the canvas's right edge.
        EXPECT_EQ(At(430, 150), 0xFF000000u);
    }
}

TEST_F(ScrollScene, ContentSmallerThanTheCanvasScrollsOnlyInPixels)
{
    hcObject* root = Build(R"(<Group><ScrollCanvas size="400,300" scroll-position="1,0">)"
                           R"(<Image texture="White" position="100,0" size="10,10" color="#FF0000"/></ScrollCanvas></Group>)");
    ASSERT_NE(root, nullptr);
    auto* canvas = static_cast<hcScrollCanvas*>(root->GetChildren().front());
    EXPECT_EQ(canvas->GetMaxScroll(), Vector2(0, 0));
    EXPECT_EQ(canvas->GetScrollOffset(), (hcPoint{0, 0}));
    canvas->SetRelative(false);
    canvas->SetScrollPosition(40, 0);
    Frame();
    EXPECT_EQ(At(65, 5), 0xFFFF0000u);
    EXPECT_EQ(At(105, 5), 0xFF000000u);
}

TEST_F(ScrollScene, ExtentFollowsChildrenAndSize)
{
    hcScrollCanvas* canvas = Load("");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetContentExtent(), Vector2(1000, 300));
    canvas->SetSizeXY(500, 100);
    EXPECT_EQ(canvas->GetMaxScroll(), Vector2(500, 200));
    // A child that reports a change of its geometry.
    canvas->GetChildren().front()->SetSizeXY(1200, 300);
    canvas->GetChildren().front()->NotifyParentChanged();
    EXPECT_EQ(canvas->GetMaxScroll(), Vector2(700, 200));
}

TEST_F(ScrollScene, OnlyTheTwoScrollAttributesAreBindable)
{
    hcScrollCanvas canvas(nullptr, "c");
    std::unique_ptr<hcAttributeSocket> left(canvas.CreateSocket("x", "scroll.left"));
    std::unique_ptr<hcAttributeSocket> top(canvas.CreateSocket("y", "scroll.top"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(std::unique_ptr<hcAttributeSocket>(canvas.CreateSocket("p", "position.left")), nullptr);
    left->SetValue(0.25f);
    top->SetValue(0.75f);
    EXPECT_EQ(canvas.GetScrollPosition(), Vector2(0.25f, 0.75f));
}

TEST_F(ScrollScene, MarkupWritesThePositionAlwaysAndRelativeOnlyWhenOff)
{
    struct Case
    {
        const char* markup;
        const char* position;
        bool hasRelative;
    } cases[] = {
        {R"(<ScrollCanvas/>)", "0,0", false},
        {R"(<ScrollCanvas scroll-position="120,4.5" relative="false"/>)", "120,4.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        hcObject* object = Build(c.markup);
        ASSERT_NE(object, nullptr);
        hcXML out("ScrollCanvas");
        ASSERT_TRUE(object->Save(&out, 0));
        EXPECT_EQ(out.GetString("scroll-position"), c.position);
        EXPECT_EQ(out.HasAttribute("relative"), c.hasRelative);
    }
}
