// The menu template: three centred preview buttons from the named button asset, the defaults, a missing asset,
// and the template written back exactly as loaded.
#include "ObjectsTestSupport.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesMenu.h"
#include "engine/text/hcSystemText.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace {

// A button for the preview: after its own markup, a group holding a caption text inside a frame.
struct TestButton : hcContainer
{
    TestButton() : hcContainer(nullptr, "") {}
    // The caption sits two levels down, so a menu has to look below the button's direct children
    // to set it. If the base load fails, no frame is added.
    bool Load(hcXML* xml) override
    {
        if (!hcContainer::Load(xml)) return false;
        // AddChild returns the child it was given, which lets the caption be put into the frame
        // straight away.
        auto* frame = AddChild(new hcContainer(nullptr, "frame"));
        frame->AddChild(new hcSystemText(nullptr, "caption"));
        return true;
    }
};

hcObject* CreateTestButton() { return new TestButton(); }

struct MenuTest : ::testing::Test
{
    // The tags have to be registered before a test loads markup that uses them. The one asset
    // defined here, "plain", is what the menus name in their button attribute.
    MenuTest()
    {
        objectstest::RegisterKinds();
        RegisterObjectTag("Button", &CreateTestButton, true);
        RegisterObjectTag("Menu", &CreateMenu, false);
        hcXML xml;
        EXPECT_TRUE(xml.ParseBody("Resources", "<Button name='plain'/>"));
        hcAssetManager::Get()->AddDefinitions(&xml, "menu.tml", true, 0, 0);
    }
    // Destroying the manager drops the definitions, so an asset added by one test, such as "loop",
    // is not found by the next.
    ~MenuTest() override { hcAssetManager::Destroy(); }
    std::unique_ptr<tesMenu> Load(const std::string& markup)
    {
        auto object = objectstest::LoadObject(markup);
        // The cast is unchecked, so the markup's root has to be a Menu.
        return std::unique_ptr<tesMenu>(static_cast<tesMenu*>(object.release()));
    }
};

// Returns an empty string for a button without a frame. A frame is taken to hold the caption that
// TestButton::Load puts there.
std::string CaptionOf(hcObject* button)
{
    hcObject* frame = button->FindChild("frame");
    return frame != nullptr ? static_cast<hcSystemText*>(frame->FindChild("caption"))->GetText() : "";
}

} // namespace

TEST_F(MenuTest, PreviewButtonsAreCentredWithTheirSpacingAndCaptions)
{
    auto menu = Load("<Menu size=\"800,600\"><Image name=\"back\"/>"
                     "<Buttons button=\"plain\" size=\"300,50\" spacing=\"10\"/></Menu>");
    ASSERT_NE(menu, nullptr);
    // One decoration and three buttons. The decoration comes first, which is why the loop reads
    // child i + 1.
    ASSERT_EQ(menu->GetChildCount(), 4u);
    EXPECT_EQ(menu->GetChild(0)->GetName(), "back");
    // Three buttons of 50 and two gaps of 10 make 170, so the first starts at (600 - 170) / 2 =
    // 215 and each next one 60 lower. Across, (800 - 300) / 2 gives 250.
    const float expectedY[] = {215, 275, 335};
    for (uint32_t i = 0; i < 3; ++i) {
        hcObject* button = menu->GetChild(i + 1);
        EXPECT_EQ(button->GetPosition().x, 250.0f);
        EXPECT_EQ(button->GetPosition().y, expectedY[i]);
        EXPECT_EQ(button->GetSize().x, 300.0f);
        EXPECT_EQ(button->GetSize().y, 50.0f);
        EXPECT_EQ(CaptionOf(button), "Option " + std::to_string(i + 1));
    }
}

TEST_F(MenuTest, DefaultsAreTheRootSizeAndButtonsOf640By64)
{
    auto menu = Load("<Menu><Buttons button=\"plain\"/></Menu>");
    EXPECT_EQ(menu->GetSize().x, 800.0f);
    EXPECT_EQ(menu->GetSize().y, 600.0f);
    ASSERT_EQ(menu->GetChildCount(), 3u);
    EXPECT_EQ(menu->GetChild(0)->GetSize().x, 640.0f);
    EXPECT_EQ(menu->GetChild(0)->GetPosition().x, 80.0f);
    // Three buttons of 64 make 192, half of which is 96. The result of 204 leaves no room for
    // gaps, so the default spacing is zero.
    EXPECT_EQ(menu->GetChild(0)->GetPosition().y, 300.0f - 96.0f);
}

TEST_F(MenuTest, WithoutButtonsOrWithAMissingAssetOnlyTheDecorationsShow)
{
    // The cases are no Buttons element, one without an asset name, one with an empty name and one
    // naming an unknown asset. In each the menu still loads, with the image as its only child.
    for (const char* buttons : {"", "<Buttons/>", "<Buttons button=\"\"/>", "<Buttons button=\"gone\"/>"}) {
        auto menu = Load(std::string("<Menu><Image name=\"back\"/>") + buttons + "</Menu>");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetChildCount(), 1u) << buttons;
    }
}

TEST_F(MenuTest, AMissingButtonAssetIsLogged)
{
    testsupport::EngineDeviceScope scope{{8, 8}}; // for its log
    auto menu = Load("<Menu name=\"pick\"><Buttons button=\"gone\"/></Menu>");
    EXPECT_TRUE(scope.Logged("Menu 'pick': the button asset 'gone' could not be created"));
}

TEST_F(MenuTest, SavingWritesTheTemplateBackUnchanged)
{
    // The extra attribute checks that the template is kept whole and not rebuilt from the values
    // the menu understands.
    const std::string markup = "<Menu name=\"choice\" size=\"640,480\" opacity=\"0.5\"><Image name=\"back\"/>"
                               "<Buttons button=\"plain\" size=\"300,50\" spacing=\"10\" extra=\"kept\"/></Menu>";
    auto menu = Load(markup);
    menu->SetPositionXY(10, 10); // later changes are not part of the template
    auto original = objectstest::ParseMarkup(markup);
    // The original is parsed and written out again before comparing, so differences in how the
    // text is laid out do not count.
    EXPECT_EQ(objectstest::SaveObject(*menu), original->ToString());

    // A menu that was never loaded has no template to write back, yet saving it still succeeds and
    // writes the name it was given.
    tesMenu fresh;
    fresh.SetName("new");
    hcXML xml("Menu");
    EXPECT_TRUE(fresh.Save(&xml, 0));
    EXPECT_EQ(xml.GetString("name"), "new");
    EXPECT_FALSE(fresh.Save(nullptr, 0));
    EXPECT_FALSE(fresh.Load(nullptr));
}

TEST_F(MenuTest, AButtonWhoseTemplateHoldsAMenuUsingItAgainIsNotPreviewedForEver)
{
    testsupport::EngineDeviceScope scope{{8, 8}}; // for its log
    hcXML xml;
    // "loop" names itself through its menu; "ping" and "pong" name each other.
    ASSERT_TRUE(xml.ParseBody("Resources", "<Button name='loop'><Menu name='inner'><Buttons button='loop'/></Menu></Button>"
                                           "<Button name='ping'><Menu name='a'><Buttons button='pong'/></Menu></Button>"
                                           "<Button name='pong'><Menu name='b'><Buttons button='ping'/></Menu></Button>"));
    hcAssetManager::Get()->AddDefinitions(&xml, "loop.tml", true, 0, 0);
    for (const char* button : {"loop", "ping"}) {
        // Each preview button loads its own inner menu, which would preview buttons again without
        // end. With "ping" the chain is ping, pong, ping, so the repeat shows only when the whole
        // chain is considered, not just the nearest button.
        auto menu = Load(std::string("<Menu name=\"outer\"><Buttons button=\"") + button + "\"/></Menu>");
        ASSERT_NE(menu, nullptr) << button;
        // The outer preview holds its three buttons; inside them the repeat stops.
        EXPECT_EQ(menu->GetChildCount(), 3u) << button;
        EXPECT_TRUE(scope.Logged("holds a menu that uses it again")) << button;
    }
}
