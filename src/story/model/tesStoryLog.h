#pragma once
// Every line of dialogue the reader has seen, page by page, for backlog texts and saved games.
#include "engine/core/hcObservable.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class hcXML;
class tesStoryLog;

struct tesStoryParagraph
{
    std::string name;
    std::string phrase;

    // "name<separator>phrase", or the phrase alone when there is no name.
    std::string Join(const std::string& separator) const;
};

template <>
class hcObserver<tesStoryLog> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnParagraphAdded(tesStoryParagraph paragraph) { (void)paragraph; }
};

class tesStoryLog : public hcObservable<tesStoryLog>
{
public:
    using Paragraphs = std::vector<tesStoryParagraph>;

    // Stores the line with blanks trimmed from both ends and tells the observers.
    void AddParagraph(uint32_t pageUid, const std::string& name, const std::string& phrase);
    const Paragraphs* FindPage(uint32_t pageUid) const;
    void Clear() { m_pages.clear(); }
    // Reads the "Page" children of the current element; nobody is told.
    bool Load(hcXML* xml);
    // One "Page" per page in ascending uid order, one "Paragraph" per line.
    bool Save(hcXML* xml) const;
    const std::map<uint32_t, Paragraphs>& GetPages() const { return m_pages; }

private:
    std::map<uint32_t, Paragraphs> m_pages;
};
