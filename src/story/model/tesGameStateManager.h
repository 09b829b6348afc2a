#pragma once
// The front end of saved games: refuses what the current page forbids, hands saving and loading to the
// installed provider, and tells its observers (the saved-game caption traits) of each success.
#include "engine/core/hcObservable.h"

#include <cstdint>
#include <memory>
#include <string>

class tesGameStateManager;
class tesGameStateProvider;
class tesStoryManager;

template <>
class hcObserver<tesGameStateManager> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnGameStateSaved(uint32_t slot) { (void)slot; }
    virtual void OnGameStateLoaded(uint32_t slot) { (void)slot; }
};

class tesGameStateManager : public hcObservable<tesGameStateManager>
{
public:
    // The story manager, not owned, tells which page is current.
    explicit tesGameStateManager(tesStoryManager* story = nullptr);
    virtual ~tesGameStateManager();
    tesGameStateManager(const tesGameStateManager&) = delete;
    tesGameStateManager& operator=(const tesGameStateManager&) = delete;

    // False without a provider, on a page that forbids saving, or when the provider fails.
    bool Save(uint32_t slot, const std::string& title);
    // False without a provider, on a page that forbids loading, or when the provider fails.
    bool Load(uint32_t slot);

    // Takes the provider, deleting the one held before.
    void SetProvider(tesGameStateProvider* provider);
    tesGameStateProvider* GetProvider() const { return m_provider.get(); }
    void SetStoryManager(tesStoryManager* story) { m_story = story; }

private:
    tesStoryManager* m_story;
    std::unique_ptr<tesGameStateProvider> m_provider;
};
