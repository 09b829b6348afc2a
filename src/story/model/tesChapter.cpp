/*
 * Keeps a chapter's pages in order in one vector of raw pointers and deletes them with the
 * chapter. Adding and inserting point the page back at this chapter and then place it, with the
 * end as the fallback position. Removal, moves and neighbour lookups turn a page into an index
 * through GetPageIndex and read -1 as "not in this chapter". A page may be listed only once,
 * because nothing here checks for duplicates and the destructor deletes each entry.
 */
#include "story/model/tesChapter.h"

#include "story/model/tesPage.h"

#include <algorithm>
#include <utility>

tesChapter::~tesChapter()
{
    for (tesPage* page : m_pages) delete page;
}

tesPage* tesChapter::GetPage(uint32_t index) const { return index < m_pages.size() ? m_pages[index] : nullptr; }

int32_t tesChapter::GetPageIndex(const tesPage* page) const
{
    auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int32_t>(found - m_pages.begin());
}

bool tesChapter::AddPage(tesPage* page, bool atFront)
{
    if (page == nullptr) return false;
    page->SetChapter(this);
    if (atFront)
        m_pages.insert(m_pages.begin(), page);
    else
        m_pages.push_back(page);
    return true;
}

bool tesChapter::InsertPage(tesPage* page, tesPage* after)
{
    if (page == nullptr) return false;
    const int32_t index = after != nullptr ? GetPageIndex(after) : -1;
    if (index < 0) return AddPage(page, false);
    page->SetChapter(this);
    m_pages.insert(m_pages.begin() + index + 1, page);
    return true;
}

uint32_t tesChapter::InsertPagesAfter(const std::vector<tesPage*>& pages, const tesPage* after)
{
    const int32_t found = after != nullptr ? GetPageIndex(after) : -1;
    // With pages [A, B, C] and `after` = A, found is 0 and the new pages start at index 1. Without
    // a match they start at 3, the old size.
    const size_t index = found >= 0 ? size_t(found) + 1 : m_pages.size();
    for (tesPage* page : pages) page->SetChapter(this);
    m_pages.insert(m_pages.begin() + std::ptrdiff_t(index), pages.begin(), pages.end());
    return uint32_t(index);
}

bool tesChapter::InsertPageAt(tesPage* page, uint32_t index)
{
    if (page == nullptr) return false;
    if (index >= m_pages.size()) return AddPage(page, false);
    page->SetChapter(this);
    m_pages.insert(m_pages.begin() + index, page);
    return true;
}

// Without `destroy` the page is only taken out of the list, and the caller owns it from then on.
bool tesChapter::RemovePage(tesPage* page, bool destroy)
{
    const int32_t index = page != nullptr ? GetPageIndex(page) : -1;
    if (index < 0) return false;
    m_pages.erase(m_pages.begin() + index);
    if (destroy) delete page;
    return true;
}

tesPage* tesChapter::GetPageAfter(const tesPage* page) const
{
    if (m_pages.empty()) return nullptr;
    if (page == nullptr) return m_pages.front();
    const int32_t index = GetPageIndex(page);
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_pages.size()) return nullptr;
    return m_pages[index + 1];
}

tesPage* tesChapter::GetPageBefore(const tesPage* page) const
{
    if (m_pages.empty()) return nullptr;
    if (page == nullptr) return m_pages.front();
    const int32_t index = GetPageIndex(page);
    if (index <= 0) return nullptr;
    return m_pages[index - 1];
}

// True means that the page belongs to the chapter, not that it moved: the first page stays where
// it is and still gives true.
bool tesChapter::MovePageUp(tesPage* page)
{
    const int32_t index = GetPageIndex(page);
    if (index < 0) return false;
    if (index > 0) std::swap(m_pages[index], m_pages[index - 1]);
    return true;
}

bool tesChapter::MovePageDown(tesPage* page)
{
    const int32_t index = GetPageIndex(page);
    if (index < 0) return false;
    if (static_cast<size_t>(index) + 1 < m_pages.size()) std::swap(m_pages[index], m_pages[index + 1]);
    return true;
}

void tesChapter::MovePageTo(tesPage* page, uint32_t index)
{
    if (page == nullptr || index >= m_pages.size()) return;
    const int32_t current = GetPageIndex(page);
    if (current < 0) return;
    m_pages.erase(m_pages.begin() + current);
    // The index counts in the list after the removal, so it is the page's final position. Moving A
    // to 2 in [A, B, C] first leaves [B, C]; 2 is now the size, so A is appended and ends up at 2.
    if (index >= m_pages.size())
        m_pages.push_back(page);
    else
        m_pages.insert(m_pages.begin() + index, page);
}
