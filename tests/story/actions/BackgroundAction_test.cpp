// The change-background action on a headless stage: the cross-fade image of the old texture over the new
// background, drawn and checked by pixel; the cases that skip the image; markup, summaries, dependencies and
// the editor's preview.
#include "ActionFixtures.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/SolidTextures.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcImage.h"
#include "platform/gfx/Image.h"
#include "story/actions/tesActChangeBackground.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The colours are packed as ARGB, with alpha in the top byte.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    // Compares the four bytes one by one, alpha included. The difference is taken as a signed int,
    // so 0x7F against 0x80 gives -1 and passes a tolerance of 1 instead of wrapping round.
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// A stage showing an empty page, with the textures "Old" (red) and "New" (green) in the library.
class BackgroundStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stage.Started());
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::path(::testing::TempDir()) / ("background_" + std::to_string(::getpid()));
        fs::create_directories(root);
        testsupport::WriteSolidPng(root / "old.png", 4, 4, kRed);
        testsupport::WriteSolidPng(root / "new.png", 4, 4, kGreen);
        hcAssetManager::Get()->SetRootFolder(root.string());
        hcXML library;
        ASSERT_TRUE(library.Parse("<Resources><Texture name=\"Old\" source=\"old.png\"/>"
                                  "<Texture name=\"New\" source=\"new.png\"/></Resources>"));
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
        // The page exists only once a scene is shown, so it is fetched after this call.
        ASSERT_TRUE(stage.ShowScene(""));
        page = tesStoryManager::Get()->GetCurrentPage();
        ASSERT_NE(page, nullptr);
    }

    void TearDown() override
    {
        // The definitions go before the files they point to are deleted.
        hcAssetManager::Get()->ClearDefinitions(0, false);
        std::filesystem::remove_all(root);
    }

    tesPageBackground& Background() { return *page->GetBackground(); }

    // The first child of the camera when it is an image, else null.
    hcImage* FrontImage()
    {
        // Only the first child is looked at, because the cross-fade image is put in front of the
        // camera's other children. The cast gives null when something else is there.
        const auto& children = stage.Camera()->GetChildren();
        return children.empty() ? nullptr : dynamic_cast<hcImage*>(children.front());
    }

    uint32_t PixelAtCentre()
    {
        // Draws first, so that the pixel shows the scene as it is now and not the last frame.
        stage.App().DrawFrame();
        return testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice()).PixelArgb(400, 300);
    }

    HeadlessStage stage;
    fs::path root;
    tesPage* page = nullptr;
};

} // namespace

TEST_F(BackgroundStage, CrossFadeLaysTheOldTextureFirstUnderTheCameraAndItRemovesItself)
{
    // The old texture is held while the colour flag is off: the default background shows.
    Background().SetTextureName("Old", true);
    Background().SetHasColor(false);
    // Kept so that the use count of this same texture can be checked once the fade is over.
    hcTexture* old = Background().GetTexture();
    ASSERT_NE(old, nullptr);
    const size_t children = stage.Camera()->GetChildren().size();

    ASSERT_TRUE(stage.Run("<Action type=\"background\" wait=\"true\" time=\"1\" texture=\"New\" fade=\"true\"/>"));
    // A step of zero time runs the action without moving the fade on, so the image is still fully
    // opaque.
    stage.Frame(0);
    hcImage* image = FrontImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(stage.Camera()->GetChildren().size(), children + 1);
    // The image takes the scene root's size at the origin, so the old picture covers the whole
    // background.
    EXPECT_EQ(image->GetSize(), stage.App().GetSceneRoot()->GetSize());
    EXPECT_EQ(image->GetPosition(), Vector2(0, 0));
    EXPECT_TRUE(Background().HasColor());
    // The background has already switched to the new texture; only the image on top still shows
    // the old one.
    EXPECT_EQ(Background().GetTextureName(), "New");
    // The image shows the old texture over the new background.
    EXPECT_TRUE(Near(PixelAtCentre(), kRed, 1)) << std::hex << PixelAtCentre();

    stage.Frame(0.5f);
    EXPECT_FALSE(stage.Finished());
    ASSERT_EQ(FrontImage(), image);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-4);
    // Half-opaque red over green gives about 0x80 in both channels, hence 0x808000. Alpha is
    // masked off because Near would compare it too, and the tolerance of 2 allows for rounding.
    EXPECT_TRUE(Near(PixelAtCentre() & 0xFFFFFF, 0x808000, 2)) << std::hex << PixelAtCentre();

    // 0.5 + 0.5 reaches the full second: the wait ends and the image leaves the camera in the same
    // step.
    stage.Frame(0.5f);
    EXPECT_TRUE(stage.Finished());
    EXPECT_EQ(stage.Camera()->GetChildren().size(), children);
    EXPECT_EQ(PixelAtCentre(), kGreen);
    // Neither the background nor the removed image may still hold the old texture. A count above
    // zero would mean a reference was left behind.
    EXPECT_EQ(hcAssetManager::Get()->GetUseCount(old), 0);
}

TEST_F(BackgroundStage, TheImageGoesAwayOnItsOwnWhenTheActionDoesNotWait)
{
    Background().SetTextureName("Old", true);
    ASSERT_TRUE(stage.Run("<Action type=\"background\" wait=\"false\" time=\"1\" texture=\"New\" fade=\"true\"/>"));
    stage.Frame(0);
    // Without the wait the action is finished in the step that made the image, so the image has to
    // run its fade and remove itself with no help from it.
    EXPECT_TRUE(stage.Finished());
    ASSERT_NE(FrontImage(), nullptr);
    // Four steps of 0.25 add up to exactly the one second given as time, which still sets the
    // length of the fade when the action does not wait.
    for (int i = 0; i < 4; ++i) stage.Frame(0.25f);
    EXPECT_EQ(FrontImage(), nullptr);
    EXPECT_EQ(PixelAtCentre(), kGreen);
}

TEST_F(BackgroundStage, WhenTheCrossFadeImageIsMadeAndWhatTheBackgroundBecomes)
{
    // The two "custom" fields are the background's HasColor flag before and after. "image" says
    // whether the camera gains a child, and "doneAtOnce" is what IsDone returns straight after
    // Execute.
    struct Case
    {
        const char* old;
        bool customBefore;
        const char* markup;
        bool image;
        bool doneAtOnce;
        const char* texture;
        bool customAfter;
    };
    const Case cases[] = {
        // No old texture to fade from: the new one shows at once.
        {"", false, R"(<Action type="background" wait="true" time="1" texture="New" fade="true" />)", false, false, "New",
         true},
        // No time: no image, and done at once even though it waits.
        {"Old", true, R"(<Action type="background" wait="true" time="0" texture="New" fade="true" />)", false, true,
         "New", true},
        // Fade off: no image; the wait still counts its time.
        {"Old", true, R"(<Action type="background" wait="true" time="1" texture="New" />)", false, false, "New", true},
        // "null" clears the texture (fading the old one out) and leaves the flag as it was.
        {"Old", false, R"(<Action type="background" texture="null" fade="true" />)", true, true, "", false},
        {"Old", true, R"(<Action type="background" texture="" />)", false, true, "", true},
        // A texture that cannot be loaded leaves none, and the flag is not turned on for it.
        {"", false, R"(<Action type="background" texture="Missing" />)", false, true, "Missing", false},
    };
    // The cases share one stage and no frame runs between them, so each sets its own texture and
    // flag and counts the children anew; an image from an earlier case may still be there.
    for (const Case& c : cases) {
        Background().SetTextureName(c.old, true);
        Background().SetHasColor(c.customBefore);
        const size_t children = stage.Camera()->GetChildren().size();
        auto action = ReadAction(c.markup);
        ASSERT_NE(action, nullptr);
        // Executed directly and not through the stage, so that IsDone is read before any time has
        // passed.
        action->Execute();
        EXPECT_EQ(stage.Camera()->GetChildren().size(), children + (c.image ? 1 : 0)) << c.markup;
        EXPECT_EQ(action->IsDone(), c.doneAtOnce) << c.markup;
        EXPECT_EQ(Background().GetTextureName(), c.texture) << c.markup;
        EXPECT_EQ(Background().HasColor(), c.customAfter) << c.markup;
        // "New" is the only name in the table's results that can be loaded. "Missing" stays as the
        // background's name although no texture stands behind it.
        EXPECT_EQ(Background().GetTexture() != nullptr, std::string(c.texture) == "New") << c.markup;
    }
}

TEST_F(BackgroundStage, APictureOfTheCanvasSizeShowsItsOwnPixels)
{
    // A picture of the canvas's size covers it texel for texel: not blurred, not half a pixel out of place.
    stage.App().DrawFrame();
    // A first frame is read back only to learn the canvas size, which the picture must match
    // exactly.
    const gfx::Image blank = testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice());
    ASSERT_GT(blank.w, 0);
    gfx::Image picture = testsupport::Pattern(blank.w, blank.h, 11);
    // Every fourth byte from index 3 is alpha. Making the picture opaque keeps blending with what
    // lies beneath from changing its pixels.
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 0xFF;
    const std::vector<uint8_t> png = gfx::EncodePng(picture);
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete on disk before the library that names it is loaded.
    std::ofstream(root / "picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    hcXML library;
    ASSERT_TRUE(library.Parse("<Resources><Texture name=\"Picture\" source=\"picture.png\"/></Resources>"));
    hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
    Background().SetTextureName("Picture", true);
    Background().SetHasColor(true);
    stage.App().DrawFrame();
    const gfx::Image shown = testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice());
    std::string first;
    // No tolerance here: one differing pixel fails the test, and "first" carries the detail for
    // the message.
    EXPECT_EQ(testsupport::CountDifferences(shown, picture, &first), 0) << blank.w << "x" << blank.h << ": " << first;
}

TEST(BackgroundAction, WithoutACurrentPageNothingChangesAndOnlyTheWaitEndsIt)
{
    // No scene is shown on this stage, so there is no current page and no background to change.
    HeadlessStage stage;
    ASSERT_TRUE(stage.Started());
    ASSERT_EQ(tesStoryManager::Get()->GetCurrentPage(), nullptr);
    LogCapture log;
    auto quick = ReadAction(R"(<Action type="background" texture="New" />)");
    quick->Execute();
    // With a page, an action that does not wait is done right after Execute. Without one it stays
    // not done, and ApplyInstantly returns false to say that nothing was applied.
    EXPECT_FALSE(quick->IsDone());
    EXPECT_FALSE(quick->ApplyInstantly(true));

    // The wait counts its time without a page as well: 0 + 0.25 leaves it running, and the second
    // 0.25 reaches the 0.5 seconds.
    ASSERT_TRUE(stage.Run(R"(<Action type="background" wait="true" time="0.5" texture="New" />)"));
    stage.Frame(0);
    stage.Frame(0.25f);
    EXPECT_FALSE(stage.Finished());
    stage.Frame(0.25f);
    EXPECT_TRUE(stage.Finished());
    // Neither the absent page nor the texture name, which no library defines here, is reported.
    EXPECT_TRUE(log.lines.empty());
}

TEST(BackgroundAction, MarkupSummariesAndDependencies)
{
    struct Case
    {
        const char* in;
        const char* out;
        const char* summary;
        const char* dependency;
    };
    // Time and wait are written even at their defaults, but fade only when it is on. The name
    // "null" is kept as text, yet it is summed up as nothing and, like an empty name, adds no
    // dependency.
    const Case cases[] = {
        {R"(<Action type="background" />)", R"(<Action type="background" wait="false" time="1" texture="" />)",
         "Change background ...", ""},
        {R"(<Action type="background" wait="true" time="2.5" texture="Sky" fade="true" />)",
         R"(<Action type="background" wait="true" time="2.5" texture="Sky" fade="true" />)",
         "Change background to #ICON:Texture##LINE[Sky]#END", "Texture.Sky"},
        {R"(<Action type="background" texture="null" fade="false" />)",
         R"(<Action type="background" wait="false" time="1" texture="null" />)", "Change background to nothing", ""},
        // A time that is not a number keeps the one the action had.
        {R"(<Action type="background" time="nan" texture="a" />)",
         R"(<Action type="background" wait="false" time="1" texture="a" />)",
         "Change background to #ICON:Texture##LINE[a]#END", "Texture.a"},
        {R"(<Action type="background" time="inf" texture="a" />)",
         R"(<Action type="background" wait="false" time="1" texture="a" />)",
         "Change background to #ICON:Texture##LINE[a]#END", "Texture.a"},
    };
    for (const Case& c : cases) {
        auto action = ReadAction(c.in);
        ASSERT_NE(action, nullptr) << c.in;
        EXPECT_EQ(WriteAction(*action), c.out);
        EXPECT_EQ(action->GetSummary(), c.summary);
        EXPECT_EQ(action->GetDisplayName(), "Change background");
        hcAssetDependencySet set;
        action->CollectDependencies(set);
        std::string listed;
        // There is no separator because at most one asset is expected; a second one would run on
        // in the string and fail the comparison.
        for (const auto& [key, use] : set.GetAssets()) listed += use.kind + "." + use.name;
        EXPECT_EQ(listed, c.dependency) << c.in;
    }
    // An action built in code writes the same markup as one read from a bare element, so the
    // constructor's defaults and the reader's agree.
    tesActChangeBackground fresh;
    EXPECT_EQ(WriteAction(fresh), R"(<Action type="background" wait="false" time="1" texture="" />)");
    EXPECT_EQ(fresh.GetWaitKind(), 0);
    EXPECT_TRUE(fresh.IsAllowedOnScreens());
    auto waiting = ReadAction(R"(<Action type="background" wait="true" />)");
    EXPECT_EQ(waiting->GetWaitKind(), 1);
}

TEST_F(BackgroundStage, PreviewShowsTheTextureAndUndoPutsBackExactlyWhatItChanged)
{
    Background().SetTextureName("Old", true);
    Background().SetHasColor(false);
    // With no texture chosen the preview succeeds but leaves the background alone. Running an
    // action with an empty name differs: it clears the texture.
    tesActChangeBackground unset;
    EXPECT_TRUE(unset.ApplyInstantly(true));
    EXPECT_EQ(Background().GetTextureName(), "Old");
    EXPECT_FALSE(Background().HasColor());

    tesActChangeBackground action;
    action.SetTextureName("New");
    ASSERT_TRUE(action.ApplyInstantly(true));
    EXPECT_EQ(Background().GetTextureName(), "New");
    // The preview turns the flag on along with the texture, so undo has two things to put back:
    // the name "Old" and the flag's earlier false.
    EXPECT_TRUE(Background().HasColor());
    EXPECT_EQ(PixelAtCentre(), kGreen);
    action.UndoPreview();
    EXPECT_EQ(Background().GetTextureName(), "Old");
    EXPECT_FALSE(Background().HasColor());
    // Compares the texture itself, since the name alone could be right while no texture or another
    // one is held.
    EXPECT_EQ(Background().GetTexture(), hcAssetManager::Get()->GetTextureByName("Old"));
    // Undoing again, or with nothing applied, changes nothing.
    Background().SetHasColor(true);
    // The flag now holds the opposite of the value saved by the preview, so an undo that restored
    // it a second time would show up as false.
    action.UndoPreview();
    EXPECT_TRUE(Background().HasColor());
}
