// The story application over the story model: test play keeps the project's variables, the engine reaches
// the game memory and the current scene through the installed story access, and the editor returns to
// where it stood when play stops.
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/script/ASVariant.h"
#include "story/app/tesApplication.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace {

class PlayApplication : public tesApplication
{
public:
    // Init gets the same width and height that the viewport was just given, both read from one
    // settings object, so the two sizes can't disagree.
    bool Start(gfx::SurfaceHost* window)
    {
        EngineSettings settings;
        settings.editorView = true;
        SetViewportSize(settings.width, settings.height);
        return Init(window, settings, false, false);
    }
};

// Page indexes and names matter to both tests: GetPage(0) is "First", whose scene holds one Text
// and one Image, and GetPage(1) is "Second", which has no scene. The score of 5 is the value each
// play must start from and return to.
const char* const kProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N">
<Memory><Variable name="score"><![CDATA[5]]></Variable></Memory><Counter/>
<Story><Chapter name="One"><Page name="First" uid="10"><Scene><Layer name="L" uid="1"><Text name="Line"/><Image name="Sky"/></Layer></Scene></Page>
<Page name="Second" uid="11"/></Chapter></Story></Project>)";

// Counts the cursor notices the scene view would hear.
struct PlayCursorWatcher : hcObserver<tesCursorNotifier>
{
    void OnCursorChanged(int code) override { notices.push_back(code); }
    std::vector<int> notices;
};

} // namespace

TEST(StoryPlay, APlayNeverChangesTheProjectsVariables)
{
    std::string error;
    auto window = gfx::CreateHeadlessHost({800, 600}, &error);
    ASSERT_TRUE(window) << error;
    {
        // The application lives in its own block so that it is destroyed before the project
        // manager is dropped below, and before the window it draws on.
        PlayApplication app;
        ASSERT_TRUE(app.Start(window.get()));
        hcXML xml;
        ASSERT_TRUE(xml.Parse(kProject));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &app.GetStoryManager()));
        tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
        // Play starts on "First", so the editor is put on "Second"; otherwise a failure to return
        // after play would go unnoticed.
        app.GetStoryManager().SelectPage(app.GetStoryManager().GetChapter(0)->GetPage(1), nullptr);
        tesStoryPlayer* player = app.GetStoryManager().GetStoryPlayer();
        // Two plays, each with a notice at its start and its stop, give the four zeros expected
        // after the loop.
        PlayCursorWatcher cursor;
        tesCursorNotifier::Get()->AddObserver(&cursor);
        // Writes the whole project into a fresh document each time, so comparing two results
        // catches a change anywhere in what is saved, not just in the variables.
        auto saved = [&app] {
            hcXML xml("Project");
            EXPECT_TRUE(tesProjectFile::Write(&xml, &app.GetStoryManager(), false));
            return xml.ToString();
        };
        const std::string before = saved();

        // The second round starts from what the first one restored: a 9 left behind would fail the
        // check for "5" right after play starts again.
        for (int play = 0; play < 2; ++play) {
            ASSERT_TRUE(app.PlayFromStart());
            ASSERT_TRUE(player->IsPlaying());
            EXPECT_EQ(app.GetStoryManager().GetCurrentPage()->GetName(), "First");
            EXPECT_EQ(memory->GetVariable("score", false)->GetText(), "5") << play;
            // Play changes both a variable and a page name, and both must be gone after Stop.
            memory->GetVariable("score", false)->SetNumber(9);
            app.GetStoryManager().GetCurrentPage()->SetName("Changed by play");
            player->Stop();
            EXPECT_EQ(saved(), before) << play;
            EXPECT_EQ(memory->GetVariable("score", false)->GetText(), "5") << play;
            // The editor is back on the page it edited before play.
            EXPECT_EQ(app.GetStoryManager().GetCurrentPage()->GetName(), "Second");
        }
        // The scene view hears of the cursor when play starts and when it stops.
        EXPECT_EQ(cursor.notices, (std::vector<int>{0, 0, 0, 0}));
        // The watcher is a local destroyed before the application, so it is taken off the shared
        // notifier while it still exists.
        tesCursorNotifier::Get()->RemoveObserver(&cursor);
        EXPECT_NE(saved().find("<Variable name=\"score\"><![CDATA[5]]></Variable>"), std::string::npos);
    }
    tesProjectManager::Destroy();
}

TEST(StoryPlay, TheEngineReachesTheStoryThroughItsAccess)
{
    {
        PlayApplication app;
        // The access is there as soon as the application is constructed; Start is never called in
        // this test.
        tesStoryAccess* access = tesStoryAccess::Get();
        ASSERT_NE(access, nullptr);
        hcXML xml;
        ASSERT_TRUE(xml.Parse(kProject));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &app.GetStoryManager()));
        ASVariant* score = access->GetVariable("score", false);
        ASSERT_NE(score, nullptr);
        // The pointers are equal, so a script that writes through the access changes the game
        // memory itself and not a copy.
        EXPECT_EQ(score, tesProjectManager::Get()->GetGameMemory()->GetVariable("score", false));
        EXPECT_EQ(access->GetVariable("missing", false), nullptr);
        EXPECT_FALSE(access->IsPlaying());

        // Reading a project selects no page, so there is no current scene until SelectPage runs.
        EXPECT_FALSE(access->HasCurrentScene());
        app.GetStoryManager().SelectPage(app.GetStoryManager().GetChapter(0)->GetPage(0), nullptr);
        EXPECT_TRUE(access->HasCurrentScene());
        std::vector<std::string> names;
        access->CollectObjectsOfKind("", names);
        EXPECT_EQ(names, (std::vector<std::string>{"Line", "Sky"}));
        names.clear();
        access->CollectObjectsOfKind("Text", names);
        EXPECT_EQ(names, (std::vector<std::string>{"Line"}));
        EXPECT_EQ(access->FindObjectType("Sky"), "Image");
        EXPECT_EQ(access->FindObjectType("None"), "");

        // The portrait trait's row offers the cast ids in the cast's order.
        hcXML cast;
        // "Zed" stands first in the markup but comes second in the result, so the order is that of
        // the ids and not of the file.
        ASSERT_TRUE(cast.Parse(R"(<Cast><Member id="Zed" name="Z"/><Member id="Ann" name="A"/></Cast>)"));
        app.GetStoryManager().GetCastManager().Load(&cast);
        std::vector<std::string> ids;
        access->CollectCastIds(ids);
        EXPECT_EQ(ids, (std::vector<std::string>{"Ann", "Zed"}));
    }
    // Destroying the application takes its access away again, so a caller that may run after it
    // has to check for null.
    EXPECT_EQ(tesStoryAccess::Get(), nullptr);
    tesProjectManager::Destroy();
}
