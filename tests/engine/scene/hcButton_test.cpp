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

struct ButtonScene : ImageScene
{
    int clicks = 0;

    // A 40 x 20 button at (10, 10) with the states the markup gives.
    hcButton* LoadButton(const std::string& inner, const std::string& attributes = "")
    {
        RegisterTextKinds();
        hcObject* object =
            Build(R"(<Button position="10,10" size="40,20" )" + attributes + ">" + inner + "</Button>");
        if (object == nullptr || !object->IsKindOf("Button")) return nullptr;
        auto* button = static_cast<hcButton*>(object);
        button->SetClickCallback([](hcButton*, void* self) { ++static_cast<ButtonScene*>(self)->clicks; }, this);
        button->Update(0);
        return button;
    }

    static bool Send(int kind, int x = 0, int y = 0) { return hcInputManager::Get()->DispatchEvent(kind, x, y); }
    static void MoveTo(int x, int y) { Send(hcInputManager::kMouseMove, x, y); }
};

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
    EXPECT_FALSE(Send(IM::kLeftDown)) << "a press is not claimed";
    EXPECT_EQ(button->GetState(), hcButton::Pressed);
    EXPECT_TRUE(Send(IM::kLeftUp)) << "a click is claimed";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetState(), hcButton::Hover);

    // Press inside, drag out (stays Pressed), release outside: no click.
    Send(IM::kLeftDown);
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
    EXPECT_EQ(button->GetState(), hcButton::Default);
    EXPECT_TRUE(Send(hcInputManager::kLeftUp));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonScene, IgnoresTheMouseUntilUpdatedOnce)
{
    RegisterTextKinds();
    hcButton* button = static_cast<hcButton*>(Build(R"(<Button size="40,20"><Hover/></Button>)"));
    ASSERT_NE(button, nullptr);
    MoveTo(5, 5);
    EXPECT_EQ(button->GetState(), hcButton::Default);
    button->Update(0);
    MoveTo(6, 6);
    EXPECT_EQ(button->GetState(), hcButton::Hover);
}

TEST_F(ButtonScene, UndefinedStatesFallBackToDefault)
{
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
    hcButton* button = LoadButton(R"(<Default><Group><Text name="nested"/></Group><Text name="direct"/>)"
                                  R"(<Text name="second"/></Default>)",
                                  R"(caption="Start")");
    ASSERT_NE(button, nullptr);
    const auto& children = button->GetStateContainer(hcButton::Default)->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    auto text = [&](size_t i) { return static_cast<hcTextBase*>(children[i])->GetText(); };
    EXPECT_EQ(text(1), "Start");
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(static_cast<hcTextBase*>(children[0]->GetChildren().front())->GetText(), "");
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
    hcButton* reloaded = LoadButton(saved.substr(saved.find('>') + 1, saved.rfind("</Button>") - saved.find('>') - 1));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->HasState(hcButton::Default));
    EXPECT_FALSE(reloaded->HasState(hcButton::Hover));
    EXPECT_EQ(testsupport::SaveObjectToText(*reloaded, 0), saved);
}
