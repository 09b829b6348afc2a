/*
 * Keeps one story application alive for the whole process and lends it to each input in turn. The
 * other functions reach it through StoryApp and give up quietly when that returns null. A target
 * reads a project, may advance it, and finishes with ResetStory, because the application and the
 * project and asset managers would otherwise carry their contents into the next input.
 */
#include "StoryFuzzSupport.h"

#include "FuzzSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "packaging/ProjectLoading.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"


namespace fuzz {

tesApplication* StoryApp()
{
    // Never destroyed: at exit the story's process-wide lists may already be gone before a static owner
    // would run its destructor. Still reachable, so no leak is reported.
    static tesApplication* app = nullptr;
    if (app == nullptr) {
        // InitDevice remembers its first result, so after a failed start later calls also return
        // null without trying again.
        if (!InitDevice()) return nullptr;
        app = new tesApplication();
    }
    hcAssetManager::Get()->SetRootFolder(ScratchFolder());
    return app;
}

bool ReadProject(const std::string& text)
{
    tesApplication* app = StoryApp();
    hcXML xml;
    if (app == nullptr || !xml.Parse(text)) return false;
    return tesProjectLoading::ReadProject(*app, &xml);
}

void Advance(int frames)
{
    tesApplication* app = StoryApp();
    if (app == nullptr) return;
    for (int i = 0; i < frames; ++i) {
        // The root is looked up afresh on each step, so no pointer is kept across the player's
        // update. Advance(3) passes 0.1 three times, 0.3 in all.
        if (hcContainer* root = app->GetSceneRoot()) root->Update(0.1f);
        app->GetStoryManager().GetStoryPlayer()->Update(0.1f);
    }
}

void ResetStory()
{
    tesApplication* app = StoryApp();
    if (app == nullptr) return;
    tesStoryManager& story = app->GetStoryManager();
    // Play stops and the page is deselected before Clear, so neither is still in use while the
    // story is emptied.
    story.GetStoryPlayer()->Stop();
    story.SelectPage(nullptr, nullptr);
    story.Clear();
    // The camera belongs to the lasting application, so its children, modifiers and placement are
    // put back by hand.
    if (hcContainer* camera = app->GetCamera()) {
        camera->RemoveAllChildren(true);
        camera->ClearModifiers(true);
        camera->SetPositionXY(0, 0);
        camera->SetScale(1);
        camera->SetRotation(0);
    }
    tesProjectManager::Get()->Reset();
    hcAssetManager::Get()->ClearDefinitions(0, true);
    hcAssetManager::Get()->ClearDefinitions(1, true);
    hcAssetManager::Get()->ClearCache();
}

} // namespace fuzz
