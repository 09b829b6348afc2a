// The writer's paragraphs: built from the action list, kept in step with it in both directions, and the
// current paragraph exchanged with the action list box.
#include "editor/app/EditorApp.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"


#include <algorithm>
#include <unordered_map>

// A list of actions is mirrored as rows: Rebuild makes one row for a dialogue action, folds a run
// of other actions into a group row and closes with an end row that holds no action. Observer
// hooks rebuild the rows or patch a single one, while WritePhrase and WriteSpeaker carry edits
// back to the actions. Two flags keep the writer from answering its own work: m_suppress silences
// announcements about the list's structure, m_writing those about a phrase or speaker. Between
// BeginBulk and the matching EndBulk, row updates and selection events are noted and carried out
// once at the end.
wxDEFINE_EVENT(wxEVT_DW_SELECTION_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_DW_CONTEXT_MENU, wxCommandEvent);

bool wxDialogueWriter::IsDialogue(const tesAction* action)
{
    return action != nullptr && action->GetTypeName() == "say";
}

// The static_cast is checked only by the type name, so every use of a dialogue's members has to
// pass through this test or IsDialogue first.
tesActDialogue* wxDialogueWriter::AsDialogue(tesAction* action)
{
    return IsDialogue(action) ? static_cast<tesActDialogue*>(action) : nullptr;
}

// At most two names are written out: actions A and B give "[A, B]", while A, B and C give "[A, B,
// ...]".
wxString wxDialogueWriter::GroupCaption(const std::vector<tesAction*>& actions)
{
    wxString inner;
    for (size_t i = 0; i < actions.size() && i < 2; ++i) {
        if (i > 0) inner += ", ";
        inner += FromEngine(actions[i]->GetDisplayName());
    }
    if (actions.size() > 2) inner += ", ...";
    return "[" + inner + "]";
}

wxDWParagraph wxDialogueWriter::MakeGroup(std::vector<tesAction*> actions)
{
    wxDWParagraph paragraph;
    paragraph.kind = wxDW_GROUP;
    paragraph.caption = GroupCaption(actions);
    paragraph.actions = std::move(actions);
    return paragraph;
}

// A null action gives a paragraph with no actions. WritePhrase and WriteSpeaker skip such a
// paragraph, because they need exactly one action to write to.
wxDWParagraph wxDialogueWriter::MakeDialogue(const wxString& caption, const wxString& text, tesAction* action)
{
    wxDWParagraph paragraph;
    paragraph.kind = wxDW_DIALOGUE;
    paragraph.caption = caption;
    paragraph.captionShown = !caption.empty();
    paragraph.text = text;
    if (action != nullptr) paragraph.actions.push_back(action);
    return paragraph;
}

// Even the end row goes, unlike after a rebuild with an empty list, which still leaves that one
// row.
void wxDialogueWriter::ClearParagraphs()
{
    m_paragraphs.clear();
    SetRowCount(0);
}

// Inside a bulk edit only a flag is set, and the outermost EndBulk does the row count and heights
// once. Until then the window's row count may differ from m_paragraphs.
void wxDialogueWriter::RowsChanged()
{
    if (m_bulkDepth > 0) {
        m_bulkRows = true;
        return;
    }
    SetRowCount(m_paragraphs.size());
    RefreshHeights();
}

void wxDialogueWriter::BeginBulk()
{
    if (m_bulkDepth == 0) {
        // This must come before the depth is raised, since NotifySelectionCleared stays silent
        // once a bulk edit is open.
        NotifySelectionCleared();
        // The list is remembered at the outermost level, so nested begins and ends all reach the
        // same one. Each level opens a batch of its own and EndBulk closes one per level.
        m_bulkList = m_list;
        m_bulkRows = m_bulkVisible = m_bulkNotify = false;
    }
    ++m_bulkDepth;
    if (m_bulkList != nullptr) m_bulkList->BeginBatch();
}

void wxDialogueWriter::EndBulk()
{
    if (m_bulkDepth == 0) return;
    if (m_bulkList != nullptr) {
        // The one announcement of the change is the writer's own.
        const bool suppress = m_suppress;
        // EndBatch may announce the collected changes to observers. With m_suppress set,
        // OnActionsReordered returns early instead of rebuilding the rows and clearing the
        // history. The former value is put back because the caller may already have set it.
        m_suppress = true;
        m_bulkList->EndBatch();
        m_suppress = suppress;
    }
    if (--m_bulkDepth > 0) return;
    m_bulkList = nullptr;
    // Rows may have been removed during the edit, so the current index is pulled back to the last
    // row before anything scrolls to it or reports it.
    if (m_current >= GetParagraphCount()) m_current = GetParagraphCount() - 1;
    if (m_bulkRows) {
        SetRowCount(m_paragraphs.size());
        RefreshHeights();
    }
    if (m_bulkVisible) EnsureVisible(m_current);
    Refresh();
    if (m_bulkNotify) NotifySelectionChanged();
}

void wxDialogueWriter::MarkModified()
{
    if (EditorApp* app = EditorApp::Get()) app->SetModified(true);
}

// An unchanged phrase returns before SetPhrase, so it neither marks the document modified nor
// announces anything. While m_writing is set, OnActionChanged ignores the echo of this write,
// which would otherwise clear the history.
void wxDialogueWriter::WritePhrase(wxDWParagraph& paragraph, bool reapply)
{
    if (paragraph.actions.size() != 1) return;
    tesActDialogue* dialogue = AsDialogue(paragraph.actions.front());
    if (dialogue == nullptr) return;
    const std::string phrase = ToEngine(paragraph.text);
    if (dialogue->GetPhrase() == phrase) return;
    m_writing = true;
    dialogue->SetPhrase(phrase, reapply);
    m_writing = false;
    MarkModified();
}

void wxDialogueWriter::WriteSpeaker(wxDWParagraph& paragraph, bool reapply)
{
    if (paragraph.actions.size() != 1) return;
    tesActDialogue* dialogue = AsDialogue(paragraph.actions.front());
    if (dialogue == nullptr) return;
    const std::string speaker = ToEngine(paragraph.caption);
    if (dialogue->GetSpeaker() == speaker) return;
    m_writing = true;
    dialogue->SetSpeaker(speaker, reapply);
    m_writing = false;
    MarkModified();
}

// ---- Attaching and rebuilding ----

void wxDialogueWriter::SetActionList(tesActionList* list)
{
    // m_observing is kept apart from m_list so that the observer is removed only where it is still
    // registered.
    if (m_list != nullptr && m_observing) m_list->RemoveObserver(this);
    m_observing = false;
    SelectParagraph(-1);
    m_list = list;
    m_history.Clear();
    if (m_list == nullptr) {
        ClearParagraphs();
        Refresh();
        return;
    }
    m_list->AddObserver(this);
    m_observing = true;
    Rebuild(false);
    // Rebuild(false) leaves no current paragraph, so the end row is chosen here, though the view
    // is scrolled to the top.
    m_current = GetParagraphCount() - 1;
    m_caret = m_anchor = 0;
    m_rangePivot = m_current;
    ScrollToRow(0);
    Refresh();
}

void wxDialogueWriter::Rebuild(bool keepCurrent)
{
    // A caption being edited is written before its paragraph goes.
    CommitCaption();
    // The current paragraph is remembered by its first action, since its index may shift. The
    // pointer is only compared later and not followed, so it does no harm if that action has left
    // the list.
    tesAction* remembered = nullptr;
    if (keepCurrent && m_current >= 0 && m_current < GetParagraphCount() &&
        !m_paragraphs[size_t(m_current)].actions.empty())
        remembered = m_paragraphs[size_t(m_current)].actions.front();
    if (remembered == nullptr && !keepCurrent) m_current = -1;
    // Texts measured before are not measured again: a change elsewhere in a long page stays cheap.
    std::vector<wxDWParagraph> before;
    before.swap(m_paragraphs);
    // Old dialogue paragraphs are indexed by action. The pointer alone does not prove a match:
    // further down, the measured text must also equal the new text before the extents are taken
    // over.
    std::unordered_map<const tesAction*, size_t> measured;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].kind == wxDW_DIALOGUE && !before[i].actions.empty()) measured[before[i].actions.front()] = i;
    m_rangeFirst = m_rangeLast = -1;
    m_selectionMode = 0;
    if (m_list == nullptr) {
        SetRowCount(0);
        return;
    }
    // Paragraphs are laid out when shown or needed (see EnsureLaidOut).
    const std::vector<tesAction*> actions = m_list->GetActions();
    std::vector<tesAction*> run;
    // Closes the pending run as one group; an empty run adds nothing. Actions wait, wait, say,
    // wait thus give a group of two, a dialogue, a group of one and the end row. Groups that were
    // expanded by hand are folded again by this.
    auto flushRun = [&] {
        if (run.empty()) return;
        wxDWParagraph group;
        group.kind = wxDW_GROUP;
        group.caption = GroupCaption(run);
        group.actions.swap(run);
        m_paragraphs.push_back(std::move(group));
        run.clear();
    };
    // Each action yields at most one paragraph, and the end row is the one extra.
    m_paragraphs.reserve(actions.size() + 1);
    for (tesAction* action : actions) {
        tesActDialogue* dialogue = AsDialogue(action);
        if (dialogue == nullptr) {
            run.push_back(action);
            continue;
        }
        flushRun();
        wxDWParagraph paragraph;
        paragraph.kind = wxDW_DIALOGUE;
        paragraph.caption = FromEngine(dialogue->GetSpeaker());
        paragraph.captionShown = !paragraph.caption.empty();
        paragraph.text = FromEngine(dialogue->GetPhrase());
        paragraph.actions.push_back(action);
        const auto found = measured.find(action);
        if (found != measured.end() && before[found->second].measuredText == paragraph.text) {
            wxDWParagraph& old = before[found->second];
            paragraph.extents.swap(old.extents);
            paragraph.measuredText = paragraph.text;
            paragraph.measuredFont = old.measuredFont;
        }
        m_paragraphs.push_back(std::move(paragraph));
    }
    flushRun();
    wxDWParagraph end;
    end.kind = wxDW_END;
    m_paragraphs.push_back(std::move(end));
    SetRowCount(m_paragraphs.size());
    RefreshHeights();
    // The row count is set before this, because SelectAction scrolls to the row it finds. It is
    // told not to notify, so a rebuild sends no selection event from here.
    if (remembered != nullptr) SelectAction(remembered, false);
    m_current = std::min(m_current, GetParagraphCount() - 1);
    // Both caret ends are held within the new text, and at 0 when there is no current paragraph.
    m_caret = std::clamp(m_caret, 0, m_current >= 0 ? int(m_paragraphs[size_t(m_current)].text.length()) : 0);
    m_anchor = std::clamp(m_anchor, 0, m_current >= 0 ? int(m_paragraphs[size_t(m_current)].text.length()) : 0);
}

// Rereads speaker and phrase in place, without adding, removing or reordering rows. It therefore
// suits changes that leave the set of actions as it was; others need Rebuild.
void wxDialogueWriter::RefreshFromActions()
{
    CommitCaption();
    bool changed = false;
    for (wxDWParagraph& paragraph : m_paragraphs) {
        if (paragraph.kind != wxDW_DIALOGUE || paragraph.actions.empty()) continue;
        tesActDialogue* dialogue = AsDialogue(paragraph.actions.front());
        if (dialogue == nullptr) continue;
        const wxString caption = FromEngine(dialogue->GetSpeaker());
        if (caption != paragraph.caption) changed = true;
        paragraph.caption = caption;
        paragraph.captionShown = !paragraph.caption.empty();
        const wxString text = FromEngine(dialogue->GetPhrase());
        if (text != paragraph.text) changed = true;
        paragraph.text = text;
        paragraph.layoutSerial = -1;
    }
    // Texts changed elsewhere: the history's steps were made on the old ones.
    if (changed) m_history.Clear();
    if (m_current >= 0 && m_current < GetParagraphCount()) {
        const int length = int(m_paragraphs[size_t(m_current)].text.length());
        m_caret = std::min(m_caret, length);
        m_anchor = std::min(m_anchor, length);
    }
    RefreshHeights();
}

// ---- The current paragraph and the action list box ----

tesAction* wxDialogueWriter::GetCurrentAction() const
{
    if (m_current < 0 || m_current >= GetParagraphCount()) return nullptr;
    const wxDWParagraph& paragraph = m_paragraphs[size_t(m_current)];
    if (paragraph.kind == wxDW_END) {
        if (m_current == 0) return nullptr;
        const wxDWParagraph& before = m_paragraphs[size_t(m_current - 1)];
        return before.actions.empty() ? nullptr : before.actions.back();
    }
    return paragraph.actions.empty() ? nullptr : paragraph.actions.back();
}

void wxDialogueWriter::NotifySelectionChanged()
{
    if (m_bulkDepth > 0) {
        m_bulkNotify = true;
        return;
    }
    // ProcessEvent runs the handlers before it returns, so the writer's state has to be consistent
    // by the time this is called. The client data may be null.
    wxCommandEvent event(wxEVT_DW_SELECTION_CHANGED, GetId());
    event.SetEventObject(this);
    event.SetClientData(GetCurrentAction());
    GetEventHandler()->ProcessEvent(event);
}

void wxDialogueWriter::NotifySelectionCleared()
{
    // A bulk edit sent it when it began.
    if (m_bulkDepth > 0) return;
    wxCommandEvent event(wxEVT_DW_SELECTION_CHANGED, GetId());
    event.SetEventObject(this);
    event.SetClientData(nullptr);
    GetEventHandler()->ProcessEvent(event);
}

// Only the first action of a paragraph is matched. An action deeper inside a group, or one not
// found, leaves the current index as it was, while null selects the last row. In every case the
// range is dropped and the caret goes to 0.
void wxDialogueWriter::SelectAction(tesAction* action, bool notify)
{
    CommitCaption();
    if (action != nullptr) {
        for (size_t i = 0; i < m_paragraphs.size(); ++i) {
            if (!m_paragraphs[i].actions.empty() && m_paragraphs[i].actions.front() == action) {
                m_current = int(i);
                break;
            }
        }
    } else {
        m_current = GetParagraphCount() - 1;
    }
    m_rangeFirst = m_rangeLast = -1;
    m_caret = m_anchor = 0;
    m_editMode = 0;
    m_rangePivot = m_current;
    m_selectionMode = 0;
    ResetCaret(m_current);
    EnsureVisible(m_current);
    if (notify) NotifySelectionChanged();
}

// ---- Folding ----

std::vector<std::vector<tesAction*>> wxDialogueWriter::ExpandGroup(int index)
{
    // The last paragraph is the end row, which can't be folded or unfolded, so valid indexes stop
    // one short of it.
    if (index < 0 || index >= GetParagraphCount() - 1) return {};
    const wxDWParagraph& group = m_paragraphs[size_t(index)];
    if (group.kind != wxDW_GROUP || group.actions.size() < 2) return {};
    std::vector<std::vector<tesAction*>> parts;
    for (tesAction* action : group.actions) parts.push_back({action});
    if (!SplitGroup(parts)) return {};
    // The parts have the form JoinGroups takes, so handing them back undoes the split. An empty
    // result means nothing was changed.
    return parts;
}

// Starts only from a group with fewer than two actions. Groups [a] and [b, c] followed by a
// dialogue give the parts {a} and {b, c}, which become one group of three.
std::vector<std::vector<tesAction*>> wxDialogueWriter::CollapseGroup(int index)
{
    if (index < 0 || index >= GetParagraphCount() - 1) return {};
    if (m_paragraphs[size_t(index)].kind != wxDW_GROUP || m_paragraphs[size_t(index)].actions.size() >= 2) return {};
    // Every group paragraph that follows joins this one.
    std::vector<std::vector<tesAction*>> parts;
    for (int i = index; i < GetParagraphCount() - 1 && m_paragraphs[size_t(i)].kind == wxDW_GROUP; ++i)
        parts.push_back(m_paragraphs[size_t(i)].actions);
    if (parts.size() < 2 || !JoinGroups(parts)) return {};
    return parts;
}

bool wxDialogueWriter::JoinGroups(const std::vector<std::vector<tesAction*>>& parts)
{
    if (parts.size() < 2 || parts.front().empty()) return false;
    const int index = FindParagraphOf(parts.front().front());
    // All parts must fit before the end row. With three groups and the end row, three parts fit
    // from index 0 (3 is not above 3) but not from index 1.
    if (index < 0 || index + int(parts.size()) > GetParagraphCount() - 1) return false;
    // Every part has to match its paragraph exactly before anything is altered, so a refused join
    // leaves the rows untouched.
    for (size_t k = 0; k < parts.size(); ++k) {
        const wxDWParagraph& paragraph = m_paragraphs[size_t(index) + k];
        if (paragraph.kind != wxDW_GROUP || paragraph.actions != parts[k]) return false;
    }
    CommitCaption();
    std::vector<tesAction*> joined;
    for (const std::vector<tesAction*>& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    m_paragraphs.erase(m_paragraphs.begin() + index + 1, m_paragraphs.begin() + index + int(parts.size()));
    m_paragraphs[size_t(index)] = MakeGroup(std::move(joined));
    // The current paragraph keeps showing the same one where it can.
    if (m_current > index) m_current = std::max(index, m_current - int(parts.size()) + 1);
    if (m_current >= GetParagraphCount()) m_current = GetParagraphCount() - 1;
    m_rangeFirst = m_rangeLast = -1;
    m_selectionMode = 0;
    RowsChanged();
    if (index < int(GetVisibleRowsBegin()) || index + 1 >= int(GetVisibleRowsEnd()) - 1) EnsureVisible(index);
    Refresh();
    return true;
}

bool wxDialogueWriter::SplitGroup(const std::vector<std::vector<tesAction*>>& parts)
{
    if (parts.size() < 2 || parts.front().empty()) return false;
    const int index = FindParagraphOf(parts.front().front());
    if (index < 0 || index >= GetParagraphCount() - 1 || m_paragraphs[size_t(index)].kind != wxDW_GROUP) return false;
    // The parts put end to end must equal the group's actions in the same order, and none may be
    // empty, or the split is refused before any change.
    std::vector<tesAction*> joined;
    for (const std::vector<tesAction*>& part : parts) {
        if (part.empty()) return false;
        joined.insert(joined.end(), part.begin(), part.end());
    }
    if (m_paragraphs[size_t(index)].actions != joined) return false;
    CommitCaption();
    std::vector<wxDWParagraph> made;
    made.reserve(parts.size());
    for (const std::vector<tesAction*>& part : parts) made.push_back(MakeGroup(part));
    m_paragraphs[size_t(index)] = std::move(made.front());
    m_paragraphs.insert(m_paragraphs.begin() + index + 1, std::make_move_iterator(made.begin() + 1),
                        std::make_move_iterator(made.end()));
    // Later rows move down by the number of added ones: three parts at index 2 take current row 4
    // to 6. If the split group itself was current, its first part stays current.
    if (m_current > index) m_current += int(parts.size()) - 1;
    m_rangeFirst = m_rangeLast = -1;
    m_selectionMode = 0;
    RowsChanged();
    const int last = index + int(parts.size()) - 1;
    if (last < int(GetVisibleRowsBegin()) || last >= int(GetVisibleRowsEnd()) - 1) EnsureVisible(last);
    Refresh();
    return true;
}

// Finds a paragraph by its first action only; null, or an action further inside a group, gives -1.
int wxDialogueWriter::FindParagraphOf(const tesAction* action) const
{
    if (action == nullptr) return -1;
    return SearchNearCurrent([action](const wxDWParagraph& p) { return !p.actions.empty() && p.actions.front() == action; });
}

int wxDialogueWriter::SearchNearCurrent(const std::function<bool(const wxDWParagraph&)>& match) const
{
    // Steps of the history touch paragraphs near the one they left current: the search starts there.
    const int count = GetParagraphCount();
    const int from = std::clamp(m_current, 0, std::max(count - 1, 0));
    // Looks outward on both sides in turn: from 5 the order is 5, 4, 6, 3, 7. It goes on with one
    // side when the other runs out, and an empty list falls straight through to -1.
    for (int d = 0; from + d < count || from - d - 1 >= 0; ++d) {
        if (from + d < count && match(m_paragraphs[size_t(from + d)])) return from + d;
        if (from - d - 1 >= 0 && match(m_paragraphs[size_t(from - d - 1)])) return from - d - 1;
    }
    return -1;
}

tesAction* wxDialogueWriter::ActionBefore(int index) const
{
    // An index equal to the count is allowed and looks at the last paragraph; when that is the end
    // row, the result is null.
    if (index <= 0 || index > GetParagraphCount()) return nullptr;
    const std::vector<tesAction*>& actions = m_paragraphs[size_t(index - 1)].actions;
    return actions.empty() ? nullptr : actions.back();
}

// ---- Observer hooks ----

void wxDialogueWriter::OnActionsReordered()
{
    // Set while the writer itself changes the list and updates its own rows; a rebuild then would
    // also throw away the history.
    if (m_suppress) return;
    Rebuild(true);
    m_history.Clear();
    Refresh();
}

void wxDialogueWriter::OnActionAdded(tesAction* action)
{
    (void)action;
    OnActionsReordered();
}

void wxDialogueWriter::OnActionRemoved(tesAction* action)
{
    // The list has already let go of the action when it announces the removal.
    (void)action;
    OnActionsReordered();
}

void wxDialogueWriter::OnActionListDestroyed()
{
    // RemoveObserver is not called on a list that is going away, and with m_list null a later
    // SetActionList won't try it either. The caption edit is ended without CommitCaption.
    m_observing = false;
    m_list = nullptr;
    m_editMode = 0;
    ClearParagraphs();
    m_current = -1;
    m_history.Clear();
    Refresh();
}

void wxDialogueWriter::OnActionChanged(tesAction* action)
{
    // A phrase or speaker edited elsewhere (the inspector) is shown at once, so that typing here never writes
    // a stale text back over it.
    if (m_writing || action == nullptr || !IsDialogue(action)) return;
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        wxDWParagraph& paragraph = m_paragraphs[i];
        if (paragraph.kind != wxDW_DIALOGUE || paragraph.actions.size() != 1 || paragraph.actions.front() != action)
            continue;
        auto* dialogue = static_cast<tesActDialogue*>(action);
        const wxString text = FromEngine(dialogue->GetPhrase());
        const wxString caption = FromEngine(dialogue->GetSpeaker());
        // A caption being typed is kept over the action's speaker, but the phrase is still taken
        // over.
        const bool editingCaption = int(i) == m_current && m_editMode == 1;
        // Returning when nothing differs keeps the history, which the next step would clear.
        if (text == paragraph.text && (editingCaption || caption == paragraph.caption)) return;
        // The history's steps were made on the text as it was: they cannot be taken back over this one.
        m_history.Clear();
        paragraph.text = text;
        if (!editingCaption) {
            paragraph.caption = caption;
            paragraph.captionShown = !caption.empty();
        }
        LayoutParagraph(paragraph);
        if (int(i) == m_current && m_editMode == 0) {
            m_caret = std::min(m_caret, int(text.length()));
            m_anchor = std::min(m_anchor, int(text.length()));
        }
        RefreshHeights();
        return;
    }
}
