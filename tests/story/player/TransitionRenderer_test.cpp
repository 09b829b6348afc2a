// The page-transition renderer on the story application: page pictures queued as markup and drawn into
// their targets at the start of the next render pass, a blending transition that holds the story while it
// plays, one that switches midway while the story runs on, refused transitions, and targets made anew or
// released in the middle of a transition. Everything is read back from real pixels.
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/tesRenderTarget.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModifier.h"
#include "engine/script/ASVariant.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/player/tesTransitionRenderer.h"
#include "story/transitions/tesPageTransition.h"
#include "story/transitions/tesTransitionRegistry.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr gfx::Size kCanvas{800, 600};

struct Rgb
{
    int r, g, b;
};

Rgb ToRgb(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << "," << actual.g << "," << actual.b << ") instead of ("
                                         << expected.r << "," << expected.g << "," << expected.b << ")";
}

Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    auto m = [t](int x, int y) { return int(std::lround(float(x) * (1 - t) + float(y) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

// Adds a rectangle in the colour to the container, read from markup as pages build their objects.
void AddRect(hcObject* container, float x, float y, float w, float h, const char* color)
{
    char text[200];
    std::snprintf(text, sizeof text, R"(<Group><Image position="%g,%g" size="%g,%g" color="%s"/></Group>)", x, y,
                  w, h, color);
    hcXML xml;
    ASSERT_TRUE(xml.Parse(text));
    container->LoadChildren(&xml, false);
    container->GetChildren().back()->SetDirtyFlag(); // its colour reaches the quad when it is next drawn
}

// Clears the screen, draws the target's picture centred on the canvas and reads it back.
gfx::Image Shown(tesRenderTarget* target, gfx::Size view = kCanvas)
{
    gfx::Device& d = *hcDirectXDevice::Get()->GetD3DDevice();
    testsupport::SetCanvasTransforms(d, view);
    d.Clear(true, true, true, 0xFF000000, 1.0f, 0);
    if (target != nullptr) target->Draw();
    return testsupport::ReadAll(d);
}

Rgb At(const gfx::Image& image, int x, int y) { return ToRgb(image.PixelArgb(x, y)); }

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
    float* m_total;
};

class TransitionWatcher : public hcObserver<tesTransitionRenderer>
{
public:
    void OnTransitionStarted(tesPageTransition*) override { ++started; }
    void OnTransitionCaptured(tesPageTransition*) override { ++captured; }
    int started = 0;
    int captured = 0;
};


// The game's view of an 800x600 canvas (zoom 1) with an old page, red with a green top-left quarter, and a
// new page, blue, whose transition each test chooses. The page change is driven as the player drives it.
struct RendererTest : ::testing::Test
{
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<playtest::GameApplication> app;
    tesPage* oldPage = nullptr;
    tesPage* newPage = nullptr;
    TransitionWatcher watcher;
    float sceneTime = 0;

    void SetUp() override
    {
        std::string error;
        window = gfx::CreateHeadlessHost(kCanvas, &error);
        ASSERT_TRUE(window) << error;
        tesProjectManager::Get()->SetCanvasSize({kCanvas.w, kCanvas.h});
        app = std::make_unique<playtest::GameApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        tesStoryManager& story = app->GetStoryManager();
        tesChapter* chapter = story.AddChapter("One");
        oldPage = new tesPage("Old");
        newPage = new tesPage("New");
        ASSERT_TRUE(story.InsertPage(oldPage, chapter, 0));
        ASSERT_TRUE(story.InsertPage(newPage, chapter, 1));
        oldPage->GetBackground()->SetHasColor(true);
        oldPage->GetBackground()->SetColor(hcColor(1, 0, 0, 1));
        newPage->GetBackground()->SetHasColor(true);
        newPage->GetBackground()->SetColor(hcColor(0, 0, 1, 1));
        story.SelectPage(oldPage, nullptr);
        AddRect(app->GetCamera(), 0, 0, 400, 300, "#00FF00");
        Renderer().AddObserver(&watcher);
    }
    void TearDown() override
    {
        Renderer().RemoveObserver(&watcher);
        app.reset();
        tesProjectManager::Destroy();
    }

    tesTransitionRenderer& Renderer() { return app->GetTransitionRenderer(); }

    void SetTransition(const std::string& type, float seconds, bool pause)
    {
        newPage->SetHasTransition(true);
        tesPageTransitionSettings& settings = newPage->GetTransitionSettings();
        settings.type = type;
        settings.time = seconds;
        settings.pause = pause;
        settings.color = hcColor(0, 0, 0, 1);
    }
    // Leaves the old page and enters the new one; the new page shows a yellow bottom-right quarter.
    void ChangePage()
    {
        app->OnPageLeaving(oldPage);
        app->GetStoryManager().SelectPage(newPage, nullptr);
        app->OnPageEntered(newPage);
        AddRect(app->GetCamera(), 400, 300, 400, 300, "#FFFF00");
        app->GetCamera()->AddModifier(new Counter(&sceneTime), false, false);
    }
    gfx::Image Frame()
    {
        app->DrawFrame();
        return testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice());
    }
    void ExpectOldPage(tesRenderTarget* target)
    {
        const gfx::Image image = Shown(target);
        EXPECT_TRUE(Near(At(image, 200, 150), kGreen));
        EXPECT_TRUE(Near(At(image, 600, 450), kRed));
        EXPECT_TRUE(Near(At(image, 600, 100), kRed));
    }
};

} // namespace

// A crossfade that waits to complete: both pictures are drawn in the first render pass after the change,
// the frames blend the old picture over the live new page, and the scene stands still for the whole second.
TEST_F(RendererTest, ACrossfadeHoldsTheSceneUntilItEnds)
{
    SetTransition("cross", 1.0f, true);
    ChangePage();
    ASSERT_TRUE(Renderer().IsRunning());
    EXPECT_EQ(watcher.started, 1);
    EXPECT_FALSE(Renderer().KeepsSceneRunning());
    EXPECT_FALSE(Renderer().SwitchesMidway());
    EXPECT_EQ(Renderer().GetPendingCount(), 2u);

    Frame();
    EXPECT_EQ(Renderer().GetPendingCount(), 0u);
    ExpectOldPage(Renderer().GetTarget(0));
    const gfx::Image entered = Shown(Renderer().GetTarget(1));
    EXPECT_TRUE(Near(At(entered, 200, 150), kBlue)); // built from the page, without the objects added live
    EXPECT_TRUE(Near(At(entered, 600, 450), kBlue));

    for (float t : {0.25f, 0.5f, 0.75f}) {
        app->Update(0.25f);
        const gfx::Image frame = Frame();
        EXPECT_TRUE(Near(At(frame, 200, 150), Mix(kGreen, kBlue, t))) << t;
        EXPECT_TRUE(Near(At(frame, 600, 450), Mix(kRed, kYellow, t))) << t;
        EXPECT_EQ(sceneTime, 0.0f) << t;
    }
    // The update that ends the transition lets the scene run again.
    app->Update(0.25f);
    EXPECT_FALSE(Renderer().IsRunning());
    EXPECT_EQ(sceneTime, 0.25f);
    const gfx::Image after = Frame();
    EXPECT_TRUE(Near(At(after, 200, 150), kBlue));
    EXPECT_TRUE(Near(At(after, 600, 450), kYellow));
    EXPECT_EQ(watcher.captured, 0);
}

// A gradient colour fade with the story running on: the scene advances under it, and the new page is taken
// from the live scene when half the time has passed.
TEST_F(RendererTest, AGradientColourFadeTakesTheNewPageAtHalfTime)
{
    SetTransition("gradcolor-s", 1.0f, false);
    ChangePage();
    ASSERT_TRUE(Renderer().IsRunning());
    EXPECT_TRUE(Renderer().KeepsSceneRunning());
    EXPECT_TRUE(Renderer().SwitchesMidway());
    EXPECT_EQ(Renderer().GetPendingCount(), 1u);

    app->Update(0.25f);
    EXPECT_EQ(sceneTime, 0.25f);
    gfx::Image frame = Frame();
    EXPECT_TRUE(Near(At(frame, 200, 100), kBlack));
    EXPECT_TRUE(Near(At(frame, 200, 500), kRed)); // the old page below the band
    EXPECT_TRUE(Near(At(frame, 700, 500), kRed));
    EXPECT_EQ(watcher.captured, 0);

    app->Update(0.25f);
    EXPECT_EQ(watcher.captured, 1);
    frame = Frame();
    EXPECT_TRUE(Near(At(frame, 200, 100), kBlack));
    EXPECT_TRUE(Near(At(frame, 600, 500), kBlack));
    const gfx::Image entered = Shown(Renderer().GetTarget(1));
    EXPECT_TRUE(Near(At(entered, 200, 150), kBlue));
    EXPECT_TRUE(Near(At(entered, 600, 450), kYellow));

    app->Update(0.25f);
    frame = Frame();
    EXPECT_TRUE(Near(At(frame, 200, 100), kBlue)); // the new page above the band
    EXPECT_TRUE(Near(At(frame, 700, 500), kBlack));
    EXPECT_EQ(sceneTime, 0.75f);
}

// A page whose transition cannot run changes at once, and nobody hears of a transition.
TEST_F(RendererTest, TransitionsThatCannotRunChangeThePageAtOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* type;
        float time;
    } cases[] = {{"Flip", 1}, {"fade", 1}, {"", 1}, {"cross", 0}, {"cross", -1}, {"cross", nan}, {"cross", inf}};
    for (const auto& c : cases) {
        SetTransition(c.type, c.time, true);
        EXPECT_FALSE(Renderer().StartTransition(newPage)) << c.type << " " << c.time;
        EXPECT_FALSE(Renderer().IsRunning()) << c.type << " " << c.time;
    }
    newPage->SetHasTransition(false);
    EXPECT_FALSE(Renderer().StartTransition(newPage));
    EXPECT_FALSE(Renderer().StartTransition(nullptr));
    EXPECT_EQ(watcher.started, 0);

    SetTransition("cross", 0, true);
    ChangePage();
    EXPECT_FALSE(Renderer().IsRunning());
    app->Update(0.25f);
    EXPECT_EQ(sceneTime, 0.25f);

    // Handing a transition over with a duration that is no positive number starts nothing either.
    Renderer().BeginTransition(tesTransitionRegistry::Get()->Create("cross"), 0, hcColor(0, 0, 0, 1));
    EXPECT_FALSE(Renderer().IsRunning());
}

// The two canvas-sized pictures are not made until something needs them: a page change captures the page
// being left into a target made then.
TEST_F(RendererTest, TargetsAreMadeWhenFirstNeeded)
{
    EXPECT_FALSE(Renderer().HasTargets());
    Frame();
    EXPECT_FALSE(Renderer().HasTargets());
    ChangePage();
    EXPECT_TRUE(Renderer().HasTargets());
    Frame();
    ExpectOldPage(Renderer().GetTarget(0));
}

// A capture shows the page as it stood when it was asked for, from its top left corner at scale 1, with the
// background under the camera's placement; captures without a target or a container are not queued, and
// one that cannot be read is dropped while the next is still drawn.
TEST_F(RendererTest, CapturesShowThePageAsItStoodAndUnreadableOnesAreDropped)
{
    LogCapture log;
    tesRenderTarget* first = Renderer().GetTarget(0);
    hcObject* root = app->GetSceneRoot();
    app->SetZoom(2);
    app->GetCamera()->SetPositionXY(500, 300); // the camera moved 100 to the right
    Renderer().QueueMarkup(first, new hcXML(), nullptr);
    Renderer().CaptureContainer(0, root, oldPage);
    Renderer().CaptureContainer(2, root, oldPage);
    Renderer().CaptureContainer(0, nullptr, oldPage);
    Renderer().CaptureContainer(0, root, nullptr);
    Renderer().QueueContainer(nullptr, root, nullptr);
    Renderer().QueueMarkup(nullptr, new hcXML("Scene"), nullptr);
    Renderer().QueueMarkup(first, nullptr, nullptr);
    EXPECT_EQ(Renderer().GetPendingCount(), 2u);
    app->GetCamera()->RemoveAllChildren(true);

    Frame();
    EXPECT_EQ(Renderer().GetPendingCount(), 0u);
    EXPECT_EQ(log.Count("could not be read"), 1);
    const gfx::Image image = Shown(first);
    EXPECT_TRUE(Near(At(image, 50, 300), kBlack)); // left of the moved page: the target's clear colour
    EXPECT_TRUE(Near(At(image, 150, 150), kGreen));
    EXPECT_TRUE(Near(At(image, 450, 250), kGreen));
    EXPECT_TRUE(Near(At(image, 550, 150), kRed));
    EXPECT_TRUE(Near(At(image, 150, 450), kRed));
    EXPECT_EQ(root->GetScale(), 2.0f); // the live scene is left as it is
}

// Targets made anew in the middle of a transition, with its captures still waiting: the captures land in
// the new targets, which have the new canvas size, and the transition goes on with them. Released targets
// leave the transition without pictures; a page change without targets captures nothing.
TEST_F(RendererTest, TargetsMadeAnewOrReleasedDuringATransition)
{
    SetTransition("cross", 1.0f, true);
    ChangePage();
    ASSERT_EQ(Renderer().GetPendingCount(), 2u);
    tesProjectManager::Get()->SetCanvasSize({640, 480});
    app->FitCanvas();
    for (int i : {0, 1}) {
        ASSERT_NE(Renderer().GetTarget(i), nullptr);
        EXPECT_EQ(Renderer().GetTarget(i)->GetWidth(), 640.0f);
        EXPECT_EQ(Renderer().GetTarget(i)->GetHeight(), 480.0f);
    }
    ASSERT_TRUE(Renderer().IsRunning());
    EXPECT_EQ(Renderer().GetTransition()->GetSource(), Renderer().GetTarget(0));
    EXPECT_EQ(Renderer().GetTransition()->GetTarget(), Renderer().GetTarget(1));
    EXPECT_EQ(Renderer().GetPendingCount(), 2u);
    Frame();
    ExpectOldPage(Renderer().GetTarget(0));
    app->Update(0.25f);
    Frame();

    Renderer().ReleaseTargets();
    EXPECT_EQ(Renderer().GetTarget(0), nullptr);
    EXPECT_EQ(Renderer().GetTransition()->GetSource(), nullptr);
    app->Update(0.25f);
    Frame();
    EXPECT_TRUE(Renderer().IsRunning());

    // A transition that switches midway reaches its middle without a target to capture into.
    SetTransition("gradcolor-s", 1.0f, false);
    app->OnPageLeaving(newPage);
    app->OnPageEntered(newPage);
    EXPECT_EQ(Renderer().GetPendingCount(), 0u);
    for (int frame = 0; frame < 4; ++frame) {
        app->Update(0.3f);
        Frame();
    }
    EXPECT_FALSE(Renderer().IsRunning());
    EXPECT_EQ(watcher.captured, 1);
}

// Played by the story player from an empty red page to a blue one with a yellow lower right quarter: behind a crossfade that waits to complete
// the new page's actions start only after its second; under a colour fade that does not wait they run at
// once, and the new page is taken from the live scene at half time. Both pages are in their targets after
// the first render pass.
TEST(TransitionsInPlay, TheNewPagesActionsWaitOnlyForATransitionThatWaits)
{
    const struct
    {
        const char* type;
        const char* pause;
        bool runsAtOnce;
    } cases[] = {{"cross", "true", false}, {"color", "false", true}};
    for (const auto& c : cases) {
        std::string error;
        auto window = gfx::CreateHeadlessHost(kCanvas, &error);
        ASSERT_TRUE(window) << error;
        auto app = std::make_unique<playtest::GameApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        const std::string project =
            std::string(R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story><Chapter name="C">)") +
            R"(<Page name="Old" uid="10" color="#FF0000"/><Page name="New" uid="11" color="#0000FF">)" +
            R"(<Scene><Layer name="L" uid="1"><Image name="Sun" position="400,300" size="400,300" color="#FFFF00"/></Layer></Scene>)" +
            R"(<Transition type=")" + c.type + R"(" time="1" pause=")" + c.pause + R"("/>)" +
            R"(<Action type="setvar" variable="started" op="=" value="1"/><Action type="hold"/></Page>)" +
            "</Chapter></Story></Project>";
        hcXML xml;
        ASSERT_TRUE(xml.Parse(project));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &app->GetStoryManager()));
        tesProjectManager::Get()->SetCanvasSize({kCanvas.w, kCanvas.h});
        app->FitCanvas();
        TransitionWatcher watcher;
        tesTransitionRenderer& renderer = app->GetTransitionRenderer();
        renderer.AddObserver(&watcher);
        auto started = [] {
            ASVariant* v = tesProjectManager::Get()->GetGameMemory()->GetVariable("started", false);
            return v != nullptr && v->GetText() == "1";
        };

        ASSERT_TRUE(app->PlayFromStart());
        app->Update(0.0f); // the empty page ends and the player enters the new one
        ASSERT_EQ(app->GetStoryManager().GetCurrentPage()->GetName(), "New") << c.type;
        ASSERT_TRUE(renderer.IsRunning()) << c.type;
        app->DrawFrame();
        EXPECT_TRUE(Near(At(Shown(renderer.GetTarget(0)), 400, 300), kRed)) << c.type;
        if (!renderer.SwitchesMidway()) { // built from the page's scene
            const gfx::Image entered = Shown(renderer.GetTarget(1));
            EXPECT_TRUE(Near(At(entered, 200, 150), kBlue)) << c.type;
            EXPECT_TRUE(Near(At(entered, 600, 450), kYellow)) << c.type;
        }

        app->Update(0.25f);
        EXPECT_EQ(started(), c.runsAtOnce) << c.type;
        app->Update(0.25f);
        app->DrawFrame();
        EXPECT_EQ(watcher.captured, renderer.SwitchesMidway() ? 1 : 0) << c.type;
        const gfx::Image entered = Shown(renderer.GetTarget(1));
        EXPECT_TRUE(Near(At(entered, 200, 150), kBlue)) << c.type;
        EXPECT_TRUE(Near(At(entered, 600, 450), kYellow)) << c.type;
        app->Update(0.25f);
        EXPECT_EQ(started(), c.runsAtOnce) << c.type;
        app->Update(0.25f); // the transition ends, and the story runs in the same update
        EXPECT_FALSE(renderer.IsRunning()) << c.type;
        EXPECT_TRUE(started()) << c.type;

        renderer.RemoveObserver(&watcher);
        app->GetStoryManager().GetStoryPlayer()->Stop();
        app.reset();
        tesProjectManager::Destroy();
    }
}

// Played from an empty page into one whose transition cannot run (none, no time, an unknown kind) or with
// transitions switched off: the page left is not pictured, so no canvas-sized target is made or drawn.
TEST(TransitionsInPlay, APageChangeWithoutATransitionMakesNoTargets)
{
    const struct
    {
        const char* transition;
        bool enabled;
    } cases[] = {{"", true},
                 {R"(<Transition type="cross" time="0" pause="true"/>)", true},
                 {R"(<Transition type="Flip" time="1" pause="true"/>)", true},
                 {R"(<Transition type="cross" time="1" pause="true"/>)", false}};
    for (const auto& c : cases) {
        std::string error;
        auto window = gfx::CreateHeadlessHost(kCanvas, &error);
        ASSERT_TRUE(window) << error;
        auto app = std::make_unique<playtest::GameApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        app->SetTransitionsEnabled(c.enabled);
        const std::string project =
            std::string(R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story><Chapter name="C">)") +
            R"(<Page name="Old" uid="10" color="#FF0000"/><Page name="New" uid="11" color="#0000FF">)" +
            c.transition + R"(<Action type="hold"/></Page></Chapter></Story></Project>)";
        hcXML xml;
        ASSERT_TRUE(xml.Parse(project));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &app->GetStoryManager()));
        tesProjectManager::Get()->SetCanvasSize({kCanvas.w, kCanvas.h});
        app->FitCanvas();
        tesTransitionRenderer& renderer = app->GetTransitionRenderer();

        ASSERT_TRUE(app->PlayFromStart());
        app->Update(0.0f);
        ASSERT_EQ(app->GetStoryManager().GetCurrentPage()->GetName(), "New") << c.transition;
        EXPECT_FALSE(renderer.IsRunning()) << c.transition;
        EXPECT_EQ(renderer.GetPendingCount(), 0u) << c.transition;
        EXPECT_FALSE(renderer.HasTargets()) << c.transition;
        const gfx::Image frame = (app->DrawFrame(), testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice()));
        EXPECT_TRUE(Near(At(frame, 400, 300), kBlue)) << c.transition;

        app->GetStoryManager().GetStoryPlayer()->Stop();
        app.reset();
        tesProjectManager::Destroy();
    }
}
