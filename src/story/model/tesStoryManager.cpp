/*
 * Holds the story's chapters, screens, global layers and cast, and tracks which page, thread and
 * screen are current. Edits go through the methods here, which keep the asset counter in step with
 * pages and screens and tell the observers. Selecting a page unloads the previous scene;
 * BuildCurrentScene then builds the new one and, during play, adds a root above it in which
 * OpenScreen stacks the screens. Read empties the story first and settles the stored page uids
 * before it hands out new ones. Many edits begin with CloseScreen, since open screens lie over the
 * scene being changed.
 */
#include "story/model/tesStoryManager.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcContainer.h"
#include "story/model/tesChapter.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesThread.h"

#include <algorithm>

namespace {

// Live story managers, the latest last: the running application's, and any a tool or test makes beside it.
std::vector<tesStoryManager*>& LiveStories()
{
    // Created on first use, so the list exists whenever the first manager registers itself, even
    // one constructed during static initialisation.
    static std::vector<tesStoryManager*> stories;
    return stories;
}

template <class T>
bool Contains(const std::list<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

tesStoryManager::tesStoryManager() : m_player(CreateStoryPlayback(this))
{
    // From here on Get() answers with this story, as the last one in the list.
    LiveStories().push_back(this);
    // Actors on stage belong to the page they entered; the cast forgets them when the page is left.
    m_player->GetPlayNotifier().AddObserver(&m_cast);
    // Clear also sets the starting state, such as the uid counter at kFirstPageUID.
    Clear();
    // Story traits record their objects in the scene shown now: the open screen's, else the current page's.
    SetAgentListProvider([] {
        // Asked afresh on each call instead of capturing this, so the provider follows the latest
        // live story and gives nothing once there is none.
        tesStoryManager* story = Get();
        tesScene* scene = story != nullptr ? story->GetCurrentScene() : nullptr;
        return scene != nullptr ? scene->GetAgentList() : nullptr;
    });
}

tesStoryManager::~tesStoryManager()
{
    m_player->GetPlayNotifier().RemoveObserver(&m_cast);
    // The story stays in the list until Clear has run. It is then removed from wherever it stands,
    // as stories need not end in the reverse order of their creation.
    Clear();
    auto& stories = LiveStories();
    stories.erase(std::remove(stories.begin(), stories.end(), this), stories.end());
}

tesStoryManager* tesStoryManager::Get() { return LiveStories().empty() ? nullptr : LiveStories().back(); }

uint32_t tesStoryManager::NewPageUID()
{
    // The counter passes over uids a page or screen already holds; one that ran off the top of the range
    // starts again above the page references. There are far fewer pages than uids, so a free one is found.
    for (;;) {
        if (!tesPageUID::IsUsable(m_pageUIDCounter)) m_pageUIDCounter = kFirstPageUID;
        // With the counter at n, and n and n + 1 taken, the loop returns n + 2 and leaves the
        // counter at n + 3. The counter has then passed the returned uid, so a second call does
        // not repeat it even before a page stores it.
        const uint32_t uid = m_pageUIDCounter++;
        if (!IsPageUIDTaken(uid)) return uid;
    }
}

bool tesStoryManager::IsPageUIDTaken(uint32_t uid) const
{
    // Sees just the pages already in the lists; a page still being read counts from the moment its
    // chapter joins them.
    for (const tesChapter* chapter : m_chapters)
        for (const tesPage* page : chapter->GetPages())
            if (page != nullptr && page->GetStoredUID() == uid) return true;
    for (const tesScreenPage* screen : m_screens)
        if (screen->GetStoredUID() == uid) return true;
    return false;
}

// ---- Lookup ------------------------------------------------------------------------------------------------

tesChapter* tesStoryManager::GetChapter(uint32_t index) const
{
    return index < m_chapters.size() ? m_chapters[index] : nullptr;
}

int32_t tesStoryManager::GetChapterIndex(const tesChapter* chapter) const
{
    // Minus one stands both for null and for a chapter that is not in this story, so callers need
    // one test for the two.
    if (chapter == nullptr) return -1;
    auto found = std::find(m_chapters.begin(), m_chapters.end(), chapter);
    return found == m_chapters.end() ? -1 : static_cast<int32_t>(found - m_chapters.begin());
}

uint32_t tesStoryManager::CollectPages(std::vector<tesPage*>& pages) const
{
    // Appends to what the caller's list already holds. The returned number is that of the
    // chapters, not of the pages.
    for (const tesChapter* chapter : m_chapters)
        for (tesPage* page : chapter->GetPages())
            if (page != nullptr) pages.push_back(page);
    return static_cast<uint32_t>(m_chapters.size());
}

tesPage* tesStoryManager::GetPageByUID(int32_t reference)
{
    // The special references are resolved against the page that is current at the time of the
    // call; other values name a fixed page or screen.
    switch (reference) {
    case RefNone:
        return nullptr;
    case RefNextPage:
        if (m_currentPage == nullptr || m_currentPage->GetChapter() == nullptr) return nullptr;
        // Stays within the chapter, unlike GetNextPage, which goes on into later ones.
        return m_currentPage->GetChapter()->GetPageAfter(m_currentPage);
    case RefNextChapter: {
        if (m_currentPage == nullptr) return nullptr;
        const int32_t index = GetChapterIndex(m_currentPage->GetChapter());
        if (index < 0) return nullptr;
        // Looks at the directly following chapter alone; empty chapters are not passed over here.
        tesChapter* next = GetChapter(static_cast<uint32_t>(index) + 1);
        return next != nullptr ? next->GetPage(0) : nullptr;
    }
    case RefPrecedingPage:
        return m_player != nullptr && m_player->IsPlaying() ? m_player->GetPrecedingPage() : nullptr;
    default:
        break;
    }
    // Chapters are searched before screens and in story order, so with a repeated uid the first
    // page wins.
    const uint32_t uid = tesPageUID::FromReference(reference);
    if (!tesPageUID::IsUsable(uid)) return nullptr;
    for (tesChapter* chapter : m_chapters)
        for (tesPage* page : chapter->GetPages())
            if (page->GetUID() == uid) return page;
    for (tesScreenPage* screen : m_screens)
        if (screen->GetUID() == uid) return screen;
    return nullptr;
}

tesPage* tesStoryManager::GetNextPage(const tesPage* page) const
{
    // A page outside the chapters, such as a screen, has no next page.
    if (page == nullptr || page->GetChapter() == nullptr) return nullptr;
    if (tesPage* next = page->GetChapter()->GetPageAfter(page)) return next;
    const int32_t index = GetChapterIndex(page->GetChapter());
    if (index < 0) return nullptr;
    // Passes over empty chapters: with two pages in the first chapter, none in the second and one
    // in the third, the page after the first chapter's last is the third chapter's first.
    for (size_t i = static_cast<size_t>(index) + 1; i < m_chapters.size(); ++i)
        if (tesPage* first = m_chapters[i]->GetPage(0)) return first;
    return nullptr;
}

tesPage* tesStoryManager::GetPreviousPage(const tesPage* page) const
{
    if (page == nullptr || page->GetChapter() == nullptr) return nullptr;
    tesChapter* chapter = page->GetChapter();
    if (chapter->GetPageIndex(page) > 0) return chapter->GetPageBefore(page);
    const int32_t index = GetChapterIndex(chapter);
    // Goes back to the last page of the nearest chapter that has any. For a chapter not in the
    // story the index is -1, so the loop starts at -2 and does not run.
    for (int32_t i = index - 1; i >= 0; --i)
        if (!m_chapters[i]->GetPages().empty()) return m_chapters[i]->GetPages().back();
    return nullptr;
}

tesScene* tesStoryManager::GetCurrentScene() const
{
    if (m_currentScreen != nullptr) return m_currentScreen->GetScene();
    return m_currentPage != nullptr ? m_currentPage->GetScene() : nullptr;
}

tesSceneLayer* tesStoryManager::FindGlobalLayer(const std::string& name) const
{
    for (tesSceneLayer* layer : m_globalLayers)
        if (layer->GetName() == name) return layer;
    return nullptr;
}

// ---- Pages, screens, threads ------------------------------------------------------------------------------

bool tesStoryManager::InsertPage(tesPage* page, tesChapter* chapter, uint32_t index)
{
    if (page == nullptr || chapter == nullptr) return false;
    chapter->InsertPageAt(page, index);
    // Counted before the announcement, so observers find the page in its chapter and its assets in
    // the counter.
    RegisterPageAssets(page);
    NotifyAll(&Observer::OnPageAdded, page);
    return true;
}

bool tesStoryManager::RemovePage(tesPage* page, bool destroy)
{
    if (page == nullptr) return false;
    CloseScreen();
    // Taken out of the chapter without being deleted: the steps below still read the page. A page
    // that is in no chapter is refused before anything is uncounted or announced.
    if (page->GetChapter() == nullptr || !page->GetChapter()->RemovePage(page, false)) return false;
    UnregisterPageAssets(page);
    NotifyAll(&Observer::OnPageRemoving, page);
    // Between the two announcements, so that by OnPageRemoved the story no longer points at the
    // page. Deletion comes last, which lets observers read the page in both calls.
    ForgetIfCurrent(page);
    NotifyAll(&Observer::OnPageRemoved, page);
    if (destroy) delete page;
    return true;
}

void tesStoryManager::ForgetIfCurrent(tesPage* page)
{
    // Used in place of SelectPage when the page itself is going: its markup is not updated and no
    // OnPageDeselected is sent. Screens pass through here too, as a screen can be the selected
    // page.
    if (page != m_currentPage) return;
    m_currentPage = nullptr;
    m_currentThread = nullptr;
    NotifyAll(&Observer::OnPageSelected, static_cast<tesPage*>(nullptr));
}

bool tesStoryManager::AddScreen(tesScreenPage* screen)
{
    if (screen == nullptr) return false;
    m_screens.push_back(screen);
    RegisterPageAssets(screen);
    NotifyAll(&Observer::OnScreenAdded, screen);
    return true;
}

bool tesStoryManager::RemoveScreen(tesScreenPage* screen, bool destroy)
{
    if (screen == nullptr) return false;
    CloseScreen();
    auto found = std::find(m_screens.begin(), m_screens.end(), screen);
    if (found == m_screens.end()) return false;
    UnregisterPageAssets(screen);
    NotifyAll(&Observer::OnPageRemoving, static_cast<tesPage*>(screen));
    ForgetIfCurrent(screen);
    // The list iterator stays valid through the calls above. Observers still find the screen in
    // the list at OnPageRemoving and no longer at OnScreenRemoved.
    m_screens.erase(found);
    NotifyAll(&Observer::OnScreenRemoved, screen);
    if (destroy) delete screen;
    return true;
}

bool tesStoryManager::AddThread(tesThread* thread, tesPage* page)
{
    if (thread == nullptr || page == nullptr) return false;
    page->AddThread(thread);
    // Selected before the announcement, so the new thread is already current when observers hear
    // of it. This unloads the scene even if the page was selected before.
    SelectPage(page, thread);
    NotifyAll(&Observer::OnThreadAdded, thread);
    return true;
}

bool tesStoryManager::RemoveThread(tesThread* thread, bool destroy)
{
    if (thread == nullptr) return false;
    // The page is selected again without a thread first, so that the story does not keep a pointer
    // to a thread about to be deleted.
    if (thread == m_currentThread) SelectPage(m_currentPage, nullptr);
    if (thread->GetPage() == nullptr || !thread->GetPage()->RemoveThread(thread, false)) return false;
    NotifyAll(&Observer::OnThreadRemoved, thread);
    if (destroy) delete thread;
    return true;
}

void tesStoryManager::SelectPage(tesPage* page, tesThread* thread)
{
    CloseScreen();
    tesPage* previous = m_currentPage;
    // Sent before the scene is unloaded, and also when no page was selected, in which case
    // observers get null.
    NotifyAll(&Observer::OnPageDeselected, previous);
    if (previous != nullptr) {
        // The markup must take over the state of the live engine objects before Unload lets them
        // go, or edits made on them would be lost. Selecting the current page again runs through
        // the same steps.
        previous->GetScene()->UpdateMarkup();
        previous->GetScene()->Unload();
    }
    m_currentPage = page;
    m_currentThread = thread;
    NotifyAll(&Observer::OnPageSelected, page);
}

// ---- Chapters ---------------------------------------------------------------------------------------------

tesChapter* tesStoryManager::AddChapter(const std::string& name)
{
    auto* chapter = new tesChapter(name);
    m_chapters.push_back(chapter);
    NotifyAll(&Observer::OnChapterAdded, chapter);
    return chapter;
}

tesChapter* tesStoryManager::InsertChapterAfter(const std::string& name, tesChapter* after)
{
    const int32_t index = GetChapterIndex(after);
    // Also covers a null chapter; nothing is created then.
    if (index < 0) return nullptr;
    auto* chapter = new tesChapter(name);
    m_chapters.insert(m_chapters.begin() + index + 1, chapter);
    NotifyAll(&Observer::OnChapterAdded, chapter);
    return chapter;
}

void tesStoryManager::InsertChapter(tesChapter* chapter, uint32_t index)
{
    if (chapter == nullptr) return;
    if (index >= m_chapters.size())
        m_chapters.push_back(chapter);
    else
        m_chapters.insert(m_chapters.begin() + index, chapter);
    NotifyAll(&Observer::OnChapterAdded, chapter);
}

bool tesStoryManager::RemoveChapter(tesChapter* chapter, bool destroy)
{
    if (chapter == nullptr) return false;
    CloseScreen();
    const int32_t index = GetChapterIndex(chapter);
    if (index < 0) return false;
    // Done while the chapter is still whole, so the open page's edits reach its markup. That
    // matters when the chapter is kept instead of destroyed.
    if (m_currentPage != nullptr && m_currentPage->GetChapter() == chapter) SelectPage(nullptr, nullptr);
    // Uncounting walks the pages' contents, so it has to come before the chapter is deleted.
    for (tesPage* page : chapter->GetPages()) UnregisterPageAssets(page);
    m_chapters.erase(m_chapters.begin() + index);
    NotifyAll(&Observer::OnChapterRemoved, chapter);
    if (destroy) delete chapter;
    return true;
}

bool tesStoryManager::MoveChapterUp(tesChapter* chapter)
{
    const int32_t index = GetChapterIndex(chapter);
    // Covers the first chapter (0) as well as one that is not in the story (-1).
    if (index <= 0) return false;
    std::swap(m_chapters[index], m_chapters[index - 1]);
    return true;
}

bool tesStoryManager::MoveChapterDown(tesChapter* chapter)
{
    const int32_t index = GetChapterIndex(chapter);
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_chapters.size()) return false;
    std::swap(m_chapters[index], m_chapters[index + 1]);
    return true;
}

bool tesStoryManager::MovePageUp(tesPage* page)
{
    if (page == nullptr || page->GetChapter() == nullptr) return false;
    tesChapter* chapter = page->GetChapter();
    // Below the top of its chapter a page just changes places there; the first page crosses into
    // the chapter before.
    if (chapter->GetPageIndex(page) > 0) return chapter->MovePageUp(page);
    const int32_t index = GetChapterIndex(chapter);
    // Checked before the page is taken out, so a refused move leaves it where it was.
    if (index <= 0) return false;
    chapter->RemovePage(page, false);
    // With false the page is appended, as in Read, and so lands directly before its old place in
    // reading order.
    m_chapters[index - 1]->AddPage(page, false);
    return true;
}

bool tesStoryManager::MovePageDown(tesPage* page)
{
    if (page == nullptr || page->GetChapter() == nullptr) return false;
    tesChapter* chapter = page->GetChapter();
    const int32_t position = chapter->GetPageIndex(page);
    if (position >= 0 && static_cast<size_t>(position) + 1 < chapter->GetPages().size()) return chapter->MovePageDown(page);
    const int32_t index = GetChapterIndex(chapter);
    // The last page of the last chapter stays where it is; as in MovePageUp, this is settled
    // before the page is taken out.
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_chapters.size()) return false;
    chapter->RemovePage(page, false);
    m_chapters[index + 1]->AddPage(page, true);
    return true;
}

// ---- Global layers ----------------------------------------------------------------------------------------

int tesStoryManager::AddGlobalLayer(tesSceneLayer* layer)
{
    // The result is -1 for a layer that cannot be made global, 1 for a name that is empty or
    // already in use, and 0 when done. Names have to differ because FindGlobalLayer goes by name
    // alone.
    if (layer == nullptr || layer->IsGlobal() || Contains(m_globalLayers, layer)) return -1;
    if (layer->GetName().empty() || IsGlobalLayerName(layer->GetName())) return 1;
    m_globalLayers.push_back(layer);
    // The scene that holds the layer keeps listing it; as a global layer it is the story's, not the scene's.
    layer->SetGlobal(true);
    return 0;
}

int tesStoryManager::RemoveGlobalLayer(tesSceneLayer* layer, tesScene* keepIn)
{
    if (layer == nullptr || !layer->IsGlobal() || keepIn == nullptr || !Contains(m_globalLayers, layer)) return -1;
    // Screens import global layers too: they let go of it like the chapter pages.
    std::vector<tesPage*> pages;
    CollectPages(pages);
    pages.insert(pages.end(), m_screens.begin(), m_screens.end());
    // The receiving scene is left out, as it goes on listing the layer and becomes its owner
    // below.
    for (tesPage* page : pages)
        if (page->GetScene() != keepIn) page->GetScene()->RemoveImportedLayer(layer);
    // The layer leaves the story's list before the scene adopts it. If it stayed there, Clear
    // would delete a layer that the scene owns.
    m_globalLayers.remove(layer);
    layer->SetGlobal(false);
    keepIn->AdoptLayer(layer);
    return 0;
}

// ---- Clear, read, write -----------------------------------------------------------------------------------

void tesStoryManager::DeleteChapters()
{
    std::vector<tesChapter*> chapters;
    // The member is empty before the first chapter is deleted, so code that runs during the
    // deletion and walks the chapters finds none instead of deleted ones.
    chapters.swap(m_chapters);
    for (tesChapter* chapter : chapters) delete chapter;
}

void tesStoryManager::Clear()
{
    // Order matters: the engine containers go first, then the pages and screens, and the global
    // layers last, because the scenes of pages and screens refer to them. Observers are not told
    // of any of these removals.
    CloseScreen();
    DeleteChapters();
    std::list<tesScreenPage*> screens;
    screens.swap(m_screens);
    for (tesScreenPage* screen : screens) delete screen;
    std::list<tesSceneLayer*> layers;
    layers.swap(m_globalLayers);
    for (tesSceneLayer* layer : layers) delete layer;
    m_currentPage = nullptr;
    m_currentThread = nullptr;
    m_pageUIDCounter = kFirstPageUID;
    m_cast.ClearMembers();
}

void tesStoryManager::NoteStoredUID(tesPage* page, std::vector<tesPage*>& withoutUID, std::vector<uint32_t>& seen)
{
    // Sorts a page just read: a usable uid is kept and pushes the counter past it, while a page
    // without one is put aside until the whole file is known.
    const uint32_t uid = page->GetStoredUID();
    if (uid == 0) {
        withoutUID.push_back(page);
        return;
    }
    if (!tesPageUID::IsUsable(uid)) {
        LogWarning(hcDebug::Get(), "Story: Page \"%s\" has the unusable uid %u; it gets a new one",
                   page->GetName().c_str(), uid);
        // From here on it counts as a page without a uid, and the counter is not moved by the bad
        // value.
        page->SetUID(0);
        withoutUID.push_back(page);
        return;
    }
    // A repeated uid is reported but kept by both pages.
    if (std::find(seen.begin(), seen.end(), uid) != seen.end())
        LogWarning(hcDebug::Get(), "Story: Page uid %u is used more than once; references reach the first page", uid);
    seen.push_back(uid);
    // A uid at the top of the range leaves the counter unusable: the next uid is searched for from the start.
    if (m_pageUIDCounter <= uid) m_pageUIDCounter = uid + 1;
}

void tesStoryManager::Read(hcXML* xml)
{
    // Without an element to read the present story is kept, since this comes before Clear.
    if (xml == nullptr || !xml->HasCursor()) return;
    Clear();
    // Read first, so the global layers are in the list by the time the scenes of pages and screens
    // are loaded.
    if (xml->EnterChild("Global")) {
        if (xml->EnterChild("Layer")) {
            do {
                auto* layer = new tesSceneLayer(xml->GetString("name"));
                layer->Load(xml, true);
                layer->SetGlobal(true);
                m_globalLayers.push_back(layer);
            } while (xml->NextSibling("Layer"));
            xml->Leave();
        }
        xml->Leave();
    }
    // Every stored uid raises the counter before pages without one are given theirs, so that a fresh uid
    // can never repeat one that a later page stores.
    std::vector<tesPage*> withoutUID;
    std::vector<uint32_t> seen;
    if (xml->EnterChild("Chapter")) {
        do {
            auto* chapter = new tesChapter(xml->GetString("name"));
            chapter->SetClosed(xml->GetBool("closed", false));
            const auto pages = static_cast<uint32_t>(xml->CountChildren("Page"));
            // Stops at UINT32_MAX instead of wrapping round to a small number. With the counter at
            // n, a chapter of three pages moves it to n + 3, and a stored uid of n + 10 then moves
            // it to n + 11.
            m_pageUIDCounter = pages > UINT32_MAX - m_pageUIDCounter ? UINT32_MAX : m_pageUIDCounter + pages;
            if (xml->EnterChild("Page")) {
                do {
                    auto* page = new tesPage();
                    page->Load(xml);
                    NoteStoredUID(page, withoutUID, seen);
                    chapter->AddPage(page, false);
                } while (xml->NextSibling("Page"));
                xml->Leave();
            }
            m_chapters.push_back(chapter);
        } while (xml->NextSibling("Chapter"));
        xml->Leave();
    }
    // The screens join the list at once, so that no page without a stored uid is given one of theirs.
    std::vector<tesScreenPage*> screens;
    if (xml->EnterChild("Screens")) {
        do {
            // Here continue jumps to the loop's condition, so a Screens element without any Screen
            // is passed over and the next one is still tried.
            if (!xml->EnterChild("Screen")) continue;
            do {
                auto* screen = new tesScreenPage();
                screen->Load(xml);
                NoteStoredUID(screen, withoutUID, seen);
                screens.push_back(screen);
                m_screens.push_back(screen);
            } while (xml->NextSibling("Screen"));
            xml->Leave();
        } while (xml->NextSibling("Screens"));
        xml->Leave();
    }
    for (tesPage* page : withoutUID) page->AssignUID();
    // The screens' assets are already in the file's counter (or in the recount that follows reading).
    for (tesScreenPage* screen : screens) NotifyAll(&Observer::OnScreenAdded, screen);
    m_cast.ClearMembers();
    // Without a Cast element the cast stays empty.
    if (xml->EnterChild("Cast")) {
        m_cast.Load(xml);
        xml->Leave();
    }
}

void tesStoryManager::Write(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return;
    // Global and Screens are left out when there is nothing to put in them, which Read accepts;
    // Cast is written in any case. The cursor goes into each added element, so every AddChild
    // needs its own Leave.
    if (!m_globalLayers.empty()) {
        xml->AddChild("Global");
        for (const tesSceneLayer* layer : m_globalLayers) {
            xml->AddChild("Layer");
            layer->Save(xml, true);
            xml->Leave();
        }
        xml->Leave();
    }
    for (const tesChapter* chapter : m_chapters) {
        xml->AddChild("Chapter");
        xml->SetString("name", chapter->GetName());
        xml->SetBoolIfTrue("closed", chapter->IsClosed());
        for (const tesPage* page : chapter->GetPages()) {
            xml->AddChild("Page");
            page->Save(xml);
            xml->Leave();
        }
        xml->Leave();
    }
    if (!m_screens.empty()) {
        xml->AddChild("Screens");
        for (const tesScreenPage* screen : m_screens) {
            xml->AddChild("Screen");
            screen->Save(xml);
            xml->Leave();
        }
        xml->Leave();
    }
    xml->AddChild("Cast");
    m_cast.Save(xml);
    xml->Leave();
}

// ---- Edit position ----------------------------------------------------------------------------------------

tesEditPosition tesStoryManager::GetEditPosition() const
{
    // The page key has two meanings: the place in the chapter for a chapter page, a uid reference
    // for a screen. The third page of the second chapter gives chapter index 1 and page key 2.
    tesEditPosition position;
    if (m_currentPage == nullptr) return position;
    if (tesChapter* chapter = m_currentPage->GetChapter()) {
        position.chapterName = chapter->GetName();
        position.pageName = m_currentPage->GetName();
        position.chapterIndex = GetChapterIndex(chapter);
        position.pageKey = chapter->GetPageIndex(m_currentPage);
        return position;
    }
    // Kind 1 is what tesScreenPage returns. Any other page without a chapter leaves the position
    // at its defaults.
    if (m_currentPage->GetKind() != 1) return position;
    position.pageName = m_currentPage->GetName();
    position.pageKey = tesPageUID::ToReference(m_currentPage->GetUID());
    position.isScreen = true;
    return position;
}

void tesStoryManager::RestoreEditPosition(const tesEditPosition& position)
{
    // A screen is found by its uid, so it may have moved within the list. If it is gone, the code
    // goes on to the chapter rules below.
    if (position.isScreen && position.pageKey != -1) {
        for (tesScreenPage* screen : m_screens) {
            if (screen->GetUID() != tesPageUID::FromReference(position.pageKey)) continue;
            SelectPage(screen, nullptr);
            return;
        }
    }
    if (position.pageKey == -1 || position.chapterIndex == -1) {
        SelectPage(nullptr, nullptr);
        return;
    }
    // A negative index is caught before the conversion, which would turn it into a huge unsigned
    // number.
    tesChapter* chapter = position.chapterIndex >= 0 ? GetChapter(static_cast<uint32_t>(position.chapterIndex)) : nullptr;
    if (chapter == nullptr) {
        SelectPage(nullptr, nullptr);
        return;
    }
    // Positions hold no thread, so none is selected. Names are not compared: whichever page now
    // stands at the index is taken.
    SelectPage(position.pageKey >= 0 ? chapter->GetPage(static_cast<uint32_t>(position.pageKey)) : nullptr, nullptr);
}

// ---- Scene and screens ------------------------------------------------------------------------------------

bool tesStoryManager::BuildCurrentScene(hcContainer* container)
{
    if (m_currentPage == nullptr) return false;
    // The old screens root goes before the scene is rebuilt, along with the containers in it.
    CloseScreen();
    const bool built = m_currentPage->GetScene()->Build(container);
    // Added after the scene's own objects, so that screens are drawn above the page. The result
    // reports the scene alone, as outside play no root is made.
    CreateScreensRoot(container);
    return built;
}

bool tesStoryManager::OpenScreen(tesScreenPage* screen)
{
    if (screen == nullptr) return false;
    // Already on top: neither the effect nor the actions start again.
    if (screen == m_currentScreen) return true;
    // Closes the requested screen too if it lies lower in the stack, so it is then opened anew,
    // with a fresh container and OnEnter.
    if (screen->IsExclusive())
        while (CloseTopScreen() != nullptr) {
        }
    auto open = std::find_if(m_openScreens.begin(), m_openScreens.end(),
                             [screen](const ScreenEntry& entry) { return entry.screen == screen; });
    if (open != m_openScreens.end()) {
        // Raised: drawn last again, its show effect replayed; no second container and no OnEnter.
        m_openScreens.splice(m_openScreens.begin(), m_openScreens, open);
        // The entry was moved, not copied, so the iterator still points at it. Taking the
        // container out without deleting it and adding it again makes it the last child.
        hcObject* container = open->container;
        if (hcObject* parent = container->GetParent()) {
            parent->RemoveChild(container, false);
            parent->AddChild(container);
        }
        m_currentScreen = screen;
        screen->PlayShowEffect(container);
    } else {
        // The root exists only during play, so screens cannot be opened in the editor's view.
        if (m_screensRoot == nullptr) return false;
        auto* container = new hcActiveContainer(m_screensRoot, "");
        m_screensRoot->AddChild(container);
        const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
        const Vector2 centre(static_cast<float>(canvas.x) / 2, static_cast<float>(canvas.y) / 2);
        container->SetSizeXY(static_cast<float>(canvas.x), static_cast<float>(canvas.y));
        // Pivot and position are both the canvas centre, (400, 300) for 800 by 600. At rest the
        // container covers the canvas exactly, scaling works about the middle, and the slide
        // effects end at this same point.
        container->SetPivot(centre);
        container->SetPosition(centre);
        // Entered as the top screen before Show runs, so that scripts started there already find
        // it and its scene current.
        m_openScreens.push_front({container, screen});
        m_currentScreen = screen;
        screen->Show(container);
    }
    // A list already running for this screen starts again from its beginning.
    if (m_player != nullptr) m_player->RunScreenActions(&screen->GetActions(), tesPageUID::ToReference(screen->GetUID()));
    return true;
}

tesScreenPage* tesStoryManager::CloseTopScreen()
{
    if (m_openScreens.empty()) return nullptr;
    // A copy, because the entry is gone after pop_front while the container and screen are still
    // needed.
    const ScreenEntry top = m_openScreens.front();
    // Runs while the screen is still current and its container exists, as the exit scripts may use
    // both.
    top.screen->Hide();
    if (top.screen->HasTransition()) {
        // The container outlives the stack entry here; the destroy modifier removes it when the
        // effect ends.
        top.screen->PlayHideEffect(top.container);
    } else if (hcObject* parent = top.container->GetParent()) {
        parent->RemoveChild(top.container, true);
    } else {
        delete top.container;
    }
    m_openScreens.pop_front();
    m_currentScreen = m_openScreens.empty() ? nullptr : m_openScreens.front().screen;
    // The screen's frame goes wherever it is: a thread started from one of its buttons may run above it.
    if (m_player != nullptr) m_player->StopScreenActions(tesPageUID::ToReference(top.screen->GetUID()));
    return top.screen;
}

void tesStoryManager::CloseScreen()
{
    // Drops all screens at once, without their exit events or hide effects. Deleting the root also
    // takes containers that are still playing a hide effect. With nothing open the call does
    // nothing harmful, so other methods make it without asking first.
    if (m_screensRoot != nullptr) {
        hcObject* root = m_screensRoot;
        // Cleared before the deletion, so a nested call finds no root and cannot delete it twice.
        m_screensRoot = nullptr;
        if (root->GetParent() != nullptr)
            root->GetParent()->RemoveChild(root, true);
        else
            delete root;
    }
    // The entries pointed at containers that went with the root.
    m_openScreens.clear();
    m_currentScreen = nullptr;
}

bool tesStoryManager::CreateScreensRoot(hcContainer* container)
{
    if (m_screensRoot != nullptr) CloseScreen();
    // Outside play no root is made, which is what makes OpenScreen refuse a screen that is not yet
    // open.
    if (container == nullptr || m_player == nullptr || !m_player->IsPlaying()) return false;
    m_screensRoot = container->AddChild(new hcContainer(nullptr, ""));
    return m_screensRoot != nullptr;
}

// ---- Asset counting ---------------------------------------------------------------------------------------

void tesStoryManager::CountPageAssets(tesPage* page, bool add)
{
    if (page == nullptr) return;
    // The same walk as the recount of the whole story, so that adding and removing pages keeps the counter
    // equal to a recount (backgrounds and the assets of actions included).
    hcAssetDependencySet set;
    // Reads the page as it is now, so an edit made between registering and unregistering must be
    // counted on its own for the two to cancel out.
    page->CollectDependencies(set);
    tesProjectManager* project = tesProjectManager::Get();
    for (const auto& [key, use] : set.GetAssets()) {
        // An asset that the page uses three times changes the counter by three.
        const auto count = static_cast<uint32_t>(use.count);
        if (add)
            project->AddAssetUse(use.name, use.kind, count);
        else
            project->RemoveAssetUse(use.name, use.kind, count);
    }
    // Sent once after the whole page, not for each asset, and also when the page uses none.
    tesDependencyNotifier::Get()->Notify(add ? tesDependencyNotifier::Counted : tesDependencyNotifier::Uncounted);
}

void tesStoryManager::RegisterPageAssets(tesPage* page) { CountPageAssets(page, true); }

void tesStoryManager::UnregisterPageAssets(tesPage* page) { CountPageAssets(page, false); }
