#include "story/app/tesStoryGameState.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/app/tesApplication.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryLog.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <memory>

namespace {

// Page and object script event codes.
constexpr int kPageEnter = 1;
constexpr int kPageExit = 2;
constexpr int kObjectCreate = 13;

// Uids 1 to 3 are page references (next page, next chapter, preceding page), never a saved place.
constexpr int32_t kLastPageReference = 3;

bool RunsScripts(const tesPage* page) { return page != nullptr && !page->AreScriptsDisabled(); }

tesGameMemoryManager* Memory() { return tesProjectManager::Get()->GetGameMemory(); }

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
    if (story == nullptr || uid <= kLastPageReference) return nullptr;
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
    uid = static_cast<int32_t>(page->GetUID());
    return true;
}

bool tesStoryGameState::HasPage(int32_t uid) const { return FindPage(uid) != nullptr; }

hcObject* tesStoryGameState::GetCamera()
{
    tesApplication* app = tesApplication::Get();
    return app != nullptr ? app->GetCamera() : nullptr;
}

// The scene keeps no run-time state of its own yet, and the cast no stage: their elements stay empty.
void tesStoryGameState::SaveScene(hcXML&) {}
void tesStoryGameState::SaveActors(hcXML&) {}

void tesStoryGameState::SaveActions(hcXML& xml)
{
    if (tesStoryPlayer* player = Player()) player->GetRunner().SaveState(&xml);
}

void tesStoryGameState::SaveMemory(hcXML& xml) { Memory()->Save(&xml); }

void tesStoryGameState::SaveLog(hcXML& xml)
{
    if (tesStoryPlayer* player = Player()) player->GetStoryLog().Save(&xml);
}

// Pictures of the page are drawn by the hosts that show them (the editor's thumbnails).
bool tesStoryGameState::RenderThumbnail(int, int, gfx::Image&) { return false; }

hcObject* tesStoryGameState::MakeFadeSnapshot() { return nullptr; }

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

bool tesStoryGameState::LoadScene(hcXML&) { return CurrentPage() != nullptr; }

void tesStoryGameState::AttachSnapshot(hcObject* snapshot)
{
    std::unique_ptr<hcObject> owned(snapshot);
    hcObject* camera = GetCamera();
    if (camera != nullptr && owned != nullptr) camera->AddChild(owned.release());
}

void tesStoryGameState::SetActorObject(const std::string&, int32_t) {}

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
