#pragma once
// The ordered, observable actions of a page, a screen or a thread. The list owns its actions and reads and
// writes them as "Action" elements; a screen's list accepts only the kinds allowed on screens.
#include "engine/core/hcObservable.h"

#include <string>
#include <vector>

class hcAssetDependencySet;
class hcXML;
class tesAction;
class tesActionList;

template <>
class hcObserver<tesActionList> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnActionsReordered() {}
    virtual void OnActionAdded(tesAction* action) { (void)action; }
    // Before the action is deleted.
    virtual void OnActionRemoved(tesAction* action) { (void)action; }
    // Before the actions are deleted.
    virtual void OnActionListDestroyed() {}
    // Many actions were added, removed or moved as one change (a batch): announced once, after the change, in
    // place of one announcement per action; actions removed to be deleted are deleted after it. Treated as a
    // reorder unless an observer needs more.
    virtual void OnActionsChanged() { OnActionsReordered(); }
};

class tesActionList : public hcObservable<tesActionList>
{
public:
    tesActionList() = default;
    virtual ~tesActionList();

    // Deletes every action without telling the observers.
    void Clear();
    // -1 for a null action or one refused by a screen's list (the caller keeps it); else its index.
    int Append(tesAction* action);
    int InsertAt(size_t index, tesAction* action);
    int InsertAfter(tesAction* action, tesAction* after);
    void RemoveAt(size_t index, bool deleteIt);
    void Remove(tesAction* action, bool deleteIt);
    void MoveUpAt(size_t index);
    void MoveDownAt(size_t index);
    void MoveUp(tesAction* action);
    void MoveDown(tesAction* action);
    // Changes made between BeginBatch and EndBatch (which nest) are announced once, by OnActionsChanged at the
    // outermost EndBatch when anything changed; so a bulk edit costs each observer one update, not one per action.
    void BeginBatch();
    void EndBatch();

    // Reads the "Action" children of the current element; kinds that are unknown or fail to load are dropped.
    bool Read(hcXML* xml);
    // Appends one "Action" child per action, "type" first.
    bool Write(hcXML* xml) const;
    void CollectDependencies(hcAssetDependencySet& set) const;
    void CollectLabels(std::vector<std::string>& names) const;
    bool HasLabel(const std::string& name) const;

    size_t GetCount() const { return m_actions.size(); }
    bool IsEmpty() const { return m_actions.empty(); }
    tesAction* GetAt(size_t index) const { return index < m_actions.size() ? m_actions[index] : nullptr; }
    int IndexOf(const tesAction* action) const;
    const std::vector<tesAction*>& GetActions() const { return m_actions; }

    // Set on a screen's own list: it holds at its end and is where a saved game stops writing frames.
    bool IsScreenList() const { return m_screenList; }
    void SetScreenList(bool screenList) { m_screenList = screenList; }

private:
    bool Refuses(const tesAction* action) const;
    void Swap(size_t a, size_t b);
    // Outside a batch the observers hear at once; inside one the change is noted for its end.
    template <class... Args> void Announce(void (Observer::*hook)(Args...), Args... args);

    std::vector<tesAction*> m_actions;
    bool m_screenList = false;
    int m_batchDepth = 0;
    bool m_batchChanged = false;
    // Removed with deleteIt during a batch: deleted once the batch was announced.
    std::vector<tesAction*> m_batchDeleted;
};

// A plain base of what owns an action list: pages, screens, threads.
class tesActionOwner
{
public:
    tesActionList& GetActions() { return m_actions; }
    const tesActionList& GetActions() const { return m_actions; }

protected:
    ~tesActionOwner() = default;
    tesActionList m_actions;
};
