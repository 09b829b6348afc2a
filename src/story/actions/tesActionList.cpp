/*
 * Keeps an ordered list of owned actions and tells observers about edits. Adding, removing and
 * moving change m_actions first and announce afterwards; inside a batch they only set a flag,
 * which the outermost EndBatch turns into a single OnActionsChanged. Clear and Read work without
 * announcing. An action that holds lists of its own makes Read recurse through its Load, so the
 * nesting depth is counted for all lists together.
 */
#include "story/actions/tesActionList.h"

#include "engine/core/hcXML.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"
#include "story/actions/tesActLabel.h"
#include "engine/core/hcDebug.h"

#include <algorithm>
#include <utility>

namespace {

// Lists nest inside actions (a branch's two lists); a deeper file is refused rather than overflowing the stack.
constexpr int kMaxListNesting = 64;
// Counts the Read calls that are inside an "Action" element. It is not a member because nested
// calls run on different list objects.
int g_readDepth = 0;

// Empty for anything that is not a tesActLabel, whatever its type name says.
std::string LabelName(const tesAction* action)
{
    auto* label = dynamic_cast<const tesActLabel*>(action);
    return label != nullptr ? label->GetName() : std::string();
}

} // namespace

tesActionList::~tesActionList()
{
    NotifyAll(&Observer::OnActionListDestroyed);
    Clear();
    // Filled only if the list is destroyed while a batch is still open.
    for (tesAction* action : m_batchDeleted) delete action;
}

template <class... Args> void tesActionList::Announce(void (Observer::*hook)(Args...), Args... args)
{
    if (m_batchDepth > 0) {
        m_batchChanged = true;
        return;
    }
    NotifyAll(hook, args...);
}

void tesActionList::BeginBatch() { ++m_batchDepth; }

void tesActionList::EndBatch()
{
    // An unmatched EndBatch does nothing. With two nested batches the depth goes 2, 1, 0, and only
    // the call that reaches 0 passes.
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    // The batch state is taken out and reset before observers run, so edits or batches they start
    // are recorded afresh and not mixed with this one.
    const bool changed = m_batchChanged;
    m_batchChanged = false;
    std::vector<tesAction*> deleted;
    deleted.swap(m_batchDeleted);
    if (changed) NotifyAll(&Observer::OnActionsChanged);
    for (tesAction* action : deleted) delete action;
}

void tesActionList::Clear()
{
    // Emptied before deleting, so a destructor that reaches back into this list finds it empty and
    // not full of dangling pointers.
    std::vector<tesAction*> actions;
    actions.swap(m_actions);
    for (tesAction* action : actions) delete action;
}

bool tesActionList::Refuses(const tesAction* action) const
{
    return action == nullptr || (m_screenList && !action->IsAllowedOnScreens());
}

int tesActionList::Append(tesAction* action)
{
    if (Refuses(action)) return -1;
    m_actions.push_back(action);
    Announce(&Observer::OnActionAdded, action);
    return static_cast<int>(m_actions.size() - 1);
}

int tesActionList::InsertAt(size_t index, tesAction* action)
{
    // An index past the end appends: index 9 in a list of three returns 3, not 9.
    if (index >= m_actions.size()) return Append(action);
    if (Refuses(action)) return -1;
    m_actions.insert(m_actions.begin() + static_cast<std::ptrdiff_t>(index), action);
    Announce(&Observer::OnActionAdded, action);
    return static_cast<int>(index);
}

int tesActionList::InsertAfter(tesAction* action, tesAction* after)
{
    if (Refuses(action)) return -1;
    const int position = IndexOf(after);
    // In a list A, B, C, inserting after A gives index 1; after C, after null or after an action
    // not in the list, the new one goes to the end.
    if (after == nullptr || position < 0 || static_cast<size_t>(position) + 1 == m_actions.size())
        return Append(action);
    return InsertAt(static_cast<size_t>(position) + 1, action);
}

void tesActionList::RemoveAt(size_t index, bool deleteIt)
{
    if (index >= m_actions.size()) return;
    tesAction* action = m_actions[index];
    m_actions.erase(m_actions.begin() + static_cast<std::ptrdiff_t>(index));
    // Handled here and not through Announce because the deletion has to be postponed as well:
    // observers may still hold the pointer until they hear of the batch. Without deleteIt the
    // action passes to the caller.
    if (m_batchDepth > 0) {
        m_batchChanged = true;
        if (deleteIt) m_batchDeleted.push_back(action);
        return;
    }
    NotifyAll(&Observer::OnActionRemoved, action);
    if (deleteIt) delete action;
}

void tesActionList::Remove(tesAction* action, bool deleteIt)
{
    const int position = IndexOf(action);
    if (position >= 0) RemoveAt(static_cast<size_t>(position), deleteIt);
}

// Does not check its indexes; MoveUpAt and MoveDownAt do so before calling.
void tesActionList::Swap(size_t a, size_t b)
{
    std::swap(m_actions[a], m_actions[b]);
    Announce(&Observer::OnActionsReordered);
}

void tesActionList::MoveUpAt(size_t index)
{
    if (index == 0 || index >= m_actions.size()) return;
    Swap(index, index - 1);
}

void tesActionList::MoveDownAt(size_t index)
{
    // Written as index + 1 because size() - 1 would wrap around on an empty list.
    if (m_actions.empty() || index + 1 >= m_actions.size()) return;
    Swap(index, index + 1);
}

void tesActionList::MoveUp(tesAction* action)
{
    const int position = IndexOf(action);
    if (position > 0) MoveUpAt(static_cast<size_t>(position));
}

void tesActionList::MoveDown(tesAction* action)
{
    const int position = IndexOf(action);
    if (position >= 0) MoveDownAt(static_cast<size_t>(position));
}

int tesActionList::IndexOf(const tesAction* action) const
{
    if (action == nullptr) return -1;
    auto found = std::find(m_actions.begin(), m_actions.end(), action);
    return found == m_actions.end() ? -1 : static_cast<int>(found - m_actions.begin());
}

bool tesActionList::Read(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // Cleared before the depth test, so a list nested too deep ends up empty. The outermost list
    // reads at depth 0 and the 64th at 63; the 65th is skipped, yet returns true so that the
    // action around it can still load.
    Clear();
    if (g_readDepth >= kMaxListNesting) {
        LogWarning(hcDebug::Get(), "Actions nested deeper than %d lists are skipped", kMaxListNesting);
        return true;
    }
    if (!xml->EnterChild("Action")) return true;
    ++g_readDepth;
    do {
        tesAction* action = ActionRegistry::Get()->Create(xml->GetString("type"));
        if (action != nullptr && action->Load(xml))
            m_actions.push_back(action);
        else
            delete action;
    } while (xml->NextSibling("Action"));
    --g_readDepth;
    xml->Leave();
    return true;
}

bool tesActionList::Write(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    for (tesAction* action : m_actions) {
        if (!xml->AddChild("Action")) return false;
        xml->SetString("type", action->GetTypeName());
        action->Save(xml);
        xml->Leave();
    }
    return true;
}

void tesActionList::CollectDependencies(hcAssetDependencySet& set) const
{
    for (tesAction* action : m_actions) action->CollectDependencies(set);
}

void tesActionList::CollectLabels(std::vector<std::string>& names) const
{
    for (tesAction* action : m_actions)
        if (action->GetTypeName() == "label") names.push_back(LabelName(action));
}

bool tesActionList::HasLabel(const std::string& name) const
{
    for (tesAction* action : m_actions)
        if (action->GetTypeName() == "label" && LabelName(action) == name) return true;
    return false;
}
