#include "story/app/tesStoryGameState.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/app/tesApplication.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryLog.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"
#include "story/player/tesThumbnailRenderer.h"

#include <map>
#include <memory>

namespace {

// Page script event codes, and the scene's code for its objects' create events.
constexpr int kPageEnter = 1;
constexpr int kPageExit = 2;
constexpr int kObjectCreate = 0;
// How long the picture of the view left behind by a load takes to fade out.
constexpr float kSnapshotFadeSeconds = 1.0f;

// Uids 1 to 3 are page references (next page, next chapter, preceding page), never a saved place.

bool RunsScripts(const tesPage* page) { return page != nullptr && !page->AreScriptsDisabled(); }

tesGameMemoryManager* Memory() { return tesProjectManager::Get()->GetGameMemory(); }

// Hides an object for as long as it lives, then shows it again when it was shown before.
class HiddenWhile
{
public:
    explicit HiddenWhile(hcObject* object) : m_object(object), m_wasVisible(object != nullptr && object->IsVisible())
    {
        if (m_object != nullptr) m_object->SetVisible(false);
    }
    ~HiddenWhile()
    {
        if (m_object != nullptr) m_object->SetVisible(m_wasVisible);
    }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

private:
    hcObject* m_object;
    bool m_wasVisible;
};

} // namespace

tesStoryManager* tesStoryGameState::Story() const
{
    if (m_story != nullptr) return m_story;
    tesApplication* app = tesApplication::Get();
    return app != nullptr ? &app->GetStoryManager() : nullptr;
}

tesStoryPlayer* tesStoryGameState::Player() const
{
    tesStoryManager* story = Story();
    return story != nullptr ? story->GetStoryPlayer() : nullptr;
}

tesPage* tesStoryGameState::CurrentPage() const
{
    tesStoryPlayer* player = Player();
    return player != nullptr ? player->GetCurrentPage() : nullptr;
}

tesPage* tesStoryGameState::FindPage(int32_t uid) const
{
    tesStoryManager* story = Story();
    // Only a uid names a saved page: the references to the next page, chapter or the preceding page do not.
    if (story == nullptr || !tesPageUID::IsUIDReference(uid)) return nullptr;
    tesPage* page = story->GetPageByUID(uid);
    // A screen's list never ends: play is never moved into one.
    return dynamic_cast<tesScreenPage*>(page) != nullptr ? nullptr : page;
}

bool tesStoryGameState::IsPlaying() const
{
    tesStoryPlayer* player = Player();
    return player != nullptr && player->IsPlaying();
}

int32_t tesStoryGameState::GetProjectUid() const { return tesProjectManager::Get()->GetUID(); }

bool tesStoryGameState::GetCurrentPageUid(int32_t& uid) const
{
    tesPage* page = CurrentPage();
    if (page == nullptr) return false;
    uid = tesPageUID::ToReference(page->GetUID());
    return true;
}

bool tesStoryGameState::HasPage(int32_t uid) const { return FindPage(uid) != nullptr; }

hcObject* tesStoryGameState::GetCamera()
{
    tesApplication* app = tesApplication::Get();
    return app != nullptr ? app->GetCamera() : nullptr;
}

tesScene* tesStoryGameState::CurrentScene() const
{
    tesPage* page = CurrentPage();
    return page != nullptr ? page->GetScene() : nullptr;
}

void tesStoryGameState::SaveScene(hcXML& xml)
{
    if (tesScene* scene = CurrentScene()) scene->SaveState(&xml);
}

void tesStoryGameState::SaveActors(hcXML& xml)
{
    tesStoryManager* story = Story();
    if (story == nullptr) return;
    // The stage is ordered by cast id.
    for (const auto& [id, wrapper] : story->GetCastManager().GetStage()) {
        if (wrapper == nullptr) continue;
        xml.AddChild("Actor");
        xml.SetString("name", id);
        xml.SetInt("object-uid", wrapper->GetUID());
        xml.Leave();
    }
}

void tesStoryGameState::SaveActions(hcXML& xml)
{
    if (tesStoryPlayer* player = Player()) player->GetRunner().SaveState(&xml);
}

void tesStoryGameState::SaveMemory(hcXML& xml) { Memory()->Save(&xml); }

void tesStoryGameState::SaveLog(hcXML& xml)
{
    if (tesStoryPlayer* player = Player()) player->GetStoryLog().Save(&xml);
}

bool tesStoryGameState::RenderThumbnail(int width, int height, gfx::Image& image)
{
    tesApplication* app = tesApplication::Get();
    tesPage* page = CurrentPage();
    if (app == nullptr || page == nullptr) return false;
    // Open save or load screens stay out of the picture.
    tesStoryManager* story = Story();
    HiddenWhile screens(story != nullptr ? story->GetScreensRoot() : nullptr);
    return tesThumbnailRenderer::Render(app->GetSceneRoot(), page->GetBackground(), width, height, image);
}

hcObject* tesStoryGameState::MakeFadeSnapshot()
{
    tesApplication* app = tesApplication::Get();
    hcObject* camera = GetCamera();
    if (app == nullptr || camera == nullptr || CurrentPage() == nullptr || camera->GetChildCount() == 0) return nullptr;
    const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
    if (canvas.x < 1 || canvas.y < 1) return nullptr;

    auto snapshot = std::make_unique<hcContainerImage>(nullptr, "Saved game fade");
    snapshot->CreateRenderSurface(canvas);
    if (snapshot->GetRenderSurface() == nullptr) return nullptr;
    const Vector2 half(float(canvas.x) / 2, float(canvas.y) / 2);
    snapshot->SetSizeXY(float(canvas.x), float(canvas.y));
    snapshot->SetPosition(half);
    snapshot->SetPivot(half);

    // The camera's children are drawn once through the picture's content. Their layout parent stays the
    // camera, and they go back to it in their order afterwards: the page change that follows deletes them
    // with the scene it rebuilds, as always.
    const std::vector<hcObject*> children = camera->GetChildren();
    hcContainer* content = snapshot->GetContent();
    for (hcObject* child : children) {
        camera->RemoveChild(child, false);
        content->AddChild(child);
        child->SetParent(camera);
    }
    const bool began = app->BeginRender();
    snapshot->Render();
    if (began) app->EndRender();
    snapshot->SetFrozen(true);
    content->RemoveAllChildren(false);
    for (hcObject* child : children) camera->AddChild(child);

    snapshot->AddModifier(new hcObjectModAlpha(1.0f, 0.0f, kSnapshotFadeSeconds), false, true);
    snapshot->AddModifier(new hcObjectModDestroy(kSnapshotFadeSeconds), false, true);
    return snapshot.release();
}

bool tesStoryGameState::EnterPage(int32_t uid)
{
    tesPage* page = FindPage(uid);
    tesStoryPlayer* player = Player();
    if (page == nullptr || player == nullptr) return false;
    tesPage* leaving = player->GetCurrentPage();
    if (RunsScripts(leaving)) leaving->FireScriptEvent(kPageExit);
    player->ChangePage(page, false);
    if (player->GetCurrentPage() != page) return false;
    // The restored scene's objects start their scripts afresh.
    page->ReleaseScripts();
    return true;
}

void tesStoryGameState::LoadMemory(hcXML& xml) { Memory()->Load(&xml); }

bool tesStoryGameState::LoadScene(hcXML& xml)
{
    tesScene* scene = CurrentScene();
    if (scene == nullptr || !scene->LoadState(&xml)) return false;
    // Every object starts its scripts afresh, and its connections follow the variables just restored (the
    // page change bound them to the memory that the load replaced).
    for (tesSceneLayer* layer : scene->GetLayers())
        for (tesObject* object : std::vector<tesObject*>(layer->GetObjects())) object->BindScripts();
    return true;
}

void tesStoryGameState::AttachSnapshot(hcObject* snapshot)
{
    std::unique_ptr<hcObject> owned(snapshot);
    hcObject* camera = GetCamera();
    if (camera != nullptr && owned != nullptr) camera->AddChild(owned.release());
}

void tesStoryGameState::SetActorObject(const std::string& name, int32_t objectUid)
{
    tesStoryManager* story = Story();
    tesScene* scene = CurrentScene();
    if (story == nullptr || scene == nullptr) return;
    if (tesObject* wrapper = scene->FindObjectByUID(objectUid)) story->GetCastManager().SetActorOnStage(name, wrapper);
}

void tesStoryGameState::StartPageScripts()
{
    tesPage* page = CurrentPage();
    if (!RunsScripts(page)) return;
    page->CompileScripts();
    page->FireScriptEvent(kPageEnter);
    page->GetScene()->FireObjectEvent(kObjectCreate, 0);
}

void tesStoryGameState::LoadActions(hcXML& xml)
{
    if (tesStoryPlayer* player = Player()) player->GetRunner().LoadState(&xml);
}

void tesStoryGameState::LoadLog(hcXML* xml)
{
    tesStoryPlayer* player = Player();
    if (player == nullptr) return;
    player->GetStoryLog().Clear();
    if (xml != nullptr) player->GetStoryLog().Load(xml);
}

void tesStoryGameState::SaveCastNames(hcXML& xml)
{
    tesStoryManager* story = Story();
    tesStoryPlayer* player = Player();
    const hcXML* snapshot = player != nullptr ? player->GetStorySnapshot() : nullptr;
    if (story == nullptr || snapshot == nullptr) return;
    // The names the project gave, from the story as play found it.
    std::map<std::string, std::string> original;
    hcXML cast(*snapshot);
    if (cast.EnterChild("Cast") && cast.EnterChild("Member")) {
        do {
            original[cast.GetString("id")] = cast.GetString("name");
        } while (cast.NextSibling("Member"));
    }
    for (const auto& [id, member] : story->GetCastManager().GetMembers()) {
        const auto found = original.find(id);
        if (found != original.end() && found->second == member->m_name) continue;
        xml.AddChild("Name");
        xml.SetString("id", id);
        xml.SetString("name", member->m_name);
        xml.Leave();
    }
}

void tesStoryGameState::LoadCastNames(hcXML& xml)
{
    tesStoryManager* story = Story();
    if (story == nullptr || !xml.EnterChild("Name")) return;
    // Members the cast no longer has are passed over.
    do {
        story->GetCastManager().RenameMember(xml.GetString("id"), xml.GetString("name"));
    } while (xml.NextSibling("Name"));
    xml.Leave();
}
