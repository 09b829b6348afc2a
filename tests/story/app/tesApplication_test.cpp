// The story application layer: scene root and camera, zoom, canvas fitting, window-to-scene mapping, the
// per-frame update order and the letterbox drawn around the canvas.
#include "story/app/tesApplication.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesProjectManager.h"
#include "engine/assets/hcResource.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModifier.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "script/ScriptApi.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Exposes the frame operations the application frame calls.
class TestApplication : public tesApplication
{
public:
    using tesApplication::Initialize;
    using tesApplication::Render;
    using tesApplication::Update;

    // Starts the engine on an off-screen window of the size, which must outlive the application.
    bool Start(gfx::SurfaceHost* window, bool editorView, gfx::Size size = {800, 600}, uint32_t clearArgb = 0xFF000000)
    {
        // A headless window that could not be created arrives here as null; returning false lets
        // the test's assertion report it.
        if (window == nullptr) return false;
        EngineSettings settings;
        settings.editorView = editorView;
        settings.width = size.w;
        settings.height = size.h;
        settings.clearColor = hcColor(clearArgb);
        // The viewport size is set before Init because tests read the fitted zoom straight after
        // Start.
        SetViewportSize(size.w, size.h);
        return Init(window, settings, false, false);
    }
};

std::unique_ptr<gfx::SurfaceHost> Window(gfx::Size size = {800, 600})
{
    // The error text is dropped; a failed creation shows up as a null window, which Start turns
    // into false.
    std::string error;
    return gfx::CreateHeadlessHost(size, &error);
}

// Fills its rectangle with its colour.
class Fill : public hcContainer
{
public:
    Fill(uint32_t argb, float w, float h) : hcContainer(nullptr, "fill")
    {
        m_color = hcColor(argb);
        SetSizeXY(w, h);
        ResetGeometry();
    }
    void Draw() override
    {
        // The size scale is pushed for this rectangle alone and must be popped again, or it would
        // carry over to whatever is drawn next.
        PushSizeScale();
        m_geometry.SetColor(m_color);
        m_geometry.Invalidate();
        m_geometry.Draw();
        PopSizeScale();
    }
};

// Adds up the seconds of each update it receives, so a test can see whether updates reached the
// object it sits on, and how much time they carried.
class Counter : public hcObjectModifier
{
public:
    explicit Counter(float* total) : m_total(total) {}
    bool Update(float seconds, hcObject*) override
    {
        *m_total += seconds;
        return false;
    }
    std::string GetTypeName() const override { return "counter"; }
    std::string GetDisplayName() const override { return "Counter"; }

private:
    // Borrowed from the test, so the float has to stay alive for as long as updates can reach the
    // modifier.
    float* m_total;
};

} // namespace

TEST(StoryApplication, RootAndCameraAndZoomSteps)
{
    auto window = Window();
    TestApplication app;
    EXPECT_EQ(tesApplication::Get(), &app);
    EXPECT_EQ(app.GetZoom(), 1.0f);
    app.ZoomBy(3); // nothing without a root
    EXPECT_EQ(app.GetZoom(), 1.0f);
    ASSERT_TRUE(app.Start(window.get(), true));
    ASSERT_NE(app.GetSceneRoot(), nullptr);
    EXPECT_EQ(app.GetSceneRoot()->GetName(), "Scene root");
    EXPECT_EQ(app.GetCamera()->GetName(), "Camera");
    EXPECT_EQ(app.GetCamera()->GetParent(), app.GetSceneRoot());
    EXPECT_EQ(app.GetSceneManipulator()->GetSceneRoot(), app.GetSceneRoot());
    app.ZoomBy(20);
    EXPECT_EQ(app.GetZoom(), 3.0f);
    // Back to 1 so that the seven steps down are counted from there and not from the 3.0 just
    // reached.
    app.SetZoom(1.0f);
    app.ZoomBy(-7);
    EXPECT_EQ(app.GetZoom(), 0.25f);
}

TEST(StoryApplication, CanvasFittingFollowsTheRenderTarget)
{
    struct Case
    {
        int w, h;
        // The smaller of the two ratios wins. 800x600 in 1024x768 gives 1.28 both ways; 600x800
        // gives 1024/600 = 1.71 and 768/800 = 0.96, so 0.96. A canvas with no width can't be
        // divided by and leaves the zoom at 1.
        float zoom;
    } cases[] = {{800, 600, 1.28f}, {600, 800, 0.96f}, {0, 600, 1.0f}};
    for (const Case& c : cases) {
        auto window = Window({1024, 768});
        TestApplication app;
        // Set after the application exists but before Start, since the fit is checked right after
        // Start with no further call.
        tesProjectManager::Get()->SetCanvasSize({c.w, c.h});
        ASSERT_TRUE(app.Start(window.get(), false, {1024, 768}));
        EXPECT_FLOAT_EQ(app.GetZoom(), c.zoom) << c.w << "x" << c.h;
        EXPECT_EQ(app.GetSceneRoot()->GetSize(), Vector2(float(c.w), float(c.h)));
        EXPECT_EQ(app.GetCamera()->GetPosition(), Vector2(c.w / 2.0f, c.h / 2.0f));
        // Position and pivot are both the canvas centre, (400, 300) for the first case, so scaling
        // or turning the camera keeps the centre in place.
        EXPECT_EQ(app.GetCamera()->GetPivot(), Vector2(c.w / 2.0f, c.h / 2.0f));
    }
    // The editor keeps its zoom but still resizes and re-centres.
    auto editorWindow = Window();
    TestApplication editor;
    // 640x480 would fit this 800x600 window at 1.25, so a zoom of 1 shows that the editor view
    // skips the fit.
    tesProjectManager::Get()->SetCanvasSize({640, 480});
    ASSERT_TRUE(editor.Start(editorWindow.get(), true));
    EXPECT_EQ(editor.GetZoom(), 1.0f);
    EXPECT_EQ(editor.GetCamera()->GetPosition(), Vector2(320, 240));
}

TEST(StoryApplication, WindowPositionsAndCameraReset)
{
    auto window = Window();
    TestApplication app;
    tesProjectManager::Get()->SetCanvasSize({800, 600});
    ASSERT_TRUE(app.Start(window.get(), true));
    app.SetZoom(2);
    app.SetPan({10, 20});
    // The pan comes off first, then the zoom is divided out, then the centre is added: (30 - 10) /
    // 2 + 400 = 410 and (60 - 20) / 2 + 300 = 320. Window and canvas are the same size here, so
    // both have their centre at (400, 300).
    const Vector2 p = app.WindowToScene({30, 60});
    EXPECT_EQ(p, Vector2(410, 320));

    float total = 0;
    hcContainer* camera = app.GetCamera();
    // A running modifier could move the camera again after a reset, so ResetCamera has to drop the
    // modifiers as well as restore the values.
    camera->AddModifier(new Counter(&total), false, false);
    camera->SetScale(3);
    camera->SetRotation(1);
    camera->SetPositionXY(5, 5);
    camera->SetPivot({7, 7}); // as a shake cut short leaves it
    app.ResetCamera();
    EXPECT_EQ(camera->GetPivot(), Vector2(400, 300));
    EXPECT_TRUE(camera->GetModifiers().empty());
    EXPECT_EQ(camera->GetPosition(), Vector2(400, 300));
    EXPECT_EQ(camera->GetScale(), 1.0f);
    EXPECT_EQ(camera->GetRotation(), 0.0f);
}

TEST(StoryApplication, UpdateAdvancesTheSceneTree)
{
    auto window = Window();
    TestApplication app;
    tesProjectManager::Get()->SetCanvasSize({800, 600});
    ASSERT_TRUE(app.Start(window.get(), true));
    float total = 0;
    app.GetCamera()->AddModifier(new Counter(&total), false, false);
    // The modifier sits on the camera, a child of the scene root, so the total also shows that one
    // Update visits it once and with the time unscaled.
    app.Update(0.25f);
    EXPECT_FLOAT_EQ(total, 0.25f);
}

TEST(StoryApplication, TheGameLetterboxesTheCanvas)
{
    auto window = Window({64, 64});
    TestApplication app;
    // The 32x16 canvas fits the 64x64 window at min(64/32, 64/16) = 2. It then covers 64x32
    // pixels, from row 16 up to row 48, with a bar of 16 rows on either side.
    tesProjectManager::Get()->SetCanvasSize({32, 16});
    // The clear colour is red, so black pixels outside the canvas can only come from the letterbox
    // being drawn and not from the clear.
    ASSERT_TRUE(app.Start(window.get(), false, {64, 64}, 0xFFFF0000));
    EXPECT_EQ(app.GetZoom(), 2.0f);
    app.GetCamera()->AddChild(new Fill(0xFF00FF00, 32, 16)); // the camera turns about the centre, unmoved
    app.Tick();
    app.DrawFrame();
    const gfx::Image image = testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice());
    EXPECT_EQ(image.PixelArgb(32, 32), 0xFF00FF00u);
    // Row 17 lies just inside the canvas, whose top edge is at row 16, so a canvas placed a few
    // pixels too low would fail here.
    EXPECT_EQ(image.PixelArgb(1, 17), 0xFF00FF00u);
    EXPECT_EQ(image.PixelArgb(32, 2), 0xFF000000u);  // above the canvas
    EXPECT_EQ(image.PixelArgb(32, 61), 0xFF000000u); // below it
}

TEST(StoryApplication, StoryEventsBindOnlyToNovelHandlers)
{
    auto window = Window();
    TestApplication app;
    ASSERT_TRUE(app.Start(window.get(), true));
    // The script API is installed before the engine is created, so that the engine can be built
    // with it.
    InstallScriptApi();
    ASSERT_TRUE(app.CreateScriptEngine());
    EXPECT_TRUE(hcScriptEngineHolder::Get()->IsActive("angelscript"));
    app.BindStoryEvents(); // nothing built, no handler: no context is made
    EXPECT_FALSE(app.HasScriptContext());
    std::string paragraph = "unchanged";
    // With no handler bound the text passes through untouched, so callers can fire the event
    // whether or not a script listens.
    app.FireParagraphEvent(&paragraph);
    EXPECT_EQ(paragraph, "unchanged");
    app.UnbindStoryEvents();
    // The holder is reached through a global, so it is dropped here to keep this engine out of
    // later tests.
    hcScriptEngineHolder::Destroy();
}

#include "engine/assets/hcResource.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/dynamic/tesText.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "script/ScriptApi.h"

// The story application puts the story's own audio resource and text object in place of the engine's.
TEST(StoryApplication, StoryKindsReplaceTheEngines)
{
    // Constructing the application is enough to swap the kinds; the engine is not started.
    TestApplication app;
    std::unique_ptr<hcResource> audio(GetResourceKindRegistry().Create("Audio"));
    // The key stays "Audio" for either class, so the check goes by the concrete type.
    EXPECT_NE(dynamic_cast<tesAudio*>(audio.get()), nullptr);
    std::unique_ptr<hcObject> text(CreateObjectByTag("Text"));
    EXPECT_NE(dynamic_cast<tesText*>(text.get()), nullptr);
}

TEST(StoryApplication, RegistersTheResourceKindsInOrder)
{
    TestApplication app;
    // The first application of the process registers every kind; later ones only list the replaced "Audio" again.
    const std::vector<std::string> expected = {"Texture", "Audio", "Font", "Animation", "Script",
                                               "Shape", "SystemFont", "Audio", "Prefab"};
    const auto& keys = GetResourceKindRegistry().GetKeys();
    // The slice below reads expected.size() keys from the start, which would run past the end of a
    // shorter list.
    ASSERT_GE(keys.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + expected.size()), expected);
    // "Audio" is listed again when it is replaced, but a kind that is not replaced must appear
    // once however many applications the process has made.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Font"), 1);
    std::unique_ptr<hcResource> font(GetResourceKindRegistry().Create("Font"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetTypeName(), "Font");
    std::unique_ptr<hcResource> prefab(GetResourceKindRegistry().Create("Prefab"));
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->GetTypeName(), "Prefab");
}
