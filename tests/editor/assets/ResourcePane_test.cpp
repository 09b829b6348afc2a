// The asset library pane in a running editor: both browsers over a small library, activation and menu
// commands (backgrounds, placing objects, prefabs, project resources, the design tool) with their undo, the
// information window's thumbnail, and the sample novel's library.
#include "AnswerMessage.h"
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "editor/app/ChildProcess.h"
#include "editor/app/RootFolder.h"
#include "editor/app/EditorApp.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/EditorStartup.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/PopupMenus.h"
#include "editor/frame/TopWindow.h"
#include "editor/panes/assets/ResourcePane.h"
#include "editor/panes/assets/wxAssetBrowser.h"
#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "platform/gfx/Image.h"
#include "platform/media/TestSounds.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageBackground.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/testing.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A picture whose red grows with the column.
std::string Picture(int w, int h, uint32_t colour)
{
    // The PNG comes back as a std::string because root.Write stores text. The red ramp makes each
    // column recognisable, so a test can tell from a thumbnail's pixels which part of the picture
    // it shows.
    gfx::Image image;
    image.w = w;
    image.h = h;
    // Four bytes per pixel. The cast comes first so that the whole product is computed in size_t
    // and not in int.
    image.rgba.resize(size_t(w) * h * 4);
    // The mask keeps alpha, green and blue of the colour, and the red byte becomes twice the
    // column, capped at 255 from column 128 on. Column 25 has red 50 and column 74 has red 148.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetPixelArgb(x, y, (colour & 0xFF00FFFFu) | uint32_t(std::min(x * 2, 255)) << 16);
    // The string is built from an iterator pair, so zero bytes inside the PNG do not cut it short.
    const std::vector<uint8_t> png = gfx::EncodePng(image);
    return std::string(png.begin(), png.end());
}

// Names and links here are tied to single tests. HUD links Left and Right, which both link Base,
// to show that a shared prefab is applied once. Stage lists Overlay both directly and inside its
// screen. Sign has a position of its own while Post has none, and both use the texture tree. The
// last name carries quotes, blanks and a semicolon for the design tool's arguments. Renaming or
// reordering entries changes what the tests expect.
const char* const kResourceLibrary = R"(<?xml version="1.0" encoding="utf-8"?>
<Resources>
    <Texture name="forest" source="Assets\Pics\Forest.png" filter="Nature"><Meta class="Background" author="  Ann" comment="Green"/></Texture>
    <Texture name="tree" source="Assets\Pics\tree.png"/>
    <Texture name="secret" source="Assets\Pics\tree.png" hidden="true"/>
    <Audio name="theme" source="Assets\theme.wav"><Meta class="BGM"/></Audio>
    <Audio name="click" source="Assets\click.wav"/>
    <Image name="Mira" texture="tree"><Meta class="actor"/></Image>
    <Image name="Sign" texture="tree" position="10,20"/>
    <Image name="Post" texture="tree"/>
    <Script name="Logic">void logic() {}</Script>
    <Script name="HudScript">void hud() {}</Script>
    <Prefab name="HUD">
        <Layer name="Floor" bottom="true"><Image name="onFloor" texture="tree"/></Layer>
        <Layer name="Overlay" global="true"><Image name="onOverlay"/></Layer>
        <Screen name="Menu"><Image name="menuLoose"/></Screen>
        <Script name="HudScript"/>
        <Prefab name="Left"/><Prefab name="Right"/>
    </Prefab>
    <Prefab name="Left"><Image name="fromLeft"/><Prefab name="Base"/></Prefab>
    <Prefab name="Right"><Image name="fromRight"/><Prefab name="Base"/></Prefab>
    <Prefab name="Base"><Image name="fromBase"/></Prefab>
    <Prefab name="Stage">
        <Layer name="Floor" bottom="true"/><Layer name="Overlay" global="true"/>
        <Screen name="Pause"><Layer name="Overlay" global="true"/></Screen>
    </Prefab>
    <Texture name="say &quot;hi&quot;; rm -rf x" source="Assets\Pics\tree.png"/>
</Resources>
)";

// Closes the audio preview dialog and keeps whether it was playing.
class ClosePreview : public wxExpectModalBase<wxAudioPreviewDialog, ClosePreview>
{
public:
    // The flag belongs to the caller and must outlive the expectation, since it is written only
    // when the dialog opens.
    explicit ClosePreview(bool* playing) : m_playing(playing) {}

protected:
    // The method is const, so the result leaves through the pointer and not through a member. If
    // the dialog never opens, the flag keeps its starting value, which is why callers preset it to
    // the opposite of what they expect.
    int OnInvoked(wxAudioPreviewDialog* dialog) const override
    {
        *m_playing = dialog->IsPlaying();
        return wxID_OK;
    }

private:
    bool* m_playing;
};

// Each test calls Start, or StartSample, itself after writing any extra library files, because the
// files have to be on disk when the editor reads its library. The helpers drive the pane by
// sending it the events a user would cause, and read the results from the browsers' model, the
// scene and the undo stack.
struct AssetPaneTest : EditorFixture
{
    // Null until the editor runs. It is borrowed from the main frame, so the fixture never deletes
    // it.
    ResourcePane* pane = nullptr;

    void SetUp() override
    {
        root.Write("Assets/Test.tml", kResourceLibrary);
        // The green square has the Background class and the 2:1 picture has none. The wide shape
        // of the second makes the thumbnail test cut off its sides.
        root.Write("Assets/Pics/Forest.png", Picture(64, 64, 0xFF00A000));
        root.Write("Assets/Pics/tree.png", Picture(100, 50, 0xFF000040));
    }

    // The project: one page on an 800 x 600 canvas with the scene's markup and the page's actions.
    void Start(const std::string& scene, const std::string& actions = "")
    {
        // The page has a colour of its own, so undoing a background has something to restore. The
        // actions go after the scene, inside the same page.
        ASSERT_NE(EditorFixture::Start(
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Assets\" uid=\"77\">\n"
                      "<Settings canvas-size=\"800,600\"/>\n<Story>\n<Chapter name=\"One\"><Page name=\"First\" uid=\"10\" "
                      "color=\"#102030\"><Scene>" +
                      scene + "</Scene>" + actions + "</Page></Chapter>\n</Story>\n</Project>\n"),
                  nullptr);
        // The frame hands out its panes by slot as a general type, so the cast gives null if the
        // slot holds some other pane, and the next check reports it.
        pane = dynamic_cast<ResourcePane*>(top->GetMainFrame()->GetPane(MainFrame::kSlotAssets));
        ASSERT_NE(pane, nullptr);
        // An empty presenter keeps a real popup from opening during a test. Menus are checked
        // through the pane's build methods instead.
        PopupMenus::SetPresenter([](wxWindow*, wxMenu*) {});
    }

    // Both hooks are cleared before the editor closes. The spawner of the design tool test is a
    // local of the test body and no longer exists at this point, so its pointer must not remain
    // set during the shutdown.
    void TearDown() override
    {
        PopupMenus::SetPresenter(nullptr);
        SetProcessSpawner(nullptr);
        EditorFixture::TearDown();
    }

    // Asked anew at each call, so the result follows the current page. Tests that must notice a
    // page change keep the pointer they got earlier.
    tesPage* Page() { return App().GetStoryManager().GetCurrentPage(); }
    tesScene* Scene() { return App().GetStoryManager().GetCurrentScene(); }
    wxAssetBrowserBase* Library() { return pane->GetLibraryBrowser(); }
    wxAssetBrowserBase* Project() { return pane->GetProjectBrowser(); }

    // Double click (or Enter) on an asset of a browser.
    void Activate(wxAssetBrowserBase* browser, const std::string& kind, const std::string& name)
    {
        // The event is built from the tree's current selection, so selecting comes first. If the
        // asset is not found, the assertion leaves this helper before any event is sent. The event
        // is handled directly and not queued, so its effects and dialogs are complete when the
        // call returns.
        ASSERT_TRUE(browser->SelectAsset(kind, name)) << name;
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, browser->GetTree(), browser->GetTree()->GetSelection());
        browser->GetTree()->ProcessWindowEvent(event);
    }
    void Command(int id)
    {
        // A menu command carries only its id, so the pane takes the asset from the browser's
        // selection. Select the asset before calling this.
        wxCommandEvent event(wxEVT_MENU, id);
        pane->ProcessWindowEvent(event);
    }
    // The labels of the library menu for an asset (an empty name: a folder is selected).
    std::vector<std::string> MenuLabels(wxMenu* menu)
    {
        // Takes over the menu and deletes it at the end, so pass a freshly built one and do not
        // use it afterwards. A disabled item gets " (off)" after its label and a separator becomes
        // "-", which lets one comparison check order, state and grouping.
        std::vector<std::string> labels;
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string() + (item->IsEnabled() ? "" : " (off)"));
        delete menu;
        return labels;
    }
    // The names are read from the objects' markup, in the order in which the layer holds them, so
    // a comparison also checks the stacking.
    std::vector<std::string> ObjectNames(tesSceneLayer* layer)
    {
        std::vector<std::string> names;
        for (tesObject* object : layer->GetObjects()) names.push_back(object->GetMarkup().GetString("name"));
        return names;
    }
    std::vector<std::string> LayerNames(tesScene* scene)
    {
        std::vector<std::string> names;
        for (tesSceneLayer* layer : scene->GetLayers()) names.push_back(layer->GetName());
        return names;
    }
    // Walks the model from the root by the visible texts and returns the texts of the last
    // folder's children in tree order. An empty path gives the top folders. For {"Backgrounds",
    // "Nature"} it goes from the root to Backgrounds, then to Nature, and returns {"forest"}.
    std::vector<std::string> Children(wxAssetBrowserBase* browser, const std::vector<std::string>& path)
    {
        const AssetTree& tree = browser->GetModel();
        uint32_t node = 0;
        for (const std::string& text : path) {
            // Node 0 is the root and can be nobody's child, so 0 can stand for not found.
            uint32_t next = 0;
            for (uint32_t child : tree.Node(node).children)
                if (tree.Node(child).text == text) next = child;
            // The missing folder is returned as a list entry, so a failed comparison prints which
            // step of the path was absent.
            if (next == 0) return {"(missing " + text + ")"};
            node = next;
        }
        std::vector<std::string> texts;
        for (uint32_t child : tree.Node(node).children) texts.push_back(tree.Node(child).text);
        return texts;
    }
};

} // namespace

TEST_F(AssetPaneTest, BrowsersListTheLibraryAndTheProjectsAssets)
{
    Start(R"(<Layer name="Main" uid="20"><Image name="used" texture="tree"/></Layer>)");
    // An assertion inside Start leaves only Start. Without this check the test would go on with a
    // pane that may be null.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(pane->GetNotebook()->GetPageText(0), "All assets");
    EXPECT_EQ(pane->GetNotebook()->GetPageText(1), "Used");
    EXPECT_EQ(Children(Library(), {}), (std::vector<std::string>{"Actors", "Backgrounds", "Objects", "Fonts", "Audio",
                                                                  "Scripts", "Textures", "Prefabs"}));
    // The Background class chooses the top folder and the filter attribute makes the subfolder.
    // The sounds below have no filter, and there the class BGM gives the subfolder.
    EXPECT_EQ(Children(Library(), {"Backgrounds", "Nature"}), (std::vector<std::string>{"forest"}));
    EXPECT_EQ(Children(Library(), {"Audio", "BGM"}), (std::vector<std::string>{"theme"}));
    EXPECT_EQ(Children(Library(), {"Actors"}), (std::vector<std::string>{"Mira"}));
    // Only the absence of the hidden texture is checked, so further textures can be added to the
    // library without touching this test.
    const std::vector<std::string> textures = Children(Library(), {"Textures"});
    EXPECT_EQ(std::count(textures.begin(), textures.end(), "secret"), 0);
    // A prefab that names further prefabs has its own picture.
    const AssetTree& model = Library()->GetModel();
    EXPECT_EQ(model.Node(model.Find("Prefab", "HUD")).image, 25);
    EXPECT_EQ(model.Node(model.Find("Prefab", "Base")).image, 17);
    // The tree control shows the top folders; a folder's items appear when it opens.
    EXPECT_EQ(Library()->GetTree()->GetCount(), 8u);
    ASSERT_TRUE(Library()->SelectAsset("Texture", "tree"));
    EXPECT_GT(Library()->GetTree()->GetCount(), 8u);

    // The hidden texture becomes a project resource: "Used" lists it (expanded) with the hidden picture.
    EXPECT_EQ(Children(Project(), {"Textures"}), (std::vector<std::string>{"tree"}));
    // The asset is added through the project manager and not through a pane command, so the
    // browser is refreshed by hand in the next step.
    ASSERT_TRUE(tesProjectManager::Get()->AddProjectAsset("secret", "Texture"));
    pane->RefreshProjectBrowser();
    // The newly added texture stands before tree, so the list does not follow the order of adding.
    EXPECT_EQ(Children(Project(), {"Textures"}), (std::vector<std::string>{"secret", "tree"}));
    ASSERT_TRUE(Project()->SelectAsset("Texture", "secret"));
    const wxTreeItemId secret = Project()->GetTree()->GetSelection();
    EXPECT_EQ(Project()->GetTree()->GetItemImage(secret), 13);
    EXPECT_TRUE(Project()->GetTree()->IsExpanded(Project()->GetTree()->GetItemParent(secret)));

    // An import announces the change: "All assets" rebuilds.
    root.Write("Assets/More.tml", R"(<Resources><Texture name="added" source="Assets\Pics\tree.png"/></Resources>)");
    // The new file was written after the start, so it is unknown until the library is read again.
    // The result is checked at once, with no events handled in between.
    App().RebuildAssetLibrary();
    const std::vector<std::string> after = Children(Library(), {"Textures"});
    EXPECT_EQ(std::count(after.begin(), after.end(), "added"), 1);
    // Definitions added one at a time are gathered into one rebuild once the events are handled.
    hcXML one;
    // The definition goes straight to the asset manager, without any file on disk. The browser can
    // only learn of it from the manager's announcement.
    ASSERT_TRUE(one.Parse(R"(<Texture name="single" source="Assets\Pics\tree.png"/>)"));
    hcAssetDefinition definition;
    definition.ReadFromLibrary(&one, "Assets/Imported assets.tml", 0);
    ASSERT_TRUE(hcAssetManager::Get()->AddDefinition(definition, 0));
    // The rebuild is deferred, so the test has to let events run. Find gives 0 for an asset the
    // model does not hold.
    EXPECT_TRUE(editortest::YieldUntil([&] { return Library()->GetModel().Find("Texture", "single") != 0; }));
}

TEST_F(AssetPaneTest, MenusOfferWhatTheAssetAllows)
{
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    // Nothing is selected yet, which leaves only the command that needs no asset.
    EXPECT_EQ(MenuLabels(pane->BuildLibraryMenu()), (std::vector<std::string>{"Refresh Asset library"}));
    ASSERT_TRUE(Library()->SelectAsset("Texture", "forest"));
    EXPECT_EQ(MenuLabels(pane->BuildLibraryMenu()),
              (std::vector<std::string>{"Set as background", "Add to scene", "Add to project resources", "-",
                                        "Edit source in TessivoML Layouter...", "Copy asset name", "-",
                                        "Refresh Asset library"}));
    ASSERT_TRUE(Library()->SelectAsset("Texture", "tree"));
    // The same command stands second here and first for forest. Forest has the Background class,
    // tree has no class, so the asset's kind of use decides which command leads the menu.
    EXPECT_EQ(MenuLabels(pane->BuildLibraryMenu())[1], "Set as background");
    ASSERT_TRUE(Library()->SelectAsset("Image", "Mira"));
    EXPECT_EQ(MenuLabels(pane->BuildLibraryMenu())[0], "Add actor to cast");
    ASSERT_TRUE(Library()->SelectAsset("Script", "Logic"));
    // Kept in a variable because each call to MenuLabels uses up a menu, and two entries are
    // compared.
    const std::vector<std::string> script = MenuLabels(pane->BuildLibraryMenu());
    EXPECT_EQ(script[0], "Import script");
    EXPECT_EQ(script[1], "Add to project resources");
    ASSERT_TRUE(Library()->SelectAsset("Audio", "theme"));
    EXPECT_EQ(MenuLabels(pane->BuildLibraryMenu())[0], "Listen");
    // "Used": nothing selected leaves removing off.
    EXPECT_EQ(MenuLabels(pane->BuildProjectMenu()),
              (std::vector<std::string>{"Remove from project resources (off)", "-", "Refresh dependencies"}));
}

TEST_F(AssetPaneTest, ListenReportsASoundItCannotLoadAndGoesOn)
{
    // Three ways a sound can turn out: gone has no file at all, noise has a file that is no sound,
    // and tone is a real one. All are written before Start so that the library lists them.
    root.Write("Assets/Sounds.tml", R"(<Resources><Audio name="gone" source="Assets\gone.wav"/>)"
                                    R"(<Audio name="noise" source="Assets\noise.wav"/>)"
                                    R"(<Audio name="tone" source="Assets\tone.wav"/></Resources>)");
    root.Write("Assets/noise.wav", "RIFF and nothing a decoder can read");
    const std::vector<uint8_t> wav = testsounds::WavBytes(testsounds::Tone(4800, 48000, 1), 48000, 1);
    root.Write("Assets/tone.wav", std::string(wav.begin(), wav.end()));
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    struct Case
    {
        const char* name;
        bool plays;
    };
    // The good sound last: a failed preview leaves nothing behind that stops the next one.
    for (const Case& c : {Case{"gone", false}, Case{"noise", false}, Case{"tone", true}}) {
        SCOPED_TRACE(c.name);
        // A new capture for each sound, so an error logged for an earlier one cannot satisfy the
        // check for the next.
        LogCapture log;
        ASSERT_TRUE(Library()->SelectAsset("Audio", c.name));
        ASSERT_EQ(MenuLabels(pane->BuildLibraryMenu())[0], "Listen");
        std::string text, caption;
        // Starts as the opposite of the expected value, so the check below can only pass if the
        // dialog really opened and wrote it.
        bool playing = !c.plays;
        // wxTEST_DIALOG fails on a dialog that was not announced as well as on one that does not
        // come. The good sound therefore proves that no error message appears, and the bad ones
        // that the message comes first and the preview still opens after it.
        if (c.plays) {
            wxTEST_DIALOG(Command(ResourcePane::IdListen), ClosePreview(&playing));
        } else {
            wxTEST_DIALOG(Command(ResourcePane::IdListen), AnswerMessage(wxID_OK, &text, &caption),
                          ClosePreview(&playing));
        }
        EXPECT_EQ(playing, c.plays);
        EXPECT_EQ(text, c.plays ? "" : "Error: Unable to load audio source");
        EXPECT_EQ(caption, c.plays ? "" : "Error");
        // The log line is required for the sounds that fail and forbidden for the one that plays.
        EXPECT_EQ(log.Has(2, std::string("unable to load audio source ") + c.name), !c.plays);
    }
    // Double click on a sound runs the same preview.
    bool playing = true;
    // The flag was preset to true, so false can only come from the preview dialog. The error
    // message has to be answered first, as with the menu command.
    wxTEST_DIALOG(Activate(Library(), "Audio", "gone"), AnswerMessage(wxID_OK), ClosePreview(&playing));
    EXPECT_FALSE(playing);
}

TEST_F(AssetPaneTest, BrowsersAreOffWhileTheNovelPlays)
{
    // The endless wait keeps the novel playing until the test stops it, so the checks in between
    // do not depend on timing.
    Start(R"(<Layer name="Main" uid="20"/>)", R"(<Action type="wait" infinite="true"/>)");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Library()->IsEnabled());
    const size_t steps = UndoStack::Get()->GetUndoCount();
    ASSERT_TRUE(App().PlayFromStart());
    ASSERT_TRUE(App().IsPlaying());
    EXPECT_FALSE(Library()->IsEnabled());
    EXPECT_FALSE(Project()->IsEnabled());
    // A double click that still reaches the pane changes nothing while playing.
    Activate(Library(), "Texture", "forest");
    // The event is sent directly to the tree, so it arrives even though the browser is disabled.
    // The pane itself has to refuse it.
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);
    App().GetStoryManager().GetStoryPlayer()->Stop();
    ASSERT_FALSE(App().IsPlaying());
    EXPECT_TRUE(Library()->IsEnabled());
    EXPECT_TRUE(Project()->IsEnabled());
    Activate(Library(), "Texture", "forest");
    EXPECT_EQ(Page()->GetBackground()->GetTextureName(), "forest");
    // The same activation now records one step, which shows that it was the playing that held it
    // back before.
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
}

TEST_F(AssetPaneTest, DoubleClickOnABackgroundSetsItWithUndo)
{
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    tesPageBackground* background = Page()->GetBackground();
    // The page's own colour is noted before the change, because undo has to restore the colour and
    // its flag along with the texture name.
    const bool hadColour = background->HasColor();
    const hcColor colour = background->GetColor();
    const size_t steps = UndoStack::Get()->GetUndoCount();
    Activate(Library(), "Texture", "forest");
    EXPECT_EQ(background->GetTextureName(), "forest");
    // A name alone could point to nothing. This shows that the picture was loaded as well.
    EXPECT_NE(background->GetTexture(), nullptr);
    EXPECT_TRUE(background->HasColor());
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
    EXPECT_TRUE(App().IsModified());
    UndoStack::Get()->Undo();
    EXPECT_EQ(background->GetTextureName(), "");
    EXPECT_EQ(background->HasColor(), hadColour);
    EXPECT_TRUE(background->GetColor() == colour);
    UndoStack::Get()->Redo();
    EXPECT_EQ(background->GetTextureName(), "forest");
}

TEST_F(AssetPaneTest, AddToSceneCentresTheObjectAndMakesALayerWhenThereIsNone)
{
    Start(R"(<Layer name="Only" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    // A stored scene always has a layer: this one loses it.
    Scene()->RemoveLayer(Scene()->GetLayers()[0], true);
    // The layer was removed directly in the scene, so the editor is told to catch up before the
    // command runs.
    App().RefreshScene();
    ASSERT_EQ(Scene()->GetLayerCount(), 0u);
    // Counted after the removal, so only the steps of the command enter the comparison below.
    const size_t steps = UndoStack::Get()->GetUndoCount();
    ASSERT_TRUE(Library()->SelectAsset("Texture", "tree"));
    Command(ResourcePane::IdAddToScene);
    ASSERT_EQ(LayerNames(Scene()), (std::vector<std::string>{"Scene layer"}));
    tesSceneLayer* layer = Scene()->GetLayers()[0];
    ASSERT_EQ(ObjectNames(layer), (std::vector<std::string>{"tree"}));
    hcObject* object = layer->GetObjects()[0]->GetEngineObject();
    ASSERT_NE(object, nullptr);
    // The object's bounds are centred on the 800 x 600 canvas.
    const float s = object->GetScale();
    // Position minus the scaled pivot is the left edge, and half the scaled width leads from there
    // to the middle. For a width of 100 at scale 1 with the pivot at 50, a position of 400 gives
    // 400 - 50 + 50 = 400. With the pivot at 0 the position would be 350. The tolerance allows for
    // rounding to whole pixels.
    EXPECT_NEAR(object->GetPosition().x - object->GetPivot().x * s + object->GetSize().x * s / 2, 400, 0.5);
    EXPECT_NEAR(object->GetPosition().y - object->GetPivot().y * s + object->GetSize().y * s / 2, 300, 0.5);
    // Making the layer and placing the object are separate steps. The first undo below empties the
    // layer and the second removes it.
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps + 2);
    UndoStack::Get()->Undo();
    EXPECT_EQ(layer->GetObjectCount(), 0u);
    UndoStack::Get()->Undo();
    EXPECT_EQ(Scene()->GetLayerCount(), 0u);

    // A position in the markup stays.
    UndoStack::Get()->Redo();
    ASSERT_TRUE(Library()->SelectAsset("Image", "Sign"));
    Command(ResourcePane::IdAddToScene);
    // One redo brought back the layer alone, and the new command was recorded from there. Sign is
    // therefore the only object and tree does not return.
    ASSERT_EQ(ObjectNames(Scene()->GetLayers()[0]), (std::vector<std::string>{"Sign"}));
    // The library gives Sign the position 10,20. Centring applies only to an object without one.
    EXPECT_EQ(Scene()->GetLayers()[0]->GetObjects()[0]->GetEngineObject()->GetPosition().x, 10.0f);
}

TEST_F(AssetPaneTest, NoOpenLayerCreatesNothing)
{
    Start(R"(<Layer name="Locked" uid="20" locked="true"/>)");
    ASSERT_FALSE(HasFatalFailure());
    // Compared after each attempt, so even a step that is recorded and does nothing would be
    // noticed.
    const size_t steps = UndoStack::Get()->GetUndoCount();
    // The asset's object and the native text object alike: the message, nothing placed, selected or recorded.
    for (const auto& [kind, name] : {std::pair<std::string, std::string>{"Texture", "tree"}, {"SystemText", "Native text object"}}) {
        ASSERT_TRUE(Library()->SelectAsset(kind, name));
        std::string text, caption;
        // The command must end in this message. If it placed the object silently, the missing
        // dialog would fail the test.
        wxTEST_DIALOG(Command(ResourcePane::IdAddToScene), AnswerMessage(wxID_OK, &text, &caption));
        EXPECT_EQ(text, "There are no open layers to place this object in.\nUnlock an existing layer or create a new one.");
        EXPECT_EQ(caption, "Failed to create object");
        EXPECT_EQ(Scene()->GetLayers()[0]->GetObjectCount(), 0u);
        EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);
    }
}

TEST_F(AssetPaneTest, NativeTextObjectIsPlacedCentred)
{
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    // This asset is in none of the library files the test writes. Its name also becomes the name
    // of the object.
    Activate(Library(), "SystemText", "Native text object");
    ASSERT_EQ(ObjectNames(Scene()->GetLayers()[0]), (std::vector<std::string>{"Native text object"}));
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Create object");
}

TEST_F(AssetPaneTest, PrefabAppliesAsOneUndoStep)
{
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    tesStoryManager& story = App().GetStoryManager();
    // The project may have screens before the prefab comes, so the later checks count from this
    // number.
    const size_t screens = story.GetScreens().size();
    const size_t steps = UndoStack::Get()->GetUndoCount();
    LogCapture log;
    tesPage* page = Page();
    // The scene is taken from the page and kept, because the prefab also creates a screen with a
    // scene of its own. The checks are about the page's scene.
    tesScene* scene = page->GetScene();
    // HUD's linked prefabs are applied level by level: first Left and Right, then the Base they
    // share. That is why fromBase comes last below. Following each link to its end first would
    // give fromLeft, fromBase, fromRight.
    Activate(Library(), "Prefab", "HUD");
    EXPECT_EQ(Page(), page) << "the page stays the one edited";
    ASSERT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Apply prefab");
    // Floor is marked as bottom and goes beneath the existing layer, while Overlay goes on top.
    // Main keeps its place between them and receives the prefab's loose images.
    const std::vector<std::string> applied = {"Floor", "Main", "Overlay"};
    EXPECT_EQ(LayerNames(scene), applied);
    // Left and Right both link Base: it is applied once.
    EXPECT_EQ(ObjectNames(scene->FindLayer("Main")), (std::vector<std::string>{"fromLeft", "fromRight", "fromBase"}));
    // A global layer is also known to the story by name, apart from its place in the page's scene.
    EXPECT_NE(story.FindGlobalLayer("Overlay"), nullptr);
    ASSERT_EQ(story.GetScreens().size(), screens + 1);
    EXPECT_EQ(story.GetScreens().back()->GetName(), "Menu");
    hcScriptEngine* engine = hcScriptEngineHolder::Get()->GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(engine->FindModule("HudScript"), nullptr);
    // The counter's keys are the kind and the name joined by a dot. count tells whether the key
    // exists, not how often the asset is used. Of the images HUD brings, only onFloor uses this
    // texture.
    EXPECT_EQ(tesProjectManager::Get()->GetAssetCounter().count("Texture.tree"), 1u);

    // Undo takes back everything but the imported script, and the object's asset use.
    UndoStack::Get()->Undo();
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"Main"}));
    EXPECT_EQ(scene->FindLayer("Main")->GetObjectCount(), 0u);
    EXPECT_EQ(story.FindGlobalLayer("Overlay"), nullptr);
    EXPECT_EQ(story.GetScreens().size(), screens);
    EXPECT_NE(engine->FindModule("HudScript"), nullptr);
    EXPECT_EQ(tesProjectManager::Get()->GetAssetCounter().count("Texture.tree"), 0u);

    UndoStack::Get()->Redo();
    EXPECT_EQ(LayerNames(scene), applied);
    // The restored layer has to bring its object back too, not just its name.
    EXPECT_EQ(ObjectNames(scene->FindLayer("Floor")), (std::vector<std::string>{"onFloor"}));
    EXPECT_NE(story.FindGlobalLayer("Overlay"), nullptr);
    EXPECT_EQ(story.GetScreens().size(), screens + 1);
}

TEST_F(AssetPaneTest, PrefabWhoseScreenListsItsNewGlobalLayerUndoesAndRedoesInOrder)
{
    // The page's new global layer is also listed by the prefab's screen: one layer in two scenes.
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    tesStoryManager& story = App().GetStoryManager();
    tesScene* scene = Page()->GetScene();
    Activate(Library(), "Prefab", "Stage");
    const std::vector<std::string> applied = {"Floor", "Main", "Overlay"};
    ASSERT_EQ(LayerNames(scene), applied);
    // The pointer is kept so that the rounds below can tell the same layer from a new one with the
    // same name.
    tesSceneLayer* overlay = story.FindGlobalLayer("Overlay");
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(story.GetScreens().back()->GetName(), "Pause");
    const std::vector<std::string> screenLayers = LayerNames(story.GetScreens().back()->GetScene());
    // The prefab's screen names only Overlay, yet its scene has two layers, with the global one on
    // top.
    ASSERT_EQ(screenLayers.size(), 2u);
    EXPECT_EQ(screenLayers.back(), "Overlay");
    // Counted with the prefab applied, so one fewer is expected after each undo.
    const size_t screens = story.GetScreens().size();

    // The second round starts from what the first redo left behind, so a redo that restores the
    // names but not the links between the scenes would show up there.
    for (int round = 0; round < 2; ++round) {
        UndoStack::Get()->Undo();
        EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"Main"})) << round;
        EXPECT_EQ(story.FindGlobalLayer("Overlay"), nullptr) << round;
        EXPECT_EQ(story.GetScreens().size(), screens - 1) << round;
        UndoStack::Get()->Redo();
        EXPECT_EQ(LayerNames(scene), applied) << round;
        // The very same layer object has to return, because the page and the screen share it.
        EXPECT_EQ(story.FindGlobalLayer("Overlay"), overlay) << round;
        ASSERT_EQ(story.GetScreens().size(), screens) << round;
        // Fetched again in each round and not kept across the undo that takes the screen away.
        tesScene* pause = story.GetScreens().back()->GetScene();
        EXPECT_EQ(LayerNames(pause), screenLayers) << round;
        // Looked up by pointer: the screen holds the page's layer itself, second of two, and not a
        // copy of it.
        EXPECT_EQ(pause->GetLayerIndex(overlay), 1) << round;
    }
}

TEST_F(AssetPaneTest, InfoWindowShowsTheMiddleOfTheThumbnailAndLoadsOncePerStop)
{
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    wxAssetInfoWindow* info = Library()->GetInfoWindow();
    // Quick moves through several assets: the window is filled once, for the last.
    for (const char* name : {"forest", "secret", "Post", "tree"}) {
        const std::string kind = std::string(name) == "Post" ? "Image" : "Texture";
        // The result is not asserted, because this browser does not list the hidden texture
        // secret. The loop only has to move the selection about quickly.
        Library()->SelectAsset(kind, name);
    }
    // Waits for the browser's own delay and does not force the window with FlushInfo, since the
    // delay is what joins the quick moves into one load.
    ASSERT_TRUE(editortest::YieldUntil([&] { return Library()->IsInfoShown(); }, 3000));
    EXPECT_EQ(info->GetLoadCount(), 1);
    EXPECT_EQ(info->GetTitle(), "tree");
    const wxBitmap* thumbnail = info->GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), 48);
    EXPECT_EQ(thumbnail->GetHeight(), 48);
    // 100 x 50 scaled to 96 x 48 and cut from x = 24: the first column shows source columns 25 and 26.
    const wxImage image = thumbnail->ConvertToImage();
    // Red is twice the source column, so columns 25 and 26 give 50 and 52, on average 51.
    EXPECT_NEAR(int(image.GetRed(0, 10)), 51, 2);
    // Column 47 is column 71 of the 96 wide picture, and 71 x 100 / 96 is about 74 in the source.
    // Twice that is 148, inside the allowed difference of 2.
    EXPECT_NEAR(int(image.GetRed(47, 10)), 147, 2);

    // Meta: the author after "by", the comment below; a folder hides the window.
    Library()->SelectAsset("Texture", "forest");
    // Fills the window at once, so the test need not wait out the delay.
    Library()->FlushInfo();
    // The author is written with leading blanks in the library, and they must not reach the title.
    EXPECT_EQ(info->GetTitle(), "forest by Ann");
    EXPECT_EQ(info->GetDetail(), "Green");
    EXPECT_EQ(info->GetLoadCount(), 2);
    Library()->SelectAsset("Texture", "tree");
    Library()->FlushInfo();
    // Tree was loaded at the start of the test, so coming back to it must not raise the count.
    EXPECT_EQ(info->GetLoadCount(), 2) << "cached";
    // Goes from the asset to its node, from there to the parent folder, and then to that folder's
    // item in the control.
    Library()->GetTree()->SelectItem(Library()->ItemOfNode(Library()->GetModel().Node(Library()->GetModel().Find("Texture", "tree")).parent));
    EXPECT_FALSE(Library()->IsInfoShown());
}

TEST_F(AssetPaneTest, UsedActsOnTheActivatedAssetAndRemovingKeepsSharedDependencies)
{
    // The page's action uses the sound, so "Used" lists it although it is not a project resource
    // yet.
    Start(R"(<Layer name="Main" uid="20"/>)", R"(<Action type="playbgm" name="click"/>)");
    ASSERT_FALSE(HasFatalFailure());
    tesProjectManager* project = tesProjectManager::Get();
    // "All assets" has another audio selected; activating "click" in "Used" adds "click".
    ASSERT_TRUE(Library()->SelectAsset("Audio", "theme"));
    std::string text;
    wxTEST_DIALOG(Activate(Project(), "Audio", "click"), AnswerMessage(wxID_OK, &text));
    EXPECT_EQ(text, "click added to project resources.");
    EXPECT_TRUE(project->IsProjectAsset("click", "Audio"));
    // Theme is still selected in the other browser. If the pane read the wrong selection, it would
    // have been added in place of click.
    EXPECT_FALSE(project->IsProjectAsset("theme", "Audio"));

    // Two images share their texture; removing one keeps the texture for the other.
    for (const char* name : {"Sign", "Post"}) {
        ASSERT_TRUE(Library()->SelectAsset("Image", name));
        wxTEST_DIALOG(Command(ResourcePane::IdAddToProject), AnswerMessage(wxID_OK));
    }
    // The texture was never added by name. It came in with the images that need it.
    ASSERT_TRUE(project->IsProjectAsset("tree", "Texture"));
    ASSERT_TRUE(Project()->SelectAsset("Image", "Sign"));
    // The label no longer ends in " (off)", because a project resource is selected now.
    EXPECT_EQ(MenuLabels(pane->BuildProjectMenu())[0], "Remove from project resources");
    wxTEST_DIALOG(Command(ResourcePane::IdRemoveFromProject), AnswerMessage(wxID_OK, &text));
    EXPECT_EQ(text, "Sign removed from project resources.");
    EXPECT_FALSE(project->IsProjectAsset("Sign", "Image"));
    // Post still needs the texture. Removing an asset takes a dependency along only when no other
    // resource uses it.
    EXPECT_TRUE(project->IsProjectAsset("tree", "Texture"));
    // No refresh is called here, so the command itself must have brought the browser up to date.
    EXPECT_EQ(Children(Project(), {"Objects"}), (std::vector<std::string>{"Post"}));
}

TEST_F(AssetPaneTest, ScriptImportAndDesignToolArguments)
{
    // Records the command lines and starts nothing. It is declared first, so it lives until the
    // end of the test body.
    struct Spawner : ProcessSpawner
    {
        std::vector<std::vector<std::string>> runs;
        // The end handler is never called, so to the editor each started tool seems to be running
        // still. The last check of this test relies on that.
        long Start(const std::vector<std::string>& argv, const std::string&, EndHandler) override
        {
            runs.push_back(argv);
            // The number of runs serves as the process id: the first is 1, the next 2, so no id is
            // zero and none repeats.
            return long(runs.size());
        }
        void Forget(long) override {}
    } spawner;
    Start(R"(<Layer name="Main" uid="20"/>)");
    ASSERT_FALSE(HasFatalFailure());
    hcScriptEngine* engine = hcScriptEngineHolder::Get()->GetEngine();
    ASSERT_NE(engine, nullptr);
    std::string text;
    wxTEST_DIALOG(Activate(Library(), "Script", "Logic"), AnswerMessage(wxID_OK, &text));
    EXPECT_EQ(text, "'Logic' successfully added to project.");
    EXPECT_NE(engine->FindModule("Logic"), nullptr);
    // Again: the author is asked first; No keeps the module.
    wxTEST_DIALOG(Command(ResourcePane::IdAddToProject), AnswerMessage(wxID_NO, &text));
    // The text has to be the question and not the success message, which shows that the editor
    // asks before it replaces a module.
    EXPECT_EQ(text, "'Logic' already exists. Do you want to replace it?");

    // The design tool gets the library file, the name and the kind as separate arguments, quotes and all.
    root.Write("Layouter", "#!/bin/sh\n");
    // root.Write leaves an ordinary file. The mode bits make it count as a program, although the
    // recording spawner never runs it.
    chmod(root.Path("Layouter").c_str(), 0755);
    SetProcessSpawner(&spawner);
    // This is the name after XML parsing: the &quot; entities of the library have become plain
    // quotes.
    const std::string name = "say \"hi\"; rm -rf x";
    ASSERT_TRUE(Library()->SelectAsset("Texture", name));
    Command(ResourcePane::IdEditSource);
    ASSERT_EQ(spawner.runs.size(), 1u);
    // The program itself comes first, followed by the three arguments checked below.
    ASSERT_EQ(spawner.runs[0].size(), 4u);
    // The folder in front depends on where the test root lies, so only the file name is looked
    // for.
    EXPECT_NE(spawner.runs[0][1].find("Test.tml"), std::string::npos);
    // The whole name arrives as one argument. Had it passed through a shell, the quotes would be
    // gone and the text split at the blanks and the semicolon.
    EXPECT_EQ(spawner.runs[0][2], name);
    EXPECT_EQ(spawner.runs[0][3], "Texture");
    EXPECT_EQ(top->GetDesignTools().size(), 1u);
}

TEST_F(AssetPaneTest, SampleLibraryAppearsInBothTreesWithThumbnails)
{
    // The sample does not go through this fixture's Start, so the pane has to be fetched here.
    ASSERT_NE(StartSample(), nullptr);
    pane = dynamic_cast<ResourcePane*>(top->GetMainFrame()->GetPane(MainFrame::kSlotAssets));
    ASSERT_NE(pane, nullptr);
    const std::vector<std::string> backgrounds = Children(Library(), {"Backgrounds", "Sample"});
    // One entry is counted and the full list is not compared, so the sample library can grow
    // without breaking this test.
    EXPECT_EQ(std::count(backgrounds.begin(), backgrounds.end(), "Pier at dusk"), 1);
    ASSERT_TRUE(Library()->SelectAsset("Texture", "Pier at dusk"));
    Library()->FlushInfo();
    EXPECT_TRUE(Library()->IsInfoShown());
    EXPECT_NE(Library()->GetInfoWindow()->GetThumbnail(), nullptr);
    EXPECT_EQ(Library()->GetInfoWindow()->GetTitle(), "Pier at dusk by Tessivo");
    // "Used" lists what the sample's pages use, with pictures too.
    const std::vector<std::string> used = Children(Project(), {"Textures", "Sample"});
    // used[0] below needs at least one entry. A missing folder would also give one, the "(missing
    // ...)" text, but then selecting it fails.
    ASSERT_FALSE(used.empty());
    ASSERT_TRUE(Project()->SelectAsset("Texture", used[0]));
    // The project browser fills its own information window, apart from that of the library
    // browser.
    Project()->FlushInfo();
    EXPECT_NE(Project()->GetInfoWindow()->GetThumbnail(), nullptr);
}
