#include "editor/panes/actions/ActionPreview.h"

#include "story/actions/tesAction.h"
#include "story/actions/tesActionList.h"

void ActionPreview::Apply(const tesActionList* list, int index, bool plain)
{
    Revert();
    if (list == nullptr || index < 0 || size_t(index) >= list->GetCount()) return;
    m_index = index;
    m_plain = plain;
    for (int i = 0; i <= index; ++i) {
        tesAction* action = list->GetAt(size_t(i));
        if (action != nullptr && action->ApplyInstantly(i == index && !plain)) m_applied.push_back(action);
    }
}

void ActionPreview::Revert()
{
    // Each action is taken out before it is asked, so a revert reached again from inside an undo sees the
    // remaining ones only.
    while (!m_applied.empty()) {
        tesAction* action = m_applied.back();
        m_applied.pop_back();
        action->UndoPreview();
    }
    m_index = -1;
}

void ActionPreview::Reapply(const tesActionList* list)
{
    if (m_index < 0) return;
    const int index = m_index;
    const bool plain = m_plain;
    Apply(list, index, plain);
}
