// Page pictures: stored in the project file in uid order and read back pixel-identical, unusable "Thumbnail"
// elements skipped with a log line, and pictures drawn from an unbound copy of a page's scene, so that the
// page shown in the view keeps its own engine objects and its picture.
#include "UndoTestSupport.h"

#include "editor/app/ThumbnailManager.h"
#include "engine/core/hcDebug.h"
#include "engine/scene/hcContainer.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kThumbnailStory = R"(
<Chapter name="One">
  <Page name="A" uid="12" color="#FF0000"><Scene><Layer name="L" uid="1">
    <Image name="right" position="160,0" size="160,240"/>
  </Layer></Scene></Page>
  <Page name="B" uid="10"/><Page name="C" uid="11"/>
</Chapter>)";

struct Changes : hcObserver<ThumbnailManager>
{
    Changes() { ThumbnailManager::Get()->AddObserver(this); }
    ~Changes() override
    {
        if (ThumbnailManager::Exists()) ThumbnailManager::Get()->RemoveObserver(this);
    }
    void OnThumbnailsChanged() override { ++count; }
    int count = 0;
};

// A picture whose every byte depends on the seed and its position.
std::unique_ptr<ThumbnailPicture> Pattern(int seed)
{
    auto picture = std::make_unique<ThumbnailPicture>();
    for (uint32_t i = 0; i < ThumbnailPicture::kBytes; ++i) picture->rgb[i] = static_cast<uint8_t>(i * 7 + seed * 31);
    return picture;
}

struct ThumbnailTest : undotest::StoryTest
{
    ThumbnailManager& manager = *ThumbnailManager::Get();
    void SetUp() override
    {
        Read(kThumbnailStory);
        tesProjectManager::Get()->SetCanvasSize({320, 240});
    }
    ~ThumbnailTest() override { ThumbnailManager::DestroyInstance(); }

    // A project root with a "Thumbnails" element holding the given children.
    static std::string Project(const std::string& thumbnails)
    {
        return "<Project><Thumbnails>" + thumbnails + "</Thumbnails></Project>";
    }
    static std::string Element(const std::string& attributes, const std::string& data)
    {
        return "<Thumbnail " + attributes + "><![CDATA[" + data + "]]></Thumbnail>";
    }
    static std::string Hex(const ThumbnailPicture& picture)
    {
        hcXML xml("T");
        xml.SetBinary(picture.rgb.data(), ThumbnailPicture::kBytes);
        return xml.GetText();
    }
};

} // namespace

TEST_F(ThumbnailTest, ThreePagesSaveInUidOrderAndReloadPixelIdentical)
{
    Changes changes;
    for (int uid : {12, 10, 11}) manager.SetThumbnail(uid, Pattern(uid));
    manager.SetThumbnail(12, Pattern(99)); // replaces the first picture of page 12
    EXPECT_EQ(changes.count, 4);
    EXPECT_EQ(manager.GetCount(), 3u);

    hcXML project("Project");
    ASSERT_TRUE(WriteProjectThumbnails(&project));
    ASSERT_TRUE(project.EnterChild("Thumbnails"));
    ASSERT_TRUE(project.EnterChild("Thumbnail"));
    std::vector<int> uids;
    do {
        uids.push_back(project.GetInt("uid"));
        EXPECT_EQ(project.GetText().size(), 18432u);
    } while (project.NextSibling("Thumbnail"));
    EXPECT_EQ(uids, (std::vector<int>{10, 11, 12}));

    hcXML reread;
    ASSERT_TRUE(reread.Parse(project.ToString()));
    manager.Clear();
    changes.count = 0;
    ASSERT_TRUE(ReadProjectThumbnails(&reread, story));
    EXPECT_EQ(changes.count, 1) << "one announcement for the whole load";
    EXPECT_EQ(reread.GetTag(), "Project") << "the cursor is back on the root";
    for (int uid : {10, 11, 12}) {
        const ThumbnailPicture* picture = manager.FindThumbnail(uid);
        ASSERT_NE(picture, nullptr) << uid;
        EXPECT_EQ(picture->rgb, Pattern(uid == 12 ? 99 : uid)->rgb) << uid;
    }
    hcXML none;
    ASSERT_TRUE(none.Parse("<Project/>"));
    EXPECT_FALSE(ReadProjectThumbnails(&none, story));
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(ThumbnailTest, UnusableElementsAreSkippedWithALogLineAndTheRestKept)
{
    const std::string good = Hex(*Pattern(1));
    const struct
    {
        const char* what;
        std::string element;
        const char* logged;
    } cases[] = {
        {"short", Element("uid=\"10\"", good.substr(0, 200)), "not 9216 bytes"},
        {"over-long", Element("uid=\"10\"", good + "00"), "not 9216 bytes"},
        {"not hexadecimal", Element("uid=\"10\"", "ZZ" + good.substr(2)), "not 9216 bytes"},
        {"no uid", Element("", good), "no uid"},
        {"no such page", Element("uid=\"77\"", good), "no page has that uid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        hcXML xml;
        ASSERT_TRUE(xml.Parse(Project(c.element + Element("uid=\"11\"", good))));
        ASSERT_TRUE(ReadProjectThumbnails(&xml, story));
        EXPECT_EQ(manager.GetCount(), 1u);
        ASSERT_NE(manager.FindThumbnail(11), nullptr);
        EXPECT_EQ(manager.FindThumbnail(11)->rgb, Pattern(1)->rgb);
        EXPECT_EQ(log.Count(c.logged), 1);
    }

    // Thousands of elements: no more pictures than the story has pages are read, and one line says so.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += Element("uid=\"" + std::to_string(10 + i % 3) + "\"", good);
    LogCapture log;
    hcXML xml;
    ASSERT_TRUE(xml.Parse(Project(many)));
    ASSERT_TRUE(ReadProjectThumbnails(&xml, story));
    EXPECT_EQ(manager.GetCount(), 3u);
    EXPECT_EQ(log.Count("2997 \"Thumbnail\" elements beyond the story's 3 pages"), 1);
}

TEST_F(ThumbnailTest, ThePageShownInTheViewKeepsItsObjectsAndItsPicture)
{
    testsupport::EngineDeviceScope scope({320, 240});
    ASSERT_TRUE(scope.Ok());
    gfx::Device& device = *scope.Device();
    tesPage* a = story->GetChapter(0)->GetPage(0);
    hcContainer view(nullptr, "Scene root");
    view.SetSizeXY(320, 240);
    story->SelectPage(a, nullptr);
    ASSERT_TRUE(story->BuildCurrentScene(&view));
    tesObject* right = a->GetScene()->GetLayer(0)->GetObject(0);
    hcObject* shown = right->GetEngineObject();
    ASSERT_NE(shown, nullptr);
    auto draw = [&] {
        testsupport::SetCanvasTransforms(device, {320, 240});
        testsupport::SetEngineDefaults(device);
        device.Clear(true, true, true, 0xFF000000, 1.0f, 0);
        view.Render();
        return testsupport::ReadAll(device);
    };
    const gfx::Image before = draw();
    ASSERT_EQ(before.PixelArgb(40, 100), 0xFF000000u);
    ASSERT_EQ(before.PixelArgb(200, 100), 0xFFFFFFFFu);

    ASSERT_TRUE(manager.RenderPageThumbnail(a, 64, 48, nullptr, true));
    const ThumbnailPicture* picture = manager.FindThumbnail(12);
    ASSERT_NE(picture, nullptr);
    // The page's red background on the left, its white image on the right half, to the corner.
    EXPECT_EQ(picture->PixelRgb(8, 24), 0xFF0000u);
    EXPECT_EQ(picture->PixelRgb(56, 24), 0xFFFFFFu);
    EXPECT_EQ(picture->PixelRgb(63, 47), 0xFFFFFFu);
    // The wrappers still hold the objects the view shows (a copy bound to them would be gone by now).
    EXPECT_EQ(right->GetEngineObject(), shown);
    EXPECT_EQ(shown->GetParent(), a->GetScene()->GetLayer(0)->GetContainer());
    EXPECT_EQ(testsupport::CountDifferences(before, draw()), 0);

    // A picture of another size goes to the caller; a page without a picture is not stored.
    gfx::Image large;
    ASSERT_TRUE(manager.RenderPageThumbnail(a, 128, 96, &large, false));
    EXPECT_EQ(large.w, 128);
    EXPECT_EQ(large.PixelArgb(10, 50), 0xFFFF0000u);
    EXPECT_EQ(manager.GetCount(), 1u);

    // Nothing is drawn for a canvas or picture without area, no page, or while the manager is not ready.
    tesProjectManager::Get()->SetCanvasSize({0, 240});
    EXPECT_FALSE(manager.RenderPageThumbnail(a, 64, 48, nullptr, true));
    tesProjectManager::Get()->SetCanvasSize({320, 240});
    EXPECT_FALSE(manager.RenderThumbnail(&view, nullptr, -1, 0, 48, &large));
    EXPECT_FALSE(manager.RenderPageThumbnail(nullptr, 64, 48, nullptr, true));
    manager.SetReady(false);
    EXPECT_FALSE(manager.RenderPageThumbnail(a, 64, 48, nullptr, true));
    manager.SetReady(true);
    view.RemoveAllChildren(true);
    story->Clear();
}
