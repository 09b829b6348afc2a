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
#include "platform/gfx/SurfaceHost.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "support/LogCapture.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Settings canvas-size="320,240"/><Story>
<Chapter name="One"><Page name="A" uid="10"><Action type="wait" time="1000"/></Page></Chapter>
<Chapter name="Two"><Page name="B" uid="11"/></Chapter></Story></Project>)";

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

} // namespace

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
