/*
 * Lets scripts reach the running story through the type "__Novel": finding pages, chapters and
 * screens, moving through the story, and saved games. The functions ignore the object they are
 * called on and fetch the story or player anew, and lookups give null or zero when there is no
 * story. Page changes, screens, exit and loading become requests that Queue hands to the player,
 * so true means the request was posted, not that it was carried out. Threads, labels and saving go
 * straight to the player or the state manager.
 */
#include "script/ASStory.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/script/ASVariant.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASPage.h"
#include "script/ASStoryCommon.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameStateInfo.h"
#include "story/model/tesGameStateManager.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"
#include "story/player/tesStoryPlayer.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <cstdio>
#include <string>

using namespace AngelScript;
using namespace asstory;

namespace {

// The story object scripts see carries nothing: every member works on the running story.
struct Novel
{
};

// Calls that act on play refuse while no story plays, before they look at their arguments.
bool Refused(const char* label)
{
    // True means the caller must stop. The label appears in the script's error report.
    if (IsPlaying()) return false;
    ReportError(label, "Story is not playing");
    return true;
}

bool Queue(int32_t kind, int32_t target)
{
    tesStoryPlayer* player = Player();
    // False here means there is no player to post to; nothing is remembered for later.
    if (player == nullptr) return false;
    tesStoryRequest request;
    request.kind = kind;
    request.target = target;
    player->PostRequest(request);
    return true;
}

// ---- Structure --------------------------------------------------------------------------------------------

tesPage* CurrentPage()
{
    const tesStoryManager* story = Story();
    return story != nullptr ? story->GetCurrentPage() : nullptr;
}

tesPage* GetCurrentPage(Novel*) { return CurrentPage(); }

tesPage* GetNextPage(Novel*)
{
    const tesPage* page = CurrentPage();
    // Looks only inside the current page's chapter and does not run on into the next one.
    return page != nullptr && page->GetChapter() != nullptr ? page->GetChapter()->GetPageAfter(page) : nullptr;
}

tesChapter* GetCurrentChapter(Novel*)
{
    const tesPage* page = CurrentPage();
    return page != nullptr ? page->GetChapter() : nullptr;
}

// Only the chapter right after the current one, and only when it holds pages.
tesChapter* GetNextChapter(Novel*)
{
    const tesPage* page = CurrentPage();
    const tesStoryManager* story = Story();
    if (page == nullptr || story == nullptr) return nullptr;
    const int32_t index = story->GetChapterIndex(page->GetChapter());
    // Tested before the cast, because -1 turned unsigned and raised by one wraps to 0 and would
    // hand out the first chapter.
    if (index < 0) return nullptr;
    tesChapter* next = story->GetChapter(static_cast<uint32_t>(index) + 1);
    return next != nullptr && !next->GetPages().empty() ? next : nullptr;
}

tesChapter* GetChapterAt(Novel*, uint32_t index)
{
    const tesStoryManager* story = Story();
    return story != nullptr ? story->GetChapter(index) : nullptr;
}

tesChapter* GetChapterNamed(Novel*, const std::string& name)
{
    if (const tesStoryManager* story = Story())
        for (tesChapter* chapter : story->GetChapters())
            if (chapter->GetName() == name) return chapter;
    return nullptr;
}

tesPage* GetPageNamed(Novel*, const std::string& name)
{
    // Searches the pages of chapters, not the screens. If a name occurs twice, the earlier chapter
    // and then the earlier page wins.
    if (const tesStoryManager* story = Story())
        for (tesChapter* chapter : story->GetChapters())
            for (tesPage* page : chapter->GetPages())
                if (page->GetName() == name) return page;
    return nullptr;
}

tesPage* GetPageByUID(Novel*, uint32_t uid)
{
    if (const tesStoryManager* story = Story())
        for (tesChapter* chapter : story->GetChapters())
            for (tesPage* page : chapter->GetPages())
                if (page->GetUID() == uid) return page;
    return nullptr;
}

void EnumerateChapters(Novel*, CScriptArray* array)
{
    const tesStoryManager* story = Story();
    if (array == nullptr) return;
    const uint32_t count = story != nullptr ? story->GetChapterCount() : 0;
    // Old entries may simply be written over, since chapter handles are not counted. Without a
    // story the array ends up empty.
    array->Resize(count);
    for (uint32_t i = 0; i < count; ++i) *static_cast<tesChapter**>(array->At(i)) = story->GetChapter(i);
}

uint32_t GetChapterCount(Novel*)
{
    const tesStoryManager* story = Story();
    return story != nullptr ? story->GetChapterCount() : 0;
}

// ---- Moving through the story ----------------------------------------------------------------------------

bool NextPage(Novel*)
{
    if (Refused("NextPage")) return false;
    // The request carries a symbolic reference and not a page, so no target page is chosen in this
    // call.
    return Queue(tesStoryRequest::ChangePage, tesStoryManager::RefNextPage);
}

bool NextChapter(Novel*)
{
    if (Refused("NextChapter")) return false;
    return Queue(tesStoryRequest::ChangePage, tesStoryManager::RefNextChapter);
}

void Exit(Novel*)
{
    if (!Refused("Exit")) Queue(tesStoryRequest::Exit, 0);
}

bool PlayThread(Novel*, const std::string& name)
{
    if (Refused("PlayThread")) return false;
    const tesPage* page = CurrentPage();
    // Threads are looked up on the current page only; a thread of another page counts as missing
    // and gives false.
    tesThread* thread = page != nullptr ? page->FindThread(name) : nullptr;
    tesStoryPlayer* player = Player();
    return thread != nullptr && player != nullptr && player->PlayThread(thread);
}

bool ChangePage(Novel*, tesPage* page)
{
    if (Refused("ChangePage") || page == nullptr) return false;
    // Requests name pages by reference, so the uid is converted first. The page pointer itself is
    // not kept in the request.
    return Queue(tesStoryRequest::ChangePage, tesPageUID::ToReference(page->GetUID()));
}

bool IsWaiting(Novel*)
{
    const tesStoryPlayer* player = Player();
    // Asked outside play this is a quiet false, without the error that Refused would report.
    return player != nullptr && player->IsPlaying() && player->IsWaitingForReader();
}

bool GoToLabel(Novel*, const std::string& name)
{
    if (Refused("GotoLabel")) return false;
    tesStoryPlayer* player = Player();
    return player != nullptr && player->GoToLabel(name);
}

// The game variable of that name, made when missing; the script gives the reference it receives back.
ASVariant* Variable(Novel*, const std::string& name)
{
    ASVariant* variable = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, true);
    // The game memory keeps its own reference. Without this extra one, the release by the script
    // would use up the memory's, and the variable could be deleted while still stored there.
    if (variable != nullptr) variable->AddRef();
    return variable;
}

bool OpenScreenPage(Novel*, tesPage* screen)
{
    if (Refused("Story.OpenScreen") || screen == nullptr) return false;
    return Queue(tesStoryRequest::OpenScreen, tesPageUID::ToReference(screen->GetUID()));
}

bool OpenScreenNamed(Novel*, const std::string& name)
{
    if (Refused("Story.OpenScreen")) return false;
    // Screens are tried in the story's order and the first exact match is queued. An unknown name
    // gives false without a report.
    if (tesStoryManager* story = Story())
        for (tesScreenPage* screen : story->GetScreens())
            if (screen->GetName() == name) return Queue(tesStoryRequest::OpenScreen, tesPageUID::ToReference(screen->GetUID()));
    return false;
}

bool CloseScreen(Novel*)
{
    if (Refused("Story.CloseScreen")) return false;
    const tesStoryManager* story = Story();
    // With no screen open there is nothing to close, and the script learns this at once through
    // false.
    if (story == nullptr || story->GetTopScreenEntry() == nullptr) return false;
    return Queue(tesStoryRequest::CloseScreen, 0);
}

void EnumerateScreens(Novel*, CScriptArray* array)
{
    const tesStoryManager* story = Story();
    if (array == nullptr) return;
    array->Resize(0);
    if (story == nullptr) return;
    array->Resize(static_cast<asUINT>(story->GetScreens().size()));
    asUINT i = 0;
    // The slots hold tesPage pointers, the type in which OpenScreenPage receives a screen, so each
    // screen is converted to its base before it is stored.
    for (tesScreenPage* screen : story->GetScreens()) *static_cast<tesPage**>(array->At(i++)) = screen;
}

uint32_t GetScreenCount(Novel*)
{
    const tesStoryManager* story = Story();
    return story != nullptr ? static_cast<uint32_t>(story->GetScreens().size()) : 0;
}

// ---- Saved games -----------------------------------------------------------------------------------------

tesGameStateManager* GameState()
{
    tesApplication* app = tesApplication::Get();
    // The application owns the manager; the pointer is fetched for the call at hand and not kept.
    return app != nullptr ? &app->GetGameStateManager() : nullptr;
}

tesGameStateProvider* Provider()
{
    tesGameStateManager* manager = GameState();
    // The provider can be missing even when the manager exists, so callers test the result again.
    return manager != nullptr ? manager->GetProvider() : nullptr;
}

// Slots keep the bits of the script's unsigned number.
int32_t SlotOf(uint32_t slot) { return static_cast<int32_t>(slot); }

bool HasGameState(Novel*, uint32_t slot)
{
    if (Refused("HasGameState")) return false;
    tesGameStateProvider* provider = Provider();
    return provider != nullptr && provider->HasState(SlotOf(slot));
}

// The texture name of the slot's picture; "null" when there is none (and after a refusal).
void GetGameStateThumbnailGeneric(asIScriptGeneric* generic)
{
    const uint32_t slot = generic->GetArgDWord(0);
    std::string name = "null";
    if (!Refused("GetGameStateThumbnail")) {
        tesGameStateProvider* provider = Provider();
        char texture[40];
        // Slot 3 gives "GameStateThumbnail#3", and 4294967295 gives "GameStateThumbnail#-1". The
        // longest case is 19 characters, 11 for the number and the closing zero, 31 in all, which
        // fits the 40.
        std::snprintf(texture, sizeof texture, "GameStateThumbnail#%d", static_cast<int>(SlotOf(slot)));
        // A name is handed out only if the slot holds a state and the texture is registered, so
        // scripts are not given the name of a picture that cannot be found.
        if (provider != nullptr && provider->HasState(SlotOf(slot)) && hcAssetManager::Get()->FindNamedTexture(texture) != nullptr)
            name = texture;
    }
    // The generic interface copies a returned value object, so passing the address of a local
    // string is fine.
    generic->SetReturnObject(&name);
}

bool SaveGameStateTitled(Novel*, uint32_t slot, const std::string& title)
{
    if (Refused("SaveGameState")) return false;
    tesGameStateManager* manager = GameState();
    // Saving is done within the call, unlike loading, so the result is that of the save itself.
    return manager != nullptr && manager->Save(slot, title);
}

bool SaveGameState(Novel* self, uint32_t slot) { return SaveGameStateTitled(self, slot, std::string()); }

// Loading replaces the page and its scripts, which may be the very ones running this call: the load is
// queued and carried out at the end of the player's update. What can be known now is checked now.
bool LoadGameState(Novel*, uint32_t slot)
{
    if (Refused("LoadGameState")) return false;
    tesGameStateProvider* provider = Provider();
    const tesPage* page = CurrentPage();
    // A page can forbid loading. With no current page there is nothing to forbid it, and the call
    // goes on.
    if (provider == nullptr || (page != nullptr && page->IsLoadDisabled())) return false;
    const tesGameStateInfo* info = provider->GetStateInfo(SlotOf(slot));
    // An empty slot, or a state saved by another project, is turned down here, while the script
    // can still react to false.
    if (info == nullptr || info->projectUid != tesProjectManager::Get()->GetUID()) return false;
    return Queue(tesStoryRequest::LoadGame, SlotOf(slot));
}

} // namespace

void RegisterStoryScriptType(asIScriptEngine* engine)
{
    const char* type = "__Novel";
    // One story object serves all scripts. With asOBJ_NOHANDLE they cannot keep handles of it, so
    // no counting behaviours are needed.
    int r = engine->RegisterObjectType(type, 0, asOBJ_REF | asOBJ_NOHANDLE);
    HC_SCRIPT_ASSERT(r);
    // Page, Chapter and ScreenPage must exist before the methods below name them, and the accessor
    // that returns a page's chapter must wait until Chapter is registered. Variant, UID, string
    // and array have to be registered before this function runs.
    RegisterPageScriptType(engine);
    RegisterChapterScriptType(engine);
    RegisterPageChapterAccessor(engine);
    RegisterScreenPageScriptType(engine);

    Method(engine, type, "Page@ GetCurrentPage() const", asFUNCTION(GetCurrentPage));
    Method(engine, type, "Page@ GetNextPage() const", asFUNCTION(GetNextPage));
    Method(engine, type, "Chapter@ GetNextChapter() const", asFUNCTION(GetNextChapter));
    Method(engine, type, "Chapter@ GetCurrentChapter() const", asFUNCTION(GetCurrentChapter));
    Method(engine, type, "Chapter@ GetChapter(uint) const", asFUNCTION(GetChapterAt));
    Method(engine, type, "Chapter@ GetChapter(const string &in) const", asFUNCTION(GetChapterNamed));
    Method(engine, type, "Page@ GetPage(const string &in) const", asFUNCTION(GetPageNamed));
    Method(engine, type, "Page@ GetPageByUID(UID) const", asFUNCTION(GetPageByUID));
    Method(engine, type, "void EnumerateChapters(array<Chapter@>& inout) const", asFUNCTION(EnumerateChapters));
    Method(engine, type, "uint GetChapterCount() const", asFUNCTION(GetChapterCount));
    Method(engine, type, "bool NextPage()", asFUNCTION(NextPage));
    Method(engine, type, "bool NextChapter()", asFUNCTION(NextChapter));
    Method(engine, type, "void Exit()", asFUNCTION(Exit));
    Method(engine, type, "bool PlayThread(const string& in)", asFUNCTION(PlayThread));
    Method(engine, type, "bool ChangePage(Page@)", asFUNCTION(ChangePage));
    Method(engine, type, "bool IsWaiting() const", asFUNCTION(IsWaiting));
    Method(engine, type, "bool GoToLabel(const string &in)", asFUNCTION(GoToLabel));
    // The index behaviour hands out a handle, as an object's does, so the reference taken is given back.
    Method(engine, type, "Variant@ opIndex(const string& in) const", asFUNCTION(Variable));
    Method(engine, type, "bool OpenScreen(ScreenPage@)", asFUNCTION(OpenScreenPage));
    Method(engine, type, "bool OpenScreen(const string& in)", asFUNCTION(OpenScreenNamed));
    Method(engine, type, "bool CloseScreen()", asFUNCTION(CloseScreen));
    Method(engine, type, "void EnumerateScreens(array<ScreenPage@>& inout)", asFUNCTION(EnumerateScreens));
    Method(engine, type, "uint GetScreenCount() const", asFUNCTION(GetScreenCount));
    Method(engine, type, "bool HasGameState(uint) const", asFUNCTION(HasGameState));
    // The function fetches its argument and sets its result through asIScriptGeneric, so it must
    // be registered with asCALL_GENERIC.
    Method(engine, type, "string GetGameStateThumbnail(uint) const", asFUNCTION(GetGameStateThumbnailGeneric), asCALL_GENERIC);
    Method(engine, type, "bool SaveGameState(uint)", asFUNCTION(SaveGameState));
    Method(engine, type, "bool SaveGameState(uint, const string &in)", asFUNCTION(SaveGameStateTitled));
    Method(engine, type, "bool LoadGameState(uint)", asFUNCTION(LoadGameState));
}
