#pragma once
// A named, ordered group of story pages; it owns its pages.
#include <cstdint>
#include <string>
#include <vector>

class tesPage;

class tesChapter
{
public:
    tesChapter() = default;
    explicit tesChapter(const std::string& name) : m_name(name) {}
    virtual ~tesChapter();
    tesChapter(const tesChapter&) = delete;
    tesChapter& operator=(const tesChapter&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }

    const std::vector<tesPage*>& GetPages() const { return m_pages; }
    tesPage* GetPage(uint32_t index) const;
    int32_t GetPageIndex(const tesPage* page) const;
    bool AddPage(tesPage* page, bool atFront);
    bool InsertPage(tesPage* page, tesPage* after);
    bool InsertPageAt(tesPage* page, uint32_t index);
    // Puts the pages in, in their order, right after `after` (at the end when it is null or not in the
    // chapter), in one step; returns the index of the first.
    uint32_t InsertPagesAfter(const std::vector<tesPage*>& pages, const tesPage* after);
    bool RemovePage(tesPage* page, bool destroy);
    tesPage* GetPageAfter(const tesPage* page) const;
    tesPage* GetPageBefore(const tesPage* page) const;
    bool MovePageUp(tesPage* page);
    bool MovePageDown(tesPage* page);
    void MovePageTo(tesPage* page, uint32_t index);

private:
    std::string m_name;
    std::vector<tesPage*> m_pages;
    bool m_closed = false;
};
