#pragma once
// The game memory: a stack of variable tables whose top answers every lookup. The script console pushes a
// copy before it runs a line and pops it afterwards. A test play runs on a copy of the project's initial
// variables, which is kept aside, out of reach of Reset, Load and the scripts, and put back when play stops.
#include "engine/core/hcObservable.h"
#include "story/model/tesVariableTable.h"

#include <list>
#include <memory>
#include <string>

class ASVariant;
class hcXML;
class tesGameMemoryManager;

template <>
class hcObserver<tesGameMemoryManager> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnVariableCreated(ASVariant* variable) { (void)variable; }
    // Never called by the game memory.
    virtual void OnVariableRemoved(ASVariant* variable) { (void)variable; }
    virtual void OnMemoryReset() {}
};

class tesGameMemoryManager : public hcObservable<tesGameMemoryManager>
{
public:
    tesGameMemoryManager();
    virtual ~tesGameMemoryManager();

    ASVariant* GetVariable(const std::string& name, bool create);
    bool RemoveVariable(const std::string& name);
    ASVariant* GetObjectVariable(const tesObjectRef& object, const std::string& name, bool create);
    bool RemoveObjectVariable(const tesObjectRef& object, const std::string& name, bool all);
    void ClearObjectVariables();

    // Deletes every table, pushed copies included, and starts again with one empty table.
    void Reset();
    void PushCopy();
    // Drops the top table; the last table is emptied instead.
    void Pop();
    // Pops down to one table and empties it.
    void Clear();
    tesVariableTable* GetTop();
    size_t GetDepth() const { return m_stack.size(); }

    bool Load(hcXML* xml);
    bool Save(hcXML* xml);

    // Play starts: the project's variables (the top table) are kept aside and play runs on a copy of them.
    // Calling it again while play runs keeps the first copy.
    void BeginPlay();
    // Play stops: the stack is replaced by the variables kept aside.
    void EndPlay();
    // Forgets the variables kept aside without restoring them (a new project).
    void DropPlay();
    bool IsPlaying() const { return m_initial != nullptr; }
    // The project's own variables: those kept aside while play runs, else the top table. The project
    // file writes these, so saving during or after play never writes what play changed.
    bool SaveInitial(hcXML* xml);

private:
    void DeleteTables();
    // The stack becomes that one table.
    void Replace(std::unique_ptr<tesVariableTable> table);

    std::list<std::unique_ptr<tesVariableTable>> m_stack;
    std::unique_ptr<tesVariableTable> m_initial;
};
