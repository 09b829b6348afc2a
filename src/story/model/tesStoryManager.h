#pragma once
// The story of one novel: its chapters with their pages, the screens, the global layers, the cast and the
// story player. It knows the page (and thread) being edited or shown, issues page uids, resolves page
// references, reads and writes the "Story" part of the project file and announces structural changes.
#include "engine/core/hcObservable.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesEditPosition.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesStoryPlayback.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class hcContainer;
class hcObject;
class hcXML;
class tesChapter;
class tesPage;
class tesScene;
class tesSceneLayer;
class tesScreenPage;
class tesStoryManager;
class tesStoryPlayer;
class tesThread;

template <>
class hcObserver<tesStoryManager> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnPageAdded(tesPage* page) { (void)page; }
    // The page or screen is already out of its chapter or list.
    virtual void OnPageRemoving(tesPage* page) { (void)page; }
    virtual void OnPageRemoved(tesPage* page) { (void)page; }
    virtual void OnPageDeselected(tesPage* page) { (void)page; }
    virtual void OnPageSelected(tesPage* page) { (void)page; }
    virtual void OnChapterAdded(tesChapter* chapter) { (void)chapter; }
    virtual void OnChapterRemoved(tesChapter* chapter) { (void)chapter; }
    virtual void OnThreadAdded(tesThread* thread) { (void)thread; }
    virtual void OnThreadRemoved(tesThread* thread) { (void)thread; }
    virtual void OnScreenAdded(tesScreenPage* screen) { (void)screen; }
    virtual void OnScreenRemoved(tesScreenPage* screen) { (void)screen; }
};

class tesStoryManager : public hcObservable<tesStoryManager>
{
public:
    // Page references besides uids.
    enum Reference { RefNone = 0, RefNextPage = 1, RefNextChapter = 2, RefPrecedingPage = 3 };
    static constexpr uint32_t kFirstPageUID = tesPageUID::kFirst;

    // An open screen: its container under the screens root, and the screen.
    struct ScreenEntry
    {
        hcObject* container = nullptr;
        tesScreenPage* screen = nullptr;
    };

    tesStoryManager();
    virtual ~tesStoryManager();
    tesStoryManager(const tesStoryManager&) = delete;
    tesStoryManager& operator=(const tesStoryManager&) = delete;

    // The story manager of the running story application (the latest one made that still exists), or null.
    static tesStoryManager* Get();

    // Lookup.
    tesChapter* GetChapter(uint32_t index) const;
    int32_t GetChapterIndex(const tesChapter* chapter) const;
    uint32_t GetChapterCount() const { return static_cast<uint32_t>(m_chapters.size()); }
    const std::vector<tesChapter*>& GetChapters() const { return m_chapters; }
    uint32_t CollectPages(std::vector<tesPage*>& pages) const;
    tesPage* GetPageByUID(int32_t reference);
    tesPage* GetNextPage(const tesPage* page) const;
    tesPage* GetPreviousPage(const tesPage* page) const;
    tesScene* GetCurrentScene() const;
    tesSceneLayer* FindGlobalLayer(const std::string& name) const;
    bool IsGlobalLayerName(const std::string& name) const { return FindGlobalLayer(name) != nullptr; }
    const std::list<tesSceneLayer*>& GetGlobalLayers() const { return m_globalLayers; }
    // The next free page uid: never one a chapter page or screen of this story already holds.
    uint32_t NewPageUID();
    uint32_t PeekPageUID() const { return m_pageUIDCounter; }
    tesPage* GetCurrentPage() const { return m_currentPage; }
    tesThread* GetCurrentThread() const { return m_currentThread; }
    const std::list<tesScreenPage*>& GetScreens() const { return m_screens; }
    tesCastManager& GetCastManager() { return m_cast; }
    tesStoryPlayer* GetStoryPlayer() const { return m_player != nullptr ? m_player->GetPlayer() : nullptr; }
    tesScreenPage* GetCurrentScreen() const { return m_currentScreen; }

    // Pages, screens and threads.
    bool InsertPage(tesPage* page, tesChapter* chapter, uint32_t index);
    bool RemovePage(tesPage* page, bool destroy);
    bool AddScreen(tesScreenPage* screen);
    bool RemoveScreen(tesScreenPage* screen, bool destroy);
    bool AddThread(tesThread* thread, tesPage* page);
    bool RemoveThread(tesThread* thread, bool destroy);
    void SelectPage(tesPage* page, tesThread* thread);

    // Chapters.
    tesChapter* AddChapter(const std::string& name);
    tesChapter* InsertChapterAfter(const std::string& name, tesChapter* after);
    void InsertChapter(tesChapter* chapter, uint32_t index);
    bool RemoveChapter(tesChapter* chapter, bool destroy);
    bool MoveChapterUp(tesChapter* chapter);
    bool MoveChapterDown(tesChapter* chapter);
    bool MovePageUp(tesPage* page);
    bool MovePageDown(tesPage* page);

    // Global layers: -1 refused, 1 bad name, 0 done.
    int AddGlobalLayer(tesSceneLayer* layer);
    int RemoveGlobalLayer(tesSceneLayer* layer, tesScene* keepIn);

    void Clear();
    void Read(hcXML* xml);
    void Write(hcXML* xml) const;

    tesEditPosition GetEditPosition() const;
    void RestoreEditPosition(const tesEditPosition& position);

    bool BuildCurrentScene(hcContainer* container);
    // Opens the screen above the page (or raises it when it is open below the top) and starts its actions;
    // whether it is open. Screens open only while the story plays, when the screens root exists.
    bool OpenScreen(tesScreenPage* screen);
    // Hides the top screen (with its hide effect, after which its container goes) and removes its actions
    // from the runner; the closed screen, or null when none was open.
    tesScreenPage* CloseTopScreen();
    // Closes every open screen at once, without events.
    void CloseScreen();
    // The top open screen's entry, or null.
    const ScreenEntry* GetTopScreenEntry() const { return m_openScreens.empty() ? nullptr : &m_openScreens.front(); }
    // Makes the parent of the screens that open during play; only while the story plays.
    bool CreateScreensRoot(hcContainer* container);
    // The parent of the open screens, or null outside play.
    hcObject* GetScreensRoot() const { return m_screensRoot; }

    void RegisterPageAssets(tesPage* page);
    void UnregisterPageAssets(tesPage* page);

private:
    // Reads pages or screens, raising the counter over their stored uids; pages without a usable uid are
    // listed so that they get theirs once every stored uid is known.
    void NoteStoredUID(tesPage* page, std::vector<tesPage*>& withoutUID, std::vector<uint32_t>& seen);
    bool IsPageUIDTaken(uint32_t uid) const;
    void CountPageAssets(tesPage* page, bool add);
    // A page that leaves the story stops being the current page; the observers hear that none is selected.
    void ForgetIfCurrent(tesPage* page);
    void DeleteChapters();

    std::vector<tesChapter*> m_chapters;
    tesPage* m_currentPage = nullptr;
    tesThread* m_currentThread = nullptr;
    std::unique_ptr<tesStoryPlayback> m_player;
    std::list<tesSceneLayer*> m_globalLayers;
    tesCastManager m_cast;
    std::list<tesScreenPage*> m_screens;
    std::list<ScreenEntry> m_openScreens; // the front entry is the top
    hcObject* m_screensRoot = nullptr;
    tesScreenPage* m_currentScreen = nullptr;
    uint32_t m_pageUIDCounter = 0;
};
