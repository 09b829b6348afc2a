// Story widgets during play on the story application: a slider dragged by the reader scrolls a clipped scroll
// canvas (read back from the drawn view), and a button's click plays its sound among the sound effects and
// goes to another page once, the page change deleting the button inside its own click.
#include "engine/audio/AudioTestFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/tesSlider.h"
#include "engine/script/ASVariant.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/player/tesStoryPlayer.h"
#include "NovelWithAssets.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Page One: a 400 x 300 scroll canvas at (100, 100) holding 1000 px of content, red for its first 400 px and
// blue for the rest; below it a slider that scrolls the canvas; to the right a button that goes to page Two,
// and above that one with a hover sound.
const char* const kWidgetsProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story><Chapter name="C">
<Page name="One" uid="10" color="#000000"><Scene><Layer name="L" uid="1">
<ScrollCanvas name="list" position="100,100" size="400,300">
<Image texture="Red" position="0,0" size="400,300"/><Image texture="Blue" position="400,0" size="600,300"/></ScrollCanvas>
<Slider name="s" position="100,500" size="400,32" output="scroll-x" object-name="list" from="0" to="1" value="0">
<Bar><Image texture="Grey"/></Bar><Thumb><Image texture="White"/></Thumb></Slider>
<Button name="Next" position="600,450" size="150,100" click-sound="Click" action="goto" page-uid="11"><Default/></Button>
<Button name="Chime" position="600,20" size="150,60" hover-sound="Click"><Default/></Button>
</Layer></Scene><Action type="hold"/></Page>
<Page name="Two" uid="11"><Action type="setvar" variable="arrived" op="+" value="1"/><Action type="hold"/></Page>
</Chapter></Story></Project>)";

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;
const float kTonePeak = 0.5f * 0.70710677f; // the test tone's level, mono panned to the centre

// Counts the pages the player enters.
struct PageWatcher : hcObserver<tesStoryPlayer>
{
    void OnPageEntered(tesPage* page) override { entered.push_back(page != nullptr ? page->GetName() : "(none)"); }
    std::vector<std::string> entered;
};

class StoryWidgets : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        root = fs::path(dir.File("novel"));
        playtest::StartNovelWithAssets(
            root, {Tone("Click.wav", 2.0), "Click", "effect"},
            {{"Red", 0xFFFF0000u}, {"Blue", 0xFF0000FFu}, {"Grey", 0xFF808080u}, {"White", 0xFFFFFFFFu}},
            kWidgetsProject, window, app);
        if (HasFatalFailure()) return;
        Player()->AddObserver(&pages);
        ASSERT_TRUE(app->PlayFromStart());
        Frames(2);
    }
    void TearDown() override
    {
        if (app) {
            Player()->RemoveObserver(&pages);
            Player()->Stop();
        }
        app.reset();
        tesProjectManager::Destroy();
        hcAssetManager::Destroy();
        AudioTest::TearDown();
    }

    tesStoryManager& Story() { return app->GetStoryManager(); }
    tesStoryPlayer* Player() { return Story().GetStoryPlayer(); }
    hcObject* Object(const std::string& name)
    {
        tesScene* scene = Story().GetCurrentScene();
        tesObject* wrapper = scene != nullptr ? scene->FindObject(name) : nullptr;
        return wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
    }
    // Frames of the application, each updated and drawn (drawing places the scene under the window's
    // centre, which mouse positions count from), with the audio clock moving along.
    void Frames(int count, float seconds = 1.0f / 30)
    {
        for (int i = 0; i < count; ++i) {
            app->Update(seconds);
            app->DrawFrame();
            Run(seconds, seconds);
        }
    }
    gfx::Image View()
    {
        app->DrawFrame();
        return hcDirectXDevice::Get()->GetD3DDevice()->ReadPixels({0, 0, 800, 600});
    }
    static bool Near(uint32_t argb, uint32_t rgb)
    {
        int distance = 0;
        for (int shift : {16, 8, 0}) distance += std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF));
        return distance < 24;
    }
    // The colours across the canvas's middle row at x = 150, 250, 450 and, past its right edge, 550.
    std::vector<uint32_t> Row()
    {
        const gfx::Image view = View();
        std::vector<uint32_t> row;
        for (int x : {150, 250, 450, 550}) {
            const uint32_t p = view.PixelArgb(x, 250);
            row.push_back(Near(p, kRed) ? kRed : Near(p, kBlue) ? kBlue : Near(p, kBlack) ? kBlack : p & 0xFFFFFF);
        }
        return row;
    }
    // The mouse at a pixel of the 800 x 600 window: the input manager counts from the window's centre.
    static void MoveTo(int x, int y) { hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, x - 400, y - 300); }
    static void Press(int x, int y)
    {
        MoveTo(x, y);
        hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    }
    static void Release() { hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0); }

    fs::path root;
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<playtest::GameApplication> app;
    PageWatcher pages;
};

} // namespace

// The thumb starts at the left (its centre at x = 140); dragged by 160 px it sits at the middle, value 0.5,
// and the canvas shows its content 300 px further on: red only in its first 100 px, then blue, and nothing
// past its right edge, where the content goes on unclipped.
TEST_F(StoryWidgets, DraggingASliderScrollsAClippedCanvas)
{
    ASSERT_NE(Object("list"), nullptr);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{kRed, kRed, kRed, kBlack}));

    Press(140, 516);
    MoveTo(220, 516);
    Frames(1);
    MoveTo(300, 516);
    Release();
    auto* slider = static_cast<tesSlider*>(Object("s"));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    Frames(1);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{kRed, kBlue, kBlue, kBlack}));

    // To the far end: the last 400 px of content, all blue.
    Press(300, 516);
    MoveTo(700, 516);
    Release();
    Frames(1);
    EXPECT_EQ(Row(), (std::vector<uint32_t>{kBlue, kBlue, kBlue, kBlack}));
}

// The click sound plays in the sound-effect group (half as loud at half that group's volume) and the page
// changes once; the button is deleted with its page inside its own click (clean in the sanitizer build).
TEST_F(StoryWidgets, AButtonClickPlaysItsSoundAndGoesToThePageOnce)
{
    ASSERT_TRUE(pages.entered.empty());
    tesAudioManager::Get()->SetGroupVolume(tesAudioManager::kEffects, 0.5f);
    Press(675, 500);
    Release();
    EXPECT_EQ(pages.entered, (std::vector<std::string>{"Two"}));
    EXPECT_EQ(Object("Next"), nullptr);
    Frames(6);
    EXPECT_NEAR(RecentPeak(0.1), kTonePeak * 0.5f, 0.01f);
    EXPECT_EQ(pages.entered, (std::vector<std::string>{"Two"}));
    ASVariant* arrived = tesProjectManager::Get()->GetGameMemory()->GetVariable("arrived", false);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->GetText(), "1");
}

// The hover sound plays once however often the cursor moves on the button: thirteen moves over a button
// without a Hover picture start one voice (thirteen at once would sound far louder).
TEST_F(StoryWidgets, AHoverSoundPlaysOnceWhileTheCursorMovesOnTheButton)
{
    ASSERT_NE(Object("Chime"), nullptr);
    for (int x = 610; x < 740; x += 10) MoveTo(x, 50);
    Frames(6);
    EXPECT_NEAR(RecentPeak(0.1), kTonePeak, 0.01f);
}
