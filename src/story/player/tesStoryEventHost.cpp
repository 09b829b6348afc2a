/*
 * Translates action events into calls on the player, the story, the game memory and the saved
 * games. Names and page references are looked up at the time of the call, and a lookup that finds
 * no story does nothing or returns false. The Collect methods append to the caller's list without
 * clearing it.
 */
#include "story/player/tesStoryEventHost.h"

#include "story/model/tesActionNotifier.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameStateManager.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"
#include "story/player/tesStoryPlayer.h"

// The story given at construction comes first, then the global one; the result can still be null,
// so callers test it.
tesStoryManager* tesStoryEventHost::Story() const { return m_story != nullptr ? m_story : tesStoryManager::Get(); }

bool tesStoryEventHost::IsPlaying() const { return m_player->IsPlaying(); }

bool tesStoryEventHost::ChangePage(int32_t reference)
{
    tesStoryManager* story = Story();
    tesPage* page = story != nullptr ? story->GetPageByUID(reference) : nullptr;
    // Screens open through their own event; a page change never lands on one.
    if (page == nullptr || page->GetKind() != 0) return false;
    m_player->ChangePage(page, true);
    // True says that a fitting page was found. The player itself ignores the change while it is
    // not playing.
    return true;
}

void tesStoryEventHost::Stop() { m_player->Stop(); }

void tesStoryEventHost::PlayThread(const std::string& name)
{
    tesStoryManager* story = Story();
    tesPage* page = story != nullptr ? story->GetCurrentPage() : nullptr;
    // Threads are looked up on the current page only; the player turns down a null thread.
    if (page != nullptr) m_player->PlayThread(page->FindThread(name));
}

bool tesStoryEventHost::GoToLabel(const std::string& name) { return m_player->GoToLabel(name); }

ASVariant* tesStoryEventHost::GetVariable(const std::string& name, bool create)
{
    return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, create);
}

void tesStoryEventHost::LoadGame(int32_t slot)
{
    // The slot is converted without a range check, so -1 would arrive as 4294967295.
    if (m_gameState != nullptr) m_gameState->Load(static_cast<uint32_t>(slot));
}

void tesStoryEventHost::SaveGame(int32_t slot)
{
    if (m_gameState != nullptr) m_gameState->Save(static_cast<uint32_t>(slot), std::string());
}

void tesStoryEventHost::OpenScreen(const std::string& name)
{
    tesStoryManager* story = Story();
    if (story == nullptr) return;
    for (tesScreenPage* screen : story->GetScreens()) {
        if (screen->GetName() != name) continue;
        story->OpenScreen(screen);
        // The first screen of that name wins. Leaving at once also means the loop does not go on
        // over a list that opening a screen may have changed.
        return;
    }
}

void tesStoryEventHost::CloseTopScreen()
{
    if (tesStoryManager* story = Story()) story->CloseTopScreen();
}

void tesStoryEventHost::CollectPages(std::vector<PageChoice>& pages) const
{
    tesStoryManager* story = Story();
    if (story == nullptr) return;
    // Entries read like "Chapter 1, Page 2", paired with the reference that ChangePage accepts.
    for (tesChapter* chapter : story->GetChapters())
        for (tesPage* page : chapter->GetPages())
            pages.push_back({tesPageUID::ToReference(page->GetUID()), chapter->GetName() + ", " + page->GetName()});
}

bool tesStoryEventHost::CollectThreads(std::vector<std::string>& names) const
{
    tesStoryManager* story = Story();
    tesPage* page = story != nullptr ? story->GetCurrentPage() : nullptr;
    // False means there is no current page; a page without threads gives true and adds nothing.
    if (page == nullptr) return false;
    for (const tesThread* thread : page->GetThreads()) names.push_back(thread->GetName());
    return true;
}

bool tesStoryEventHost::CollectLabels(std::vector<std::string>& names) const
{
    tesStoryManager* story = Story();
    tesPage* page = story != nullptr ? story->GetCurrentPage() : nullptr;
    // Same distinction as in CollectThreads: false for no page, true for a page that may have no
    // labels.
    if (page == nullptr) return false;
    page->GetActions().CollectLabels(names);
    return true;
}

void tesStoryEventHost::CollectScreens(std::vector<std::string>& names) const
{
    tesStoryManager* story = Story();
    if (story == nullptr) return;
    for (const tesScreenPage* screen : story->GetScreens()) names.push_back(screen->GetName());
}

// Null because no single action is named as the changed one.
void tesStoryEventHost::NotifyEdited() { tesActionNotifier::Get()->NotifyActionChanged(nullptr); }
