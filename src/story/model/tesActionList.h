#pragma once
// The ordered actions of a page, screen or thread. Until the action kinds exist here, the list keeps its
// "Action" elements as they were read and writes them back unchanged.
#include "story/model/StoredMarkup.h"

class hcAssetDependencySet;
class hcXML;

class tesActionList
{
public:
    // Reads the "Action" children of the current element.
    bool Read(hcXML* xml);
    // Appends the actions as "Action" children of the current element.
    bool Write(hcXML* xml) const;
    void AddDependencies(hcAssetDependencySet& set) { m_markup.AddDependencies(set); }
    void Clear() { m_markup.Clear(); }
    int GetCount() const { return m_markup.CountChildren("Action"); }
    bool IsEmpty() const { return GetCount() == 0; }

    // Set on screens: the list holds at its end instead of leaving it.
    bool IsScreenList() const { return m_screenList; }
    void SetScreenList(bool screenList) { m_screenList = screenList; }

private:
    StoredMarkup m_markup;
    bool m_screenList = false;
};

// A plain base of what owns an action list: pages, screens.
class tesActionOwner
{
public:
    tesActionList& GetActions() { return m_actions; }
    const tesActionList& GetActions() const { return m_actions; }

protected:
    ~tesActionOwner() = default;
    tesActionList m_actions;
};
