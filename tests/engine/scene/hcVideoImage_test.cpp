/*
 * Tests how a video image follows one channel of the shared channel set: which texture it shows,
 * what size it takes, and what it loads, saves and offers for editing. Images are built from
 * markup, clips are opened on the channels, and Frame advances a manual clock, updates the
 * channels and draws one image, whose pixels tell which picture is showing. The channel set and
 * the notifier are process-wide and rely on the off-screen device, so the fixture creates the
 * device first and releases it last.
 */
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/video/VideoChannelSet.h"
#include "engine/video/VideoTestSupport.h"
#include "engine/scene/hcVideoImage.h"

#include <gtest/gtest.h>

using namespace video_test;
using testsupport::EngineDeviceScope;
using video_clips::MakeClip;

namespace {

class VideoImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a device the test is skipped and set stays null. TearDown runs even then, so it
        // must not use set.
        scope = std::make_unique<EngineDeviceScope>(kCanvas);
        if (!scope->Ok()) GTEST_SKIP() << "no off-screen drawing device";
        set = VideoChannelSet::Get();
        // All channels read the manual clock, so playback moves only when a test changes clock.ms,
        // however slow the machine is.
        for (int i = 0; i < VideoChannelSet::kChannels; ++i) set->GetChannel(i)->SetDecoderOptions(false, clock.Fn());
        clip = MakeClip({"colours.avi"});
    }
    void TearDown() override
    {
        // The channels and the notifier go before the device their textures came from. The images
        // are locals of the test bodies and are already gone by now.
        VideoChannelSet::Destroy();
        hcVideoNotifier::Destroy();
        scope.reset();
    }

    std::unique_ptr<hcVideoImage> Load(const std::string& markup)
    {
        hcXML xml;
        // A failed expectation does not end the helper, so the caller receives an image even if
        // the markup was rejected.
        EXPECT_TRUE(xml.Parse(markup));
        auto image = std::make_unique<hcVideoImage>(nullptr, "");
        EXPECT_TRUE(image->Load(&xml));
        return image;
    }

    // A frame of the application: the channels update, the image draws on a black canvas.
    gfx::Image Frame(hcObject& object, int ms)
    {
        // The order matters: the channels pick their picture from the clock, so it moves first,
        // and the update has to precede the drawing for the new picture to be seen.
        clock.ms += ms;
        set->Update();
        gfx::Device& device = *scope->Device();
        testsupport::SetCanvasTransforms(device, kCanvas);
        device.Clear(true, true, true, 0xFF000000u, 1.0f, 0);
        object.Render();
        return testsupport::ReadAll(device);
    }

    // A placeholder picture of 16 x 8.
    hcTexture* MakePlaceholder()
    {
        // The size differs from the 64 x 48 of the clip, so an image's size alone shows which of
        // the two it is using.
        hcDXTexture* hardware =
            hcDirectXDevice::Get()->CreateTexture(16, 8, 0, gfx::Format::X8R8G8B8, gfx::Pool::Managed);
        auto* placeholder = new hcTexture("novideo");
        placeholder->SetHardwareTexture(hardware, true);
        VideoChannelSet::SetPlaceholder(placeholder);
        return placeholder;
    }

    std::unique_ptr<EngineDeviceScope> scope;
    ManualClock clock;
    VideoChannelSet* set = nullptr;
    std::string clip;
};

} // namespace

TEST_F(VideoImageTest, TheImageShowsTheChannelsPicturesInOrder)
{
    auto image = Load(R"(<Video channel="1"/>)");
    // The image is loaded before its channel has a clip, so it has to pick up the size and texture
    // when the channel opens.
    ASSERT_TRUE(set->GetChannel(1)->Open(clip, true));
    EXPECT_EQ(image->GetSize(), (Vector2{64, 48})) << "without a size the image takes the video's";
    ASSERT_NE(image->GetTexture(), nullptr);
    EXPECT_EQ(image->GetTexture()->GetName(), "[Generated]");
    std::vector<int> seen;
    // Each picture lasts 200 ms. Frames are taken at 0, 100, up to 700 ms, so each colour is seen
    // twice and the last is 700 / 200 = 3.
    for (int step = 0; step < 8; ++step) seen.push_back(ColourAt(Frame(*image, step == 0 ? 0 : 100), 32, 24));
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
}

TEST_F(VideoImageTest, ChannelsOutOfRangeSelectTheLast)
{
    // A channel that is too high and a negative one both end up at 2, the last of the three; a
    // missing attribute means 0.
    for (const char* markup : {R"(<Video channel="5"/>)", R"(<Video channel="-1"/>)"}) {
        auto image = Load(markup);
        EXPECT_EQ(image->GetChannel(), 2) << markup;
        EXPECT_EQ(image->GetPlayer(), set->GetChannel(2));
    }
    EXPECT_EQ(Load(R"(<Video/>)")->GetChannel(), 0);
}

TEST_F(VideoImageTest, StoppingAChannelSwitchesOnlyItsImagesToThePlaceholder)
{
    hcTexture* placeholder = MakePlaceholder();
    auto one = Load(R"(<Video channel="1"/>)");
    // Shares channel 1 with the first image but has its own size, which neither the clip nor the
    // placeholder may override.
    auto sized = Load(R"(<Video channel="1" size="32,24"/>)");
    auto two = Load(R"(<Video channel="2"/>)");
    EXPECT_EQ(one->GetSize(), (Vector2{16, 8})) << "the placeholder's size while nothing plays";
    ASSERT_TRUE(set->GetChannel(1)->Open(clip, true));
    ASSERT_TRUE(set->GetChannel(2)->Open(clip, true));
    EXPECT_EQ(one->GetSize(), (Vector2{64, 48}));
    EXPECT_EQ(sized->GetSize(), (Vector2{32, 24})) << "a size from the markup is kept";

    // Both images on channel 1 must change over, while the one on channel 2 keeps its channel's
    // texture.
    set->GetChannel(1)->Stop();
    EXPECT_EQ(one->GetTexture()->GetHardwareTexture(), placeholder->GetHardwareTexture());
    EXPECT_EQ(sized->GetTexture()->GetHardwareTexture(), placeholder->GetHardwareTexture());
    EXPECT_EQ(two->GetTexture()->GetHardwareTexture(), set->GetChannel(2)->GetTexture());
    EXPECT_EQ(one->GetSize(), (Vector2{16, 8}));

    // Closing a channel also shows the placeholder; without one the image has no texture and draws nothing.
    VideoChannelSet::SetPlaceholder(nullptr);
    set->GetChannel(2)->Close();
    EXPECT_EQ(two->GetTexture(), nullptr);
    // Only has to get through drawing without a texture; the pixels are not examined.
    Frame(*two, 0);
}

TEST_F(VideoImageTest, ADeviceResetRewrapsTheNewTexture)
{
    auto image = Load(R"(<Video channel="0"/>)");
    ASSERT_TRUE(set->GetChannel(0)->Open(clip, true));
    // 250 ms falls into the second picture, which runs from 200 to 400 ms.
    EXPECT_EQ(ColourAt(Frame(*image, 250), 32, 24), 1);
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    // The channels renew their textures after the reset. The image must wrap the new one, since
    // the hardware texture it held before is no longer the channel's.
    set->RestoreAll();
    EXPECT_EQ(image->GetTexture()->GetHardwareTexture(), set->GetChannel(0)->GetTexture());
    // The clock stands still, so the same picture has to be back. Another 200 ms makes 450, inside
    // the third picture.
    EXPECT_EQ(ColourAt(Frame(*image, 0), 32, 24), 1);
    EXPECT_EQ(ColourAt(Frame(*image, 200), 32, 24), 2);
}

TEST_F(VideoImageTest, ATileAttributeTilesAndIsSavedBack)
{
    struct Case
    {
        const char* markup;
        bool channel;
        const char* tile;
    } cases[] = {
        {R"(<Video/>)", true, nullptr},
        {R"(<Video channel="2" tile="1,1"/>)", true, "1,1"},
        {R"(<Video tile="3,0"/>)", true, "3,1"},
        {R"(<Video tile="0,-2"/>)", true, "1,1"},
    };
    // Factors below 1 are raised to 1 and saved that way: "3,0" comes back as "3,1" and "0,-2" as
    // "1,1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto image = Load(c.markup);
        // Tiling follows the attribute's presence, whatever the factors.
        EXPECT_EQ(image->IsTiled(), c.tile != nullptr);
        hcXML out("Video");
        ASSERT_TRUE(image->Save(&out, 0));
        // The channel is written even when it is the default 0.
        EXPECT_TRUE(out.HasAttribute("channel"));
        EXPECT_EQ(out.GetInt("channel", -1), image->GetChannel());
        EXPECT_EQ(out.HasAttribute("tile"), c.tile != nullptr);
        if (c.tile != nullptr) {
            EXPECT_EQ(out.GetString("tile"), c.tile);
        }
        // The image does have a texture of its own making, but that must not end up in the markup.
        EXPECT_EQ(out.HasAttribute("texture"), false);
    }
}

TEST_F(VideoImageTest, ThePropertyPageChoosesTheChannel)
{
    auto image = Load(R"(<Video name="clip" channel="2"/>)");
    hcPropertySet page;
    image->FillPropertySet(&page);
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < page.GetCount(); ++i) {
        hcProperty* p = page.GetAt(i);
        // Titles get brackets so that the section "[Video]" cannot be confused with an ordinary
        // row.
        rows.push_back(p->GetType() == PROPERTY_TITLE ? "[" + p->GetName() + "]" : p->GetName());
    }
    const std::vector<std::string> head{"Name", "[Video]", "Channel", "[Appearance]", "Color", "Opacity",
                                        "Blending", "Mirror", "Flip", "Pixelate"};
    ASSERT_GE(rows.size(), head.size());
    // Only the leading rows are compared; further rows may follow them. The cast below depends on
    // this order, with the channel choice at index 2.
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + long(head.size())), head);
    EXPECT_EQ(page.GetAt(0)->GetBackgroundColor(), 0xDDFFDDu);
    auto* channel = static_cast<hcPropEnum*>(page.GetAt(2));
    EXPECT_EQ(channel->GetChoices(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(channel->GetInt(), 2) << "the row shows the current channel";
    // Editing the row acts on the image at once and also moves it to the other channel's player.
    channel->SetInt(1);
    EXPECT_EQ(image->GetChannel(), 1);
    EXPECT_EQ(image->GetPlayer(), set->GetChannel(1));
}

TEST_F(VideoImageTest, KindAndFactory)
{
    hcObjectTagRegistry::Get()->RegisterBuiltInTags();
    std::unique_ptr<hcObject> created(CreateObjectByTag("Video"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetTypeName(), "Video");
    // The created object outlives the registry, which is needed only for the lookup. The factory
    // below is then called directly, without any registration.
    hcObjectTagRegistry::Destroy();

    std::unique_ptr<hcObject> object(CreateVideoImage());
    EXPECT_EQ(object->GetTypeName(), "Video");
    EXPECT_TRUE(object->IsKindOf("Video"));
    EXPECT_TRUE(object->IsKindOf("Image"));
    EXPECT_EQ(object->GetName(), "");
}
