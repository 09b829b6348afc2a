/*
 * Passes save and load requests to the provider after asking the current page, and notifies
 * observers once the provider has reported success. Without a provider both requests fail.
 */
#include "story/model/tesGameStateManager.h"

#include "story/model/tesGameStateInfo.h"
#include "story/model/tesPage.h"
#include "story/model/tesStoryManager.h"

tesGameStateManager::tesGameStateManager(tesStoryManager* story) : m_story(story) {}

// Defined here, where the provider is a complete type; the header only declares it, and the owning
// pointer needs the full type to delete it.
tesGameStateManager::~tesGameStateManager() = default;

void tesGameStateManager::SetProvider(tesGameStateProvider* provider) { m_provider.reset(provider); }

bool tesGameStateManager::Save(uint32_t slot, const std::string& title)
{
    if (m_provider == nullptr) return false;
    const tesPage* page = m_story != nullptr ? m_story->GetCurrentPage() : nullptr;
    // With no story or no current page, nothing forbids the request.
    if (page != nullptr && page->IsSaveDisabled()) return false;
    if (!m_provider->SaveState(static_cast<int32_t>(slot), title)) return false;
    NotifyAll(&Observer::OnGameStateSaved, slot);
    return true;
}

bool tesGameStateManager::Load(uint32_t slot)
{
    if (m_provider == nullptr) return false;
    const tesPage* page = m_story != nullptr ? m_story->GetCurrentPage() : nullptr;
    if (page != nullptr && page->IsLoadDisabled()) return false;
    if (!m_provider->LoadState(static_cast<int32_t>(slot))) return false;
    NotifyAll(&Observer::OnGameStateLoaded, slot);
    return true;
}
