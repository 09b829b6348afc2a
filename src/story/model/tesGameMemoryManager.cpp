/*
 * Holds the variable tables of the game in a list whose front is the top, and passes lookups,
 * loading and saving to that table. GetTop restores the rule that there is a table by making an
 * empty one when the list is empty. Beside the stack, m_initial holds the project's variables
 * during a test play, and its being set is what marks play as running. Tables are taken out of the
 * list before they are destroyed, since observers may call back in meanwhile.
 */
#include "story/model/tesGameMemoryManager.h"

#include "engine/core/hcXML.h"

tesGameMemoryManager::tesGameMemoryManager() { m_stack.push_front(std::make_unique<tesVariableTable>()); }

tesGameMemoryManager::~tesGameMemoryManager() { DeleteTables(); }

void tesGameMemoryManager::DeleteTables()
{
    // Moved out first: releasing variants tells their observers, who may look the memory up again.
    auto dropped = std::move(m_stack);
    // A moved-from list has no guaranteed content, so it is emptied explicitly.
    m_stack.clear();
    dropped.clear();
}

void tesGameMemoryManager::Replace(std::unique_ptr<tesVariableTable> table)
{
    DeleteTables();
    // An observer's lookup during DeleteTables can make GetTop add a fresh table. It is dropped
    // here, or it would stay underneath the new one.
    m_stack.clear();
    m_stack.push_front(std::move(table));
}

tesVariableTable* tesGameMemoryManager::GetTop()
{
    if (m_stack.empty()) m_stack.push_front(std::make_unique<tesVariableTable>());
    return m_stack.front().get();
}

ASVariant* tesGameMemoryManager::GetVariable(const std::string& name, bool create)
{
    ASVariant* variable = nullptr;
    // Only a variable that this call created is announced; finding an existing one is silent.
    if (GetTop()->GetVariable(name, &variable, create) == tesVariableTable::Created)
        NotifyAll(&Observer::OnVariableCreated, variable);
    return variable;
}

bool tesGameMemoryManager::RemoveVariable(const std::string& name) { return GetTop()->RemoveVariable(name); }

ASVariant* tesGameMemoryManager::GetObjectVariable(const tesObjectRef& object, const std::string& name, bool create)
{
    ASVariant* variable = nullptr;
    if (GetTop()->GetObjectVariable(object, name, &variable, create) == tesVariableTable::Created)
        NotifyAll(&Observer::OnVariableCreated, variable);
    return variable;
}

bool tesGameMemoryManager::RemoveObjectVariable(const tesObjectRef& object, const std::string& name, bool all)
{
    return GetTop()->RemoveObjectVariable(object, name, all);
}

void tesGameMemoryManager::ClearObjectVariables() { GetTop()->ClearObjectVariables(); }

void tesGameMemoryManager::Reset()
{
    DeleteTables();
    // Puts the empty table in place before the observers hear of the reset.
    GetTop();
    NotifyAll(&Observer::OnMemoryReset);
}

void tesGameMemoryManager::PushCopy()
{
    auto copy = std::make_unique<tesVariableTable>(*GetTop());
    m_stack.push_front(std::move(copy));
}

void tesGameMemoryManager::Pop()
{
    if (m_stack.size() < 2) {
        GetTop()->Clear();
        return;
    }
    auto top = std::move(m_stack.front());
    // Unlinked before it is destroyed, so observers that look something up meanwhile reach the
    // table below.
    m_stack.pop_front();
    top.reset();
}

void tesGameMemoryManager::Clear()
{
    while (m_stack.size() > 1) Pop();
    GetTop()->Clear();
}

bool tesGameMemoryManager::Load(hcXML* xml)
{
    Reset();
    return GetTop()->Load(xml);
}

bool tesGameMemoryManager::Save(hcXML* xml)
{
    if (m_stack.empty()) return true;
    return GetTop()->Save(xml);
}

void tesGameMemoryManager::BeginPlay()
{
    if (m_initial != nullptr) return;
    m_initial = std::make_unique<tesVariableTable>(*GetTop());
    // Play gets new variable objects, so pointers fetched from the old tables must not be used
    // after this call.
    Replace(std::make_unique<tesVariableTable>(*m_initial));
}

void tesGameMemoryManager::EndPlay()
{
    if (m_initial == nullptr) return;
    // The move empties m_initial before Replace starts deleting, so IsPlaying is already false
    // when observers react.
    Replace(std::move(m_initial));
}

void tesGameMemoryManager::DropPlay() { m_initial.reset(); }

bool tesGameMemoryManager::SaveInitial(hcXML* xml)
{
    if (m_initial != nullptr) return m_initial->Save(xml);
    return Save(xml);
}
