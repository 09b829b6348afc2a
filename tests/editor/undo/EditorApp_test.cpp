// The editor application with the undo history and the page pictures: undo and redo are refused while the
// story plays (the story under the player is not the one the steps point into), stopping play drops the
// history before any observer of the stop runs (a step that owns a deleted chapter deletes it then), and the
// edited page's picture follows its scene.
#include "editor/app/EditorApp.h"
#include "editor/app/RootFolder.h"
#include "editor/app/StoryUndo.h"
#include "editor/app/ThumbnailManager.h"
#include "editor/app/UndoStack.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/scene/hcImage.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesScreenPage.h"
#include "story/player/tesStoryPlayer.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "support/LogCapture.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Settings canvas-size="320,240"/><Story>
<Chapter name="One"><Page name="A" uid="10"><Action type="wait" time="1000"/></Page></Chapter>
<Chapter name="Two"><Page name="B" uid="11"/></Chapter>
<Screens><Screen name="Menu" uid="20"><Action type="wait" time="1000"/></Screen></Screens></Story></Project>)";

// The editor application on an off-screen device with the project read into its story. Its root is a
// temporary folder, so the safety copy of test play lands there.
struct HeadlessEditor
{
    editortest::StagedRoot root;
    std::unique_ptr<gfx::SurfaceHost> host;
    std::unique_ptr<EditorApp> app;

    bool Start()
    {
        std::string error;
        host = gfx::CreateHeadlessHost({320, 240}, &error);
        if (!host) return ADD_FAILURE() << error, false;
        SetRootFolder(root.folder);
        hcDebug::Reopen(root.Path("log.txt"));
        app = std::make_unique<EditorApp>();
        hcXML xml;
        return app->Start(host.get()) && xml.Parse(kProject) && tesProjectFile::Read(&xml, &app->GetStoryManager());
    }
    ~HeadlessEditor()
    {
        app.reset();
        tesProjectManager::Destroy();
        SetRootFolder("");
    }
};

// Notes how many undo steps were left when it heard that play stopped.
struct StopWatcher : hcObserver<tesStoryPlayer>
{
    void OnPlayStopped() override { stepsAtStop = static_cast<int>(UndoStack::Get()->GetUndoCount()); }
    int stepsAtStop = -1;
};

// Notes the application's play hooks.
struct PlayHooks : hcObserver<EditorApp>
{
    void OnPlayStarting() override { hooks.push_back("starting"); }
    void OnPlayStarted() override { hooks.push_back("started"); }
    std::vector<std::string> hooks;
};

} // namespace

// A screen being edited is not played on its own: nothing is announced, no safety copy is written, and the
// screen stays the page being edited. A story page is then played from where the author is.
TEST(PlayFromCurrentPage, IsRefusedOnAScreenAndStartsOnAStoryPage)
{
    HeadlessEditor editor;
    ASSERT_TRUE(editor.Start());
    {
        EditorApp& app = *editor.app;
        tesStoryManager& story = app.GetStoryManager();
        PlayHooks recorder;
        app.AddObserver(&recorder);
        LogCapture log;
        const std::filesystem::path autosave = editor.root.Path("Temp/Autosave.tes");
        ASSERT_EQ(story.GetScreens().size(), 1u);
        tesScreenPage* screen = story.GetScreens().front();
        story.SelectPage(screen, nullptr);

        EXPECT_FALSE(app.PlayFromCurrentPage());
        EXPECT_FALSE(app.IsPlaying());
        EXPECT_TRUE(recorder.hooks.empty());
        EXPECT_FALSE(std::filesystem::exists(autosave));
        EXPECT_EQ(story.GetCurrentPage(), screen);
        EXPECT_FALSE(log.Has("Game started."));

        tesPage* b = story.GetChapter(1)->GetPage(0);
        story.SelectPage(b, nullptr);
        ASSERT_TRUE(app.PlayFromCurrentPage());
        EXPECT_EQ(story.GetStoryPlayer()->GetCurrentPage(), b);
        EXPECT_EQ(recorder.hooks, (std::vector<std::string>{"starting", "started"}));
        EXPECT_TRUE(std::filesystem::exists(autosave));
        story.GetStoryPlayer()->Stop();
        // The story is read back from its snapshot: the same page, as a new object.
        ASSERT_NE(story.GetCurrentPage(), nullptr);
        EXPECT_EQ(story.GetCurrentPage()->GetUID(), 11u) << "the page being edited is selected again";
        app.RemoveObserver(&recorder);
    }
}

// Play from the start while another page is edited builds the first page's scene once, after play began.
TEST(PlayFromStart, BuildsTheFirstPageOnce)
{
    HeadlessEditor editor;
    ASSERT_TRUE(editor.Start());
    {
        EditorApp& app = *editor.app;
        tesStoryManager& story = app.GetStoryManager();
        story.SelectPage(story.GetChapter(1)->GetPage(0), nullptr);
        struct Builds : hcObserver<tesSceneNotifier>
        {
            void OnSceneNotification(int code, void*) override
            {
                if (code == tesSceneNotifier::BuildStarting) playing.push_back(EditorApp::Get()->IsPlaying());
            }
            std::vector<bool> playing;
        } builds;
        tesSceneNotifier::Get()->AddObserver(&builds);
        ASSERT_TRUE(app.PlayFromStart());
        tesSceneNotifier::Get()->RemoveObserver(&builds);
        EXPECT_EQ(builds.playing, std::vector<bool>{true});
        EXPECT_EQ(story.GetCurrentPage(), story.GetChapter(0)->GetPage(0));
        story.GetStoryPlayer()->Stop();
    }
}

TEST(UndoDuringPlay, IsRefusedAndStoppingClearsTheHistoryBeforeAnyoneHearsOfIt)
{
    HeadlessEditor editor;
    ASSERT_TRUE(editor.Start());
    {
        EditorApp& app = *editor.app;
        tesStoryManager& story = app.GetStoryManager();
        tesStoryPlayer* player = story.GetStoryPlayer();
        // Registered first: it still runs after the history is gone.
        StopWatcher watcher;
        player->AddObserver(&watcher);

        UndoStack& stack = *UndoStack::Get();
        tesChapter* two = story.GetChapter(1);
        auto* command = new tesUndoDestroyChapter(two);
        story.RemoveChapter(two, false);
        stack.Push(command);
        auto* rename = new tesUndoRenameChapter(story.GetChapter(0), "One", "First");
        story.GetChapter(0)->SetName("First");
        stack.Push(rename);
        stack.Undo();
        ASSERT_TRUE(stack.CanRedo());

        ASSERT_TRUE(app.PlayFromStart());
        ASSERT_TRUE(app.IsPlaying());
        EXPECT_FALSE(stack.CanUndo());
        EXPECT_FALSE(stack.CanRedo());
        LogCapture log;
        stack.Undo();
        stack.Redo();
        EXPECT_EQ(log.Count("Undo is not available while the story is being played"), 1);
        EXPECT_EQ(log.Count("Redo is not available while the story is being played"), 1);
        EXPECT_EQ(stack.GetUndoCount(), 1u);
        EXPECT_EQ(stack.GetRedoCount(), 1u);

        player->Stop();
        EXPECT_EQ(watcher.stepsAtStop, 0);
        EXPECT_EQ(stack.GetRedoCount(), 0u);
        EXPECT_EQ(story.GetChapterCount(), 1u) << "the story as play found it";
        // A stop while nothing plays leaves a new history alone.
        stack.Push(new tesUndoRenameChapter(story.GetChapter(0), "One", "One"));
        player->Stop();
        EXPECT_EQ(stack.GetUndoCount(), 1u);
        player->RemoveObserver(&watcher);
    }
    editor.app.reset();
    EXPECT_FALSE(UndoStack::Exists()) << "the application takes its history with it";
}

// Every recorded step changes the story, and so does taking it back or doing it again: each marks the project
// modified, so that closing asks before the change is lost. A step refused (nothing to undo) marks nothing.
TEST(UndoHistory, PushUndoAndRedoMarkTheProjectModified)
{
    HeadlessEditor editor;
    ASSERT_TRUE(editor.Start());
    EditorApp& app = *editor.app;
    tesChapter* chapter = app.GetStoryManager().GetChapter(0);
    UndoStack& stack = *UndoStack::Get();
    stack.Clear();
    app.SetModified(false);
    stack.Undo();
    EXPECT_FALSE(app.IsModified());

    chapter->SetName("First");
    stack.Push(new tesUndoRenameChapter(chapter, "One", "First"));
    EXPECT_TRUE(app.IsModified());
    const std::pair<void (UndoStack::*)(), const char*> steps[] = {{&UndoStack::Undo, "One"}, {&UndoStack::Redo, "First"}};
    for (const auto& [step, name] : steps) {
        app.SetModified(false);
        (stack.*step)();
        EXPECT_EQ(chapter->GetName(), name);
        EXPECT_TRUE(app.IsModified()) << name;
    }
    stack.Clear();
}

TEST(EditedPagePicture, FollowsEverySceneChange)
{
    HeadlessEditor editor;
    ASSERT_TRUE(editor.Start());
    {
        EditorApp& app = *editor.app;
        tesPage* b = app.GetStoryManager().GetChapter(1)->GetPage(0);
        b->GetBackground()->SetHasColor(true);
        b->GetBackground()->SetColor(hcColor(0, 0, 1, 1));
        // Selecting the page builds its scene; the build's end renders its picture.
        app.GetStoryManager().SelectPage(b, nullptr);
        const ThumbnailPicture* picture = ThumbnailManager::Get()->FindThumbnail(11);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->PixelRgb(32, 24), 0x0000FFu);

        b->GetBackground()->SetColor(hcColor(0, 1, 0, 1));
        tesSceneNotifier::Get()->Notify(tesSceneNotifier::SceneChanged);
        picture = ThumbnailManager::Get()->FindThumbnail(11);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->PixelRgb(32, 24), 0x00FF00u);
        EXPECT_TRUE(app.IsModified());

        // Not while the manager is not ready (a project being replaced).
        ThumbnailManager::Get()->SetReady(false);
        b->GetBackground()->SetColor(hcColor(1, 0, 0, 1));
        tesSceneNotifier::Get()->Notify(tesSceneNotifier::SceneChanged);
        EXPECT_EQ(ThumbnailManager::Get()->FindThumbnail(11)->PixelRgb(32, 24), 0x00FF00u);
    }
    editor.app.reset();
    EXPECT_FALSE(ThumbnailManager::Exists());
}

// An image whose texture file is missing when its page is built keeps the texture's name through commits and
// saves (the markup is written back from the live image, which has no texture), and shows the texture once
// the file is there again: after the library is rebuilt, and in the saved project opened again.
TEST(MissingTexture, KeepsItsNameThroughSaveAndShowsOnceTheFileIsBack)
{
    HeadlessEditor editor;
    ASSERT_TRUE(editor.Start());
    {
        EditorApp& app = *editor.app;
        tesStoryManager& story = app.GetStoryManager();
        const editortest::StagedRoot& root = editor.root;
        // Asset sources are found under the root (the editor's working folder).
        hcAssetManager::Get()->SetRootFolder(root.folder);
        root.Write("Assets/Lost.tml", R"(<Resources><Texture name="Pic" source="Assets/Pic.png"/></Resources>)");
        app.LoadAssetFolder(root.Path("Assets"));
        const std::string path = root.Path("Projects/Lost.tes");
        root.Write("Projects/Lost.tes",
                   R"(<Project type="Tessivo Visual Novel" version="1.5" name="Lost"><Settings canvas-size="320,240"/><Story>)"
                   R"(<Chapter name="C"><Page name="P" uid="10"><Scene><Layer name="L" uid="30">)"
                   R"(<Image name="Lost" texture="Pic" position="0,0" size="320,240" tile="2,2" uid="31"/>)"
                   R"(</Layer></Scene></Page></Chapter></Story></Project>)");
        auto image = [&]() -> hcImage* {
            tesPage* page = story.GetCurrentPage();
            tesObject* object = page != nullptr ? page->GetScene()->FindObjectByUID(31) : nullptr;
            return object != nullptr ? dynamic_cast<hcImage*>(object->GetEngineObject()) : nullptr;
        };
        // The edited page's picture, drawn again now.
        auto pictureRgb = [&]() -> uint32_t {
            tesSceneNotifier::Get()->Notify(tesSceneNotifier::SceneChanged);
            const ThumbnailPicture* picture = ThumbnailManager::Get()->FindThumbnail(10);
            return picture != nullptr ? picture->PixelRgb(32, 24) : 0x123456u;
        };
        auto openAndShow = [&] {
            if (!app.OpenProject(path)) return false;
            story.SelectPage(story.GetChapter(0)->GetPage(0), nullptr);
            return image() != nullptr;
        };

        LogCapture log;
        ASSERT_TRUE(openAndShow());
        EXPECT_TRUE(log.Has("Failed to load texture resource: 'Pic'"));
        EXPECT_EQ(image()->GetTexture(), nullptr);
        // An edit, then the save commits the scene from its live objects.
        image()->SetPositionXY(5, 6);
        ASSERT_TRUE(app.SaveProject(path));
        const std::string saved = root.Read("Projects/Lost.tes");
        for (const char* attribute : {R"(texture="Pic")", R"(tile="2,2")", R"(position="5,6")"})
            EXPECT_NE(saved.find(attribute), std::string::npos) << attribute << " in " << saved;

        // The file comes back (red): rebuilding the library shows it on the page being edited.
        gfx::Image red;
        red.w = red.h = 8;
        red.rgba.resize(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) red.SetPixelArgb(x, y, 0xFFFF0000u);
        const std::vector<uint8_t> png = gfx::EncodePng(red);
        root.Write("Assets/Pic.png", std::string(png.begin(), png.end()));
        app.RebuildAssetLibrary();
        ASSERT_NE(image(), nullptr);
        ASSERT_NE(image()->GetTexture(), nullptr);
        EXPECT_EQ(image()->GetTexture()->GetName(), "Pic");
        EXPECT_EQ(pictureRgb(), 0xFF0000u);

        // And the saved project opens with it.
        ASSERT_TRUE(openAndShow());
        ASSERT_NE(image()->GetTexture(), nullptr);
        EXPECT_EQ(image()->GetPosition(), Vector2(5, 6));
        EXPECT_EQ(pictureRgb(), 0xFF0000u);
        hcAssetManager::Get()->SetRootFolder("");
    }
}
