#pragma once
// A named extra action list of a page, which the story starts beside the page's own list.
#include "story/actions/tesActionList.h"

#include <cstdint>
#include <string>

class hcXML;
class tesPage;

class tesThread
{
public:
    explicit tesThread(tesPage* page);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetUID() const { return m_uid; }
    tesPage* GetPage() const { return m_page; }
    tesActionList& GetActions() { return m_actions; }

    // Reads the "Thread" element at the cursor; a missing "uid" keeps the one made at construction.
    bool Load(hcXML* xml);
    bool Save(hcXML* xml) const;

private:
    tesActionList m_actions;
    std::string m_name;
    tesPage* m_page;
    int32_t m_uid;
};
