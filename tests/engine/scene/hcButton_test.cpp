// The button: its states under the mouse (sent through the input manager as the player's window would),
// clicks, the caption, and its markup.
#include "ImageSceneFixture.h"
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcButton.h"
#include "engine/text/TextKinds.h"
#include "engine/text/hcTextBase.h"
#include "support/SceneMarkup.h"

using scenetest::ImageScene;

namespace {

// Builds buttons from markup and plays the mouse to them through the input manager. The clicks
// counter runs through a whole test, so later checks compare with the earlier count.
struct ButtonScene : ImageScene
{
    int clicks = 0;

    // A 40 x 20 button at (10, 10) with the states the markup gives.
    hcButton* LoadButton(const std::string& inner, const std::string& attributes = "")
    {
        // The kinds must be registered before the markup is built, because a state may hold Text
        // objects.
        RegisterTextKinds();
        hcObject* object =
            Build(R"(<Button position="10,10" size="40,20" )" + attributes + ">" + inner + "</Button>");
        if (object == nullptr || !object->IsKindOf("Button")) return nullptr;
        auto* button = static_cast<hcButton*>(object);
        // The callback is a plain function with a user pointer, so the lambda captures nothing and
        // gets the fixture through self.
        button->SetClickCallback([](hcButton*, void* self) { ++static_cast<ButtonScene*>(self)->clicks; }, this);
        // A button ignores the mouse until its first update, so without this line no later event
        // would reach it.
        button->Update(0);
        return button;
    }

    // Returns whether a listener claimed the event. Presses and releases are sent with 0,0 and
    // still act on a button at (10, 10), so what counts for them is the position of the last move.
    static bool Send(int kind, int x = 0, int y = 0) { return hcInputManager::Get()->DispatchEvent(kind, x, y); }
    static void MoveTo(int x, int y) { Send(hcInputManager::kMouseMove, x, y); }
};

// All four states with a different texture each, so that no state has to fall back to Default.
const char* kAllStates = R"(<Default><Image texture="White"/></Default><Hover><Image texture="Green"/></Hover>)"
                         R"(<Pressed><Image texture="Grey"/></Pressed><Disabled><Image texture="DarkRed"/></Disabled>)";

} // namespace

TEST_F(ButtonScene, StatesFollowTheMouseAndOnlyAPressReleasedInsideClicks)
{
    hcButton* button = LoadButton(kAllStates);
    ASSERT_NE(button, nullptr);
    using IM = hcInputManager;

    MoveTo(20, 15);
    EXPECT_EQ(button->GetState(), hcButton::Hover);
    // The press changes the state but returns false. Only the release that makes a click is
    // claimed.
    EXPECT_FALSE(Send(IM::kLeftDown)) << "a press is not claimed";
    EXPECT_EQ(button->GetState(), hcButton::Pressed);
    EXPECT_TRUE(Send(IM::kLeftUp)) << "a click is claimed";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetState(), hcButton::Hover);

    // Press inside, drag out (stays Pressed), release outside: no click.
    Send(IM::kLeftDown);
    // The button stays Pressed outside its area as long as the mouse button is held. The release
    // then returns it to Default and is not claimed.
    MoveTo(100, 50);
    EXPECT_EQ(button->GetState(), hcButton::Pressed);
    EXPECT_FALSE(Send(IM::kLeftUp));
    EXPECT_EQ(button->GetState(), hcButton::Default);

    // Press outside, move in, release inside: the state before the release was Hover, so no click.
    Send(IM::kLeftDown);
    MoveTo(20, 15);
    EXPECT_FALSE(Send(IM::kLeftUp));
    EXPECT_EQ(clicks, 1);

    // Disabled: shows Disabled and never clicks.
    button->SetEnabled(false);
    EXPECT_EQ(button->GetState(), hcButton::Disabled);
    Send(IM::kLeftDown);
    EXPECT_FALSE(Send(IM::kLeftUp));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonScene, AButtonWithoutAPressedPictureStillClicks)
{
    hcButton* button = LoadButton(R"(<Default><Image texture="White"/></Default>)");
    ASSERT_NE(button, nullptr);
    MoveTo(20, 15);
    Send(hcInputManager::kLeftDown);
    // The state falls back to Default for want of a Pressed picture, yet the release still clicks,
    // so the click cannot depend on the shown state being Pressed.
    EXPECT_EQ(button->GetState(), hcButton::Default);
    EXPECT_TRUE(Send(hcInputManager::kLeftUp));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonScene, IgnoresTheMouseUntilUpdatedOnce)
{
    RegisterTextKinds();
    // The empty Hover element is enough to define the state, which is why the last check expects
    // Hover and not the fallback.
    hcButton* button = static_cast<hcButton*>(Build(R"(<Button size="40,20"><Hover/></Button>)"));
    ASSERT_NE(button, nullptr);
    MoveTo(5, 5);
    EXPECT_EQ(button->GetState(), hcButton::Default);
    button->Update(0);
    // The move made before the update is not made up for. A new move is needed for the button to
    // notice the cursor.
    MoveTo(6, 6);
    EXPECT_EQ(button->GetState(), hcButton::Hover);
}

TEST_F(ButtonScene, UndefinedStatesFallBackToDefault)
{
    // Disabled in the markup but without a Disabled picture, so it shows Default. It looks like an
    // enabled button and still must not click.
    hcButton* button = LoadButton(R"(<Default><Image texture="White"/></Default>)", R"(enabled="false")");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetState(), hcButton::Default);
    MoveTo(20, 15);
    Send(hcInputManager::kLeftDown);
    EXPECT_EQ(button->GetState(), hcButton::Default);
    EXPECT_FALSE(Send(hcInputManager::kLeftUp));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonScene, CaptionReachesTheFirstDirectTextOfTheVisibleState)
{
    // Three candidates for the caption: a text inside a group, a direct child and a second direct
    // child. Only the first direct one takes it.
    hcButton* button = LoadButton(R"(<Default><Group><Text name="nested"/></Group><Text name="direct"/>)"
                                  R"(<Text name="second"/></Default>)",
                                  R"(caption="Start")");
    ASSERT_NE(button, nullptr);
    const auto& children = button->GetStateContainer(hcButton::Default)->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    // The cast is valid for children 1 and 2 only. Child 0 is a Group, and its text is reached
    // through its own children below.
    auto text = [&](size_t i) { return static_cast<hcTextBase*>(children[i])->GetText(); };
    EXPECT_EQ(text(1), "Start");
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(static_cast<hcTextBase*>(children[0]->GetChildren().front())->GetText(), "");
    // A later caption goes to the same text as the one from the markup.
    button->SetCaption("Quit");
    EXPECT_EQ(text(1), "Quit");
}

TEST_F(ButtonScene, MarkupDefaultsAndRoundTrip)
{
    RegisterTextKinds();
    hcObject* bare = Build("<Button/>");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetSize(), Vector2(64, 64));
    EXPECT_EQ(static_cast<hcButton*>(bare)->GetCaption(), "Button");
    hcXML out("Button");
    ASSERT_TRUE(bare->Save(&out, 0));
    EXPECT_EQ(out.GetString("enabled"), "true");
    EXPECT_EQ(out.GetString("caption"), "Button");
    EXPECT_FALSE(out.EnterChild("Hover")) << "an undefined, empty state is not written";

    // A Default-only button keeps falling back to Default for hover after a save and reload.
    hcButton* button = LoadButton(R"(<Default><Image texture="White"/></Default>)");
    ASSERT_NE(button, nullptr);
    const std::string saved = testsupport::SaveObjectToText(*button, 0);
    // LoadButton adds the outer tag itself, so only the part between the first '>' and the last
    // closing tag is passed on. It gives the same position and size as before, which lets the two
    // saved texts match at the end.
    hcButton* reloaded = LoadButton(saved.substr(saved.find('>') + 1, saved.rfind("</Button>") - saved.find('>') - 1));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->HasState(hcButton::Default));
    // Had the fallback been saved as a Hover state of its own, the reloaded button would have it
    // defined.
    EXPECT_FALSE(reloaded->HasState(hcButton::Hover));
    EXPECT_EQ(testsupport::SaveObjectToText(*reloaded, 0), saved);
}

namespace {

// Counts the hover entries a story button turns into hover sounds.
struct HoverCounter : hcButton
{
    HoverCounter() : hcButton(nullptr, "") {}
    // Only counts, without calling the base version.
    void OnHoverEnter() override { ++entered; }
    int entered = 0;
};

} // namespace

TEST_F(ButtonScene, TheCursorEntersOnceUntilItLeavesAndNeverEntersADisabledButton)
{
    const struct
    {
        const char* name;
        const char* states;
        // Differs between the cases because a button without a Hover picture shows Default under
        // the cursor. Entries must be counted there as well.
        int hoverShown; // what a hovered button shows
    } cases[] = {
        {"every state", kAllStates, hcButton::Hover},
        {"no Hover picture", R"(<Default><Image texture="White"/></Default><Disabled><Image texture="DarkRed"/></Disabled>)",
         hcButton::Default},
    };
    using IM = hcInputManager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = new HoverCounter();
        // The fixture's scene takes ownership, so the raw pointer stays valid until the next pass
        // replaces it. The button is made by hand because building from markup would create a
        // plain hcButton, without the counter.
        scene.reset(button);
        auto xml = scenetest::ParseMarkup(std::string(R"(<Button position="10,10" size="40,20">)") + c.states + "</Button>");
        ASSERT_TRUE(button->Load(xml.get()));
        button->Update(0);

        // Nine moves from x = 12 to 44, all on the button, which spans 10 to 50.
        for (int x = 12; x < 48; x += 4) MoveTo(x, 15);
        EXPECT_EQ(button->entered, 1) << "moving on the button is not entering it again";
        EXPECT_EQ(button->GetState(), c.hoverShown);
        MoveTo(100, 50);
        EXPECT_EQ(button->GetState(), hcButton::Default);
        // Coming back from outside is a new entry, and the second move adds none, so the count
        // goes from 1 to 2.
        MoveTo(20, 15);
        MoveTo(22, 15);
        EXPECT_EQ(button->entered, 2);
        // A click leaves the cursor on the button: no new entry.
        Send(IM::kLeftDown);
        Send(IM::kLeftUp);
        MoveTo(24, 15);
        EXPECT_EQ(button->entered, 2);

        // Disabled: no hover at all, however the cursor moves.
        button->SetEnabled(false);
        // On the button, off it and on again: an enabled button would count a new entry at x = 20.
        for (int x : {24, 100, 20, 22}) MoveTo(x, 15);
        EXPECT_EQ(button->entered, 2);
        EXPECT_EQ(button->GetState(), hcButton::Disabled);
        // Enabled again it shows Default, and the cursor on it enters it once more.
        button->SetEnabled(true);
        // Enabling does not look at where the cursor is. Default stays until the next move, which
        // counts as the third entry, and the move after it adds none.
        EXPECT_EQ(button->GetState(), hcButton::Default);
        MoveTo(26, 15);
        MoveTo(28, 15);
        EXPECT_EQ(button->entered, 3);
        EXPECT_EQ(button->GetState(), c.hoverShown);
    }
}

TEST_F(ButtonScene, ReactsWhereItIsDrawnInsideScrolledMirroredAndStretchedContainers)
{
    // Each container holds a 10 x 10 button, grey by default and white when hovered. `drawn` is a point of
    // its picture on screen; `away` is where it would be if its container did not scroll, mirror or stretch
    // it, or where its container clips it away.
    const struct
    {
        const char* name;
        const char* container;
        // Scrolled: 10 + 40 - 30 = 20, so x = 25 is on the button and 55 is its unscrolled place.
        // Clipped: it spans 45 to 55, but the container ends at 50. Mirrored: 40 to 50 of 60
        // becomes 10 to 20, so 20 to 30 on screen. Stretched by two: 20 becomes 40, so it spans 50
        // to 70 in place of 30 to 40.
        hcPoint buttonAt, drawn, away;
    } cases[] = {
        {"scrolled", R"(<ScrollCanvas position="10,10" size="40,20" relative="false" scroll-position="30,0">)", {40, 0},
         {25, 15}, {55, 15}},
        {"scrolled through its picture",
         R"(<ScrollCanvas position="10,10" size="40,20" relative="false" scroll-position="30,0" opacity="0.5">)",
         {40, 0}, {25, 15}, {55, 15}},
        {"clipped", R"(<ScrollCanvas position="10,10" size="40,20">)", {35, 0}, {47, 15}, {53, 15}},
        {"mirrored", R"(<SmartCanvas position="10,10" size="60,20" mirror="true">)", {40, 0}, {25, 15}, {55, 15}},
        {"stretched", R"(<Canvas position="10,10" size="80,40" canvas-size="40,20">)", {20, 0}, {65, 25}, {35, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string container = c.container;
        // The closing tag takes its name from the container's opening tag, the characters between
        // '<' and the first space.
        const std::string close = "</" + container.substr(1, container.find(' ') - 1) + ">";
        const std::string button = R"(<Button name="b" position=")" + std::to_string(c.buttonAt.x) + "," +
                                   std::to_string(c.buttonAt.y) + R"(" size="10,10"><Default><Image texture="Grey"/></Default>)" +
                                   R"(<Hover><Image texture="White"/></Hover></Button>)";
        Build("<Group>" + container + button + close + "</Group>");
        ASSERT_TRUE(scene);
        // The outer Group is the scene, its first child is the container, and the button is looked
        // up by name inside that.
        auto* b = static_cast<hcButton*>(scene->GetChildren().front()->FindChild("b"));
        ASSERT_NE(b, nullptr);
        scene->Update(0);
        Frame();
        // The default picture's pixel is kept to compare with the hover picture later.
        const uint32_t shown = At(c.drawn.x, c.drawn.y);
        EXPECT_NE(shown, 0xFF000000u) << "the button is drawn there";
        EXPECT_EQ(At(c.away.x, c.away.y), 0xFF000000u) << "and not there";

        EXPECT_FALSE(b->HitTest(c.away.x, c.away.y));
        // The point beside the button is tried first, while it is still Default, so a wrong hover
        // there would show.
        MoveTo(c.away.x, c.away.y);
        EXPECT_EQ(b->GetState(), hcButton::Default);
        EXPECT_TRUE(b->HitTest(c.drawn.x, c.drawn.y));
        MoveTo(c.drawn.x, c.drawn.y);
        EXPECT_EQ(b->GetState(), hcButton::Hover);
        Frame();
        // Compares brightness and not an exact colour, because the half-transparent container
        // mixes the picture with the black behind it. White stays lighter than grey either way.
        EXPECT_GT(At(c.drawn.x, c.drawn.y) & 0xFF, shown & 0xFF) << "the hover picture shows";
        b->SetClickCallback([](hcButton*, void* self) { ++static_cast<ButtonScene*>(self)->clicks; }, this);
        // The counter is not reset between the cases, so each one checks for a rise of one.
        const int before = clicks;
        Send(hcInputManager::kLeftDown);
        Send(hcInputManager::kLeftUp);
        EXPECT_EQ(clicks, before + 1);
        // Removes this button before the next container is built, so that only one button at a
        // time gets the mouse events.
        scene.reset();
    }
}
