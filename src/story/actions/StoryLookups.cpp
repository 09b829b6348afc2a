/*
 * Each lookup starts afresh at the story manager and passes a null on at every step. Nothing is
 * cached here, so a result reflects the scene, page or player of the moment of the call and should
 * be fetched again after anything that may change them.
 */
#include "story/actions/StoryLookups.h"

#include "story/model/tesCastManager.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

tesScene* CurrentScene()
{
    const tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? story->GetCurrentScene() : nullptr;
}

tesPage* CurrentPage()
{
    const tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? story->GetCurrentPage() : nullptr;
}

tesStoryPlayer* CurrentPlayer()
{
    const tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? story->GetStoryPlayer() : nullptr;
}

tesCastManager* CurrentCast()
{
    tesStoryManager* story = tesStoryManager::Get();
    return story != nullptr ? &story->GetCastManager() : nullptr;
}

tesCastMember* FindCastMember(const std::string& id)
{
    tesCastManager* cast = CurrentCast();
    return cast != nullptr ? cast->FindMember(id) : nullptr;
}

void SetWaitingForReader(bool waiting)
{
    if (tesStoryPlayer* player = CurrentPlayer()) player->SetWaitingForReader(waiting);
}

bool ScriptsEnabled()
{
    const tesPage* page = CurrentPage();
    // Without a page there is nothing to turn scripts off, so the answer is true.
    return page == nullptr || !page->AreScriptsDisabled();
}
