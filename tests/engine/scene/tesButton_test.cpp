// The story button: its click event runs only while the story plays, once, from a copy (the page change it
// makes deletes the button), and only buttons inside the topmost open screen react.
#include "ImageSceneFixture.h"
#include "engine/core/hcXML.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/tesActionEventHost.h"
#include "engine/scene/tesButton.h"
#include "support/SceneMarkup.h"

#include <functional>
#include <memory>

using scenetest::ImageScene;

namespace {

// Plays both roles the button talks to, story state and action host. It records page changes and
// answers everything else with an empty or neutral result.
struct Story : tesStoryAccess, tesActionEventHost
{
    bool playing = true;
    // Null means that no screen is open, so buttons anywhere may react.
    hcObject* topScreen = nullptr;
    std::vector<int32_t> pageChanges;
    // Called from inside ChangePage, while the button's click is still being handled, so a test
    // can delete the button at the worst moment.
    std::function<void()> onChangePage;

    ASVariant* GetVariable(const std::string&, bool) override { return nullptr; }
    bool IsPlaying() const override { return playing; }
    bool HasCurrentScene() const override { return true; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return std::string(); }
    hcObject* GetTopScreenContainer() const override { return topScreen; }

    bool ChangePage(int32_t reference) override
    {
        // Recorded before the hook runs. The story belongs to the fixture, so the entry survives
        // the deletion of the page.
        pageChanges.push_back(reference);
        if (onChangePage) onChangePage();
        return true;
    }
    void Stop() override {}
    void PlayThread(const std::string&) override {}
    bool GoToLabel(const std::string&) override { return false; }
    void LoadGame(int32_t) override {}
    void SaveGame(int32_t) override {}
    void OpenScreen(const std::string&) override {}
    void CloseTopScreen() override {}
    void CollectPages(std::vector<PageChoice>&) const override {}
    bool CollectThreads(std::vector<std::string>&) const override { return false; }
    bool CollectLabels(std::vector<std::string>&) const override { return false; }
    void CollectScreens(std::vector<std::string>&) const override {}
    void NotifyEdited() override {}
};

struct StoryButtonScene : ImageScene
{
    Story story;

    void SetUp() override
    {
        ImageScene::SetUp();
        // Both pointers are global and refer to a member of this fixture. TearDown resets them so
        // that no later test reaches a story that is gone.
        tesStoryAccess::Install(&story);
        tesActionEventHost::Install(&story);
    }
    void TearDown() override
    {
        tesStoryAccess::Install(nullptr);
        tesActionEventHost::Install(nullptr);
        ImageScene::TearDown();
    }

    // A page (a plain group) holding a 40 x 20 story button at (10, 10) that goes to page 42 when clicked.
    tesButton* LoadPage()
    {
        auto page = std::make_unique<hcContainer>(nullptr, "page");
        auto* button = new tesButton();
        std::unique_ptr<hcXML> xml = scenetest::ParseMarkup(
            R"(<Button position="10,10" size="40,20" action="goto" page-uid="42"><Default/><Hover/><Pressed/></Button>)");
        EXPECT_TRUE(button->Load(xml.get()));
        page->AddChild(button);
        button->Update(0);
        // The fixture owns the page from here on, and the page owns the button, so the returned
        // pointer is valid only until scene is reset.
        scene = std::move(page);
        return button;
    }

    // Only the move carries the position. The press and release pass 0, 0, so the button has to go
    // by where the mouse was last moved.
    static void ClickAt(int x, int y)
    {
        hcInputManager* input = hcInputManager::Get();
        input->DispatchEvent(hcInputManager::kMouseMove, x, y);
        input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
        input->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    }
};

} // namespace

TEST_F(StoryButtonScene, AClickThatChangesThePageRunsOnceAndTouchesNothingAfterwards)
{
    LoadPage();
    // The page change deletes the page and its button inside the click.
    story.onChangePage = [this] { scene.reset(); };
    // (20, 15) lies inside the button, which covers x 10 to 50 and y 10 to 30. The click must
    // survive the button's deletion halfway through and call ChangePage exactly once.
    ClickAt(20, 15);
    EXPECT_EQ(story.pageChanges, (std::vector<int32_t>{42}));
    EXPECT_EQ(scene, nullptr);
}

TEST_F(StoryButtonScene, NothingHappensWhileEditing)
{
    tesButton* button = LoadPage();
    story.playing = false;
    ClickAt(20, 15);
    EXPECT_TRUE(story.pageChanges.empty());
    // The states still follow the mouse in the editor.
    EXPECT_EQ(button->GetState(), hcButton::Hover);
}

TEST_F(StoryButtonScene, WithAScreenOpenOnlyButtonsInsideItReact)
{
    tesButton* button = LoadPage();
    // This screen is not an ancestor of the button, so the button must ignore the mouse
    // completely, hovering included.
    hcContainer screen(nullptr, "screen");
    story.topScreen = &screen;
    ClickAt(20, 15);
    EXPECT_EQ(button->GetState(), hcButton::Default) << "no hover under a screen";
    EXPECT_TRUE(story.pageChanges.empty());

    // Now the page itself counts as the top screen. The button is its child, and the same kind of
    // click goes through.
    story.topScreen = scene.get();
    ClickAt(21, 15);
    EXPECT_EQ(story.pageChanges, (std::vector<int32_t>{42}));
}

TEST_F(StoryButtonScene, SoundsAndEventRoundTrip)
{
    std::unique_ptr<hcXML> xml = scenetest::ParseMarkup(
        R"(<Button click-sound="clack" action="goto" page-uid="7"><Default/></Button>)");
    tesButton button;
    ASSERT_TRUE(button.Load(xml.get()));
    EXPECT_EQ(button.GetClickSound(), "clack");
    // The markup word "goto" becomes the ChangePage type on loading and is written as "goto" again
    // on saving.
    EXPECT_EQ(button.GetClickEvent().GetType(), tesActionEvent::ChangePage);
    hcXML out("Button");
    ASSERT_TRUE(button.Save(&out, 0));
    EXPECT_EQ(out.GetString("click-sound"), "clack");
    // Written although the markup had no such attribute.
    EXPECT_TRUE(out.HasAttribute("hover-sound"));
    EXPECT_EQ(out.GetString("action"), "goto");
    EXPECT_EQ(out.GetString("page-uid"), "7");
}
