// The clickable region: hover and click from the input manager's mouse events, events only during play, its
// fixed markup, the caption that follows the name, and its blue drawing while editing.
#include "ObjectsTestSupport.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/tesClickableRegion.h"
#include "engine/text/hcSystemText.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

using objectstest::LoadObject;
using objectstest::SaveObject;
using objectstest::StoryScope;

namespace {

// The region spans 10 to 30 on both axes with the ends included, so the tests treat 15 and 30 as
// inside and 5 and 31 as outside. Its three events use different actions, so the story's record
// shows which one ran: "thread:creak" for entering, "page:42" for the click and "open:map" for
// leaving.
const char* const kRegionMarkup =
    "<Hotspot name=\"door\" position=\"10,10\" size=\"20,20\" opacity=\"1\">"
    "<OnClick action=\"goto\" page-uid=\"42\"/><OnEnter action=\"thread\" thread=\"creak\"/>"
    "<OnLeave action=\"open-screen\" screen=\"map\"/></Hotspot>";

// A listener behind the region that records the releases it still receives.
struct Behind : hcMouseListener
{
    void OnLeftUp(hcMouseEvent&) override { ++releases; }
    int releases = 0;
};

// Sends mouse events through the real input manager and reads the result from the story scope's
// list of performed actions. Tests that need play set story.playing before Load, so the region is
// loaded in that state.
struct RegionInput : ::testing::Test
{
    ~RegionInput() override
    {
        // The region goes first, while the input manager and the story scope still exist. The
        // listener is a member of this fixture, so its address has to leave the manager before the
        // fixture is gone.
        region.reset();
        hcInputManager::Get()->RemoveMouseListener(&behind);
        hcInputManager::Destroy();
    }
    void Load(const char* markup = kRegionMarkup)
    {
        // The cast is unchecked, so the root element of the markup has to be a Hotspot.
        region.reset(static_cast<tesClickableRegion*>(LoadObject(markup).release()));
        ASSERT_NE(region, nullptr);
        // Added once the region is loaded. The tests rely on the region getting each release first
        // and on this listener seeing only what the region leaves.
        hcInputManager::Get()->AddMouseListener(&behind);
    }
    bool Move(int x, int y) { return hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, x, y); }
    // The release is sent at 0,0, outside a region that starts at 10,10, and still counts as a
    // click after a move inside. The click therefore depends on the hover left by the last move,
    // not on the coordinates given here.
    bool Release() { return hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0); }

    StoryScope story;
    Behind behind;
    std::unique_ptr<tesClickableRegion> region;
};

} // namespace

TEST_F(RegionInput, DuringPlayEnterClickAndLeaveRunOnceEachAndTheClickIsClaimed)
{
    story.playing = true;
    Load();
    EXPECT_FALSE(Move(5, 5));
    EXPECT_FALSE(region->IsHovered());
    EXPECT_FALSE(Move(15, 15)); // moves are never claimed
    EXPECT_TRUE(region->IsHovered());
    Move(16, 17);
    Move(30, 30); // the far edge counts as inside
    // Three moves landed inside but only the first changed the hover from outside to inside, so
    // the enter action is recorded once.
    EXPECT_EQ(story.performed, (std::vector<std::string>{"thread:creak"}));

    EXPECT_TRUE(Release());
    EXPECT_EQ(behind.releases, 0);
    // The far edge is 10 + 20 = 30, so 31 is the first whole position outside. The leave action is
    // added after the click's.
    Move(31, 31);
    EXPECT_FALSE(region->IsHovered());
    EXPECT_EQ(story.performed, (std::vector<std::string>{"thread:creak", "page:42", "open:map"}));

    // A release outside the region is left to the listeners behind it.
    EXPECT_FALSE(Release());
    EXPECT_EQ(behind.releases, 1);
}

TEST_F(RegionInput, OutsidePlayHoverIsTrackedButNothingRunsAndTheReleaseGoesOn)
{
    Load();
    Move(15, 15);
    EXPECT_TRUE(region->IsHovered());
    // The region is hovered here, so only the missing play state keeps it from claiming the
    // release.
    EXPECT_FALSE(Release());
    EXPECT_EQ(behind.releases, 1);
    Move(50, 50);
    EXPECT_FALSE(region->IsHovered());
    EXPECT_TRUE(story.performed.empty());
    EXPECT_TRUE(region->IsEditing());
}

TEST_F(RegionInput, AnInvisibleRegionStillRunsItsEvents)
{
    story.playing = true;
    Load();
    region->SetVisible(false);
    Move(12, 12);
    // 12,12 lies within 10 to 30, so hiding the region takes away neither its hover nor its claim
    // on the release.
    EXPECT_TRUE(Release());
    EXPECT_EQ(story.performed, (std::vector<std::string>{"thread:creak", "page:42"}));
    EXPECT_FALSE(region->IsEditing());
}

TEST_F(RegionInput, AZeroSizeRegionHoldsOnlyItsCornerPoint)
{
    story.playing = true;
    Load("<Hotspot name=\"dot\" position=\"10,10\" size=\"0,0\"><OnEnter action=\"thread\" thread=\"s\"/></Hotspot>");
    // With size 0 the included edges both fall on 10. This point fails on x and the next one on y;
    // only 10,10 passes on both axes.
    Move(11, 10);
    Move(10, 11);
    EXPECT_TRUE(story.performed.empty());
    Move(10, 10);
    EXPECT_EQ(story.performed, (std::vector<std::string>{"thread:s"}));
}

// Ending play, changing the page, loading a game or closing the screen deletes the region that was clicked
// (and, on entering, the one entered); the sanitizer build shows that nothing touches it afterwards.
TEST_F(RegionInput, AnEventThatDeletesItsRegionLeavesItUntouched)
{
    story.playing = true;
    story.pages = {{42, "One, Two"}};
    // Each case pairs one event with the single action text it should record.
    const std::pair<const char*, const char*> cases[] = {
        {"<OnClick action=\"close-screen\"/>", "close"},
        {"<OnClick action=\"exit\"/>", "stop"},
        {"<OnClick action=\"goto\" page-uid=\"42\"/>", "page:42"},
        {"<OnClick action=\"load\" slot=\"2\"/>", "load:2"},
        {"<OnEnter action=\"close-screen\"/>", "close"},
    };
    for (const auto& [event, move] : cases) {
        story.performed.clear();
        Load((std::string("<Hotspot position=\"0,0\" size=\"10,10\">") + event + "</Hotspot>").c_str());
        // The hook runs while the region's own event is still being handled, so the region is
        // deleted beneath the code that called it.
        story.afterMove = [this] { region.reset(); };
        Move(5, 5);
        // The click cases survive the move and are deleted by the release. In the OnEnter case the
        // move has already deleted the region, so no release is sent.
        if (region != nullptr) {
            // The release must still be reported as claimed, although the region that claimed it
            // no longer exists by the time the call returns.
            EXPECT_TRUE(Release()) << event;
        }
        EXPECT_EQ(region, nullptr) << event;
        EXPECT_EQ(story.performed, std::vector<std::string>{move}) << event;
        // The hook is cleared and the listener removed because the next round's Load creates a new
        // region and adds the same listener again.
        story.afterMove = nullptr;
        hcInputManager::Get()->RemoveMouseListener(&behind);
    }
}

TEST(ClickableRegion, SavesItsFixedAttributeSetAndNoTraitsAndReloadsTheSame)
{
    StoryScope story;
    // The empty name tests that a blank value is still written, while the blending and the trait
    // are there to be dropped on saving.
    auto region = LoadObject("<Hotspot name=\"\" position=\"3,4\" size=\"20,10\" rotation=\"0\" blending=\"add\">"
                             "<Traits><AnimateOpacity/></Traits><OnClick action=\"setvar\" variable=\"score\" "
                             "op=\"+\" value=\"5\"/></Hotspot>");
    ASSERT_NE(region, nullptr);
    auto saved = objectstest::ParseMarkup(SaveObject(*region));
    ASSERT_NE(saved, nullptr);
    for (const char* name : {"name", "position", "pivot", "size", "scale", "rotation", "visible", "color"})
        EXPECT_TRUE(saved->HasAttribute(name)) << name;
    EXPECT_FALSE(saved->HasAttribute("blending"));
    EXPECT_EQ(saved->GetString("pivot"), "0,0");
    EXPECT_EQ(saved->GetString("visible"), "true");
    EXPECT_EQ(saved->CountChildren("Traits"), 0);
    // The caption is a child object but is not written. The region makes its own, so a saved one
    // could come back as a second child on reload.
    EXPECT_EQ(saved->CountChildren("Caption"), 0);
    ASSERT_TRUE(saved->EnterChild("OnClick"));
    EXPECT_EQ(saved->GetString("action"), "setvar");
    EXPECT_EQ(saved->GetString("value"), "5");
    EXPECT_EQ(saved->GetString("op"), "+");
    // EnterChild moved the reading position into OnClick, so it has to return to the root before
    // the root's other children are counted.
    saved->Leave();
    // The markup had only OnClick, yet all three event elements are written.
    EXPECT_EQ(saved->CountChildren("OnEnter"), 1);
    EXPECT_EQ(saved->CountChildren("OnLeave"), 1);

    auto again = LoadObject(SaveObject(*region));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SaveObject(*again), SaveObject(*region));
    EXPECT_EQ(again->GetChildCount(), 1u); // the caption only, kept through the reload
    hcInputManager::Destroy();
}

TEST(ClickableRegion, TheCaptionFollowsTheNameFromMarkupSetNameAndTheNameRow)
{
    auto loaded = LoadObject("<Hotspot name=\"exit\" size=\"40,20\"/>");
    auto* region = static_cast<tesClickableRegion*>(loaded.get());
    ASSERT_NE(region, nullptr);
    ASSERT_NE(region->GetCaption(), nullptr);
    EXPECT_EQ(region->GetCaption()->GetText(), "exit");
    region->SetName("north");
    EXPECT_EQ(region->GetCaption()->GetText(), "north");

    hcPropertySet set;
    region->FillPropertySet(&set);
    hcProperty* name = objectstest::Row(set, "Name");
    ASSERT_NE(name, nullptr);
    // Setting the row changes the region at once, caption included, with no separate step to apply
    // it.
    name->SetFromString("south");
    EXPECT_EQ(region->GetName(), "south");
    EXPECT_EQ(region->GetCaption()->GetText(), "south");
    for (const char* label : {"When clicked", "When mouse enters", "When mouse leaves", "Color tint", "Visible"})
        EXPECT_NE(objectstest::Row(set, label), nullptr) << label;
    hcInputManager::Destroy();
}

TEST(ClickableRegion, DrawsBlueAtQuarterOpacityWhileEditingAndNothingDuringPlay)
{
    constexpr gfx::Size kCanvas{64, 64};
    testsupport::EngineDeviceScope scope(kCanvas);
    ASSERT_TRUE(scope.Ok());
    StoryScope story;
    // A new region saved (its blue tint is written) and marked fully opaque by hand.
    tesClickableRegion fresh(nullptr, "");
    fresh.SetPositionXY(8, 8);
    fresh.SetSizeXY(40, 40);
    hcXML xml("Hotspot");
    fresh.Save(&xml, 0);
    // Full opacity in the markup shows that the 0.25 found after loading comes from the region's
    // editing state and not from the saved value.
    xml.SetString("opacity", "1");
    const std::string markup = xml.ToString();

    // Each call clears to opaque black before rendering, so nothing from an earlier picture
    // remains and the blended colours can be worked out directly.
    auto frame = [&](hcObject& object) {
        testsupport::SetCanvasTransforms(*scope.Device(), kCanvas);
        scope.Device()->Clear(true, true, true, 0xFF000000, 1.0f, 0);
        object.Render();
        return testsupport::ReadAll(*scope.Device());
    };

    auto editing = LoadObject(markup);
    ASSERT_NE(editing, nullptr);
    EXPECT_FLOAT_EQ(editing->GetColor().a, 0.25f);
    gfx::Image image = frame(*editing);
    const uint32_t inside = image.PixelArgb(12, 12);
    // Over black only the region's share is left: 255 x 0.25 is about 64 for blue and 255 x 0.31 x
    // 0.25 about 20 for green. The tolerance of 2 absorbs rounding.
    EXPECT_NEAR(static_cast<int>(inside & 0xFF), 64, 2);           // blue 1.0 x 0.25
    EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), 20, 2);    // green 0.31 x 0.25
    EXPECT_EQ((inside >> 16) & 0xFF, 0u);
    EXPECT_EQ(image.PixelArgb(4, 4), 0xFF000000u);

    story.playing = true;
    auto playing = LoadObject(markup);
    image = frame(*playing);
    EXPECT_EQ(image.PixelArgb(12, 12), 0xFF000000u);
    // The region runs from 8 to 48, so 28,28 is its centre.
    EXPECT_EQ(image.PixelArgb(28, 28), 0xFF000000u); // nor its caption
    hcInputManager::Destroy();
}

TEST_F(RegionInput, InsideAScrolledCanvasTheRegionIsWhereItIsDrawn)
{
    // A 100 x 100 canvas scrolled by 50: the region (content x 120 to 140) is drawn at 70 to 90, and its
    // unscrolled place lies outside the canvas.
    story.playing = true;
    Load();
    std::unique_ptr<hcObject> canvas = LoadObject(R"(<ScrollCanvas size="100,100" relative="false" scroll-position="50,0"/>)");
    ASSERT_NE(canvas, nullptr);
    region->SetPositionXY(120, 0);
    canvas->AddChild(region.get());
    Move(130, 10);
    EXPECT_FALSE(region->IsHovered());
    // Screen x 80 plus the scroll of 50 is 130 in the content, which lies between 120 and 140.
    Move(80, 10);
    EXPECT_TRUE(region->IsHovered());
    EXPECT_TRUE(Release());
    EXPECT_EQ(story.performed, (std::vector<std::string>{"thread:creak", "page:42"}));
    // The fixture's pointer still owns the region, so it is taken out without being deleted. The
    // canvas is destroyed before the fixture and must not have it as a child by then.
    canvas->RemoveChild(region.get(), false);
}
