// Structural edits of the writer: new, split, joined and deleted paragraphs, re-inserted ones (for undo), and
// paragraphs written as stage commands turned into actor and state actions. Each keeps the paragraphs'
// actions, in order, equal to the list's, and hides its own list changes from the writer's observer hooks.
#include "editor/panes/writer/DialogueWriter.h"
#include "editor/panes/writer/StageCommand.h"
#include "engine/core/hcDebug.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesAction.h"

#include <algorithm>

namespace {

// Sets the suppress flag around one list call, whether the call succeeds or not.
class Suppressed
{
public:
    explicit Suppressed(wxDialogueWriter& writer) : m_writer(writer), m_was(writer.IsSuppressing())
    {
        writer.SetSuppress(true);
    }
    // Puts back the earlier value instead of false, so a guard made inside another one does not
    // end the outer suppression early. As a destructor it also covers a return from the middle of
    // a block, as in SwapParagraphAction.
    ~Suppressed() { m_writer.SetSuppress(m_was); }
    Suppressed(const Suppressed&) = delete;
    Suppressed& operator=(const Suppressed&) = delete;

private:
    wxDialogueWriter& m_writer;
    bool m_was;
};

} // namespace

// ---- Recording ----

void wxDialogueWriter::Record(wxDialogueWriterUndo* record)
{
    if (record == nullptr) return;
    // An open batch collects the record, otherwise it becomes an undo step of its own. While the
    // history is undoing or redoing, the batch is passed by, because Push then discards the
    // record.
    if (m_batchDepth > 0 && m_batch != nullptr && !m_history.IsBusy()) {
        m_batch->Add(record);
        return;
    }
    m_history.Push(record);
}

// Batches nest by depth: only the outermost begin creates the batch and only its end hands it
// over, so everything recorded in between is undone as one step. Each begin needs its end on every
// path.
void wxDialogueWriter::BeginUndoBatch()
{
    if (m_batchDepth++ == 0) m_batch = new wxDWUndoBatch;
}

void wxDialogueWriter::EndUndoBatch()
{
    // From depth 2 the count drops to 1 and the batch stays open; from 1 it drops to 0 and the
    // batch is closed. A call without a begin is ignored, so the depth cannot become negative.
    if (m_batchDepth == 0 || --m_batchDepth > 0) return;
    wxDWUndoBatch* batch = m_batch;
    m_batch = nullptr;
    // An empty batch would be an undo step that changes nothing, and pushing it would also clear
    // the redo records.
    if (batch->IsEmpty())
        delete batch;
    else
        m_history.Push(batch);
}

// Turns a paragraph position into a list position: a negative one means the front of the list, a
// paragraph without actions the end of it, and a group is followed after its last action. A
// negative result means failure, and the action then still belongs to the caller.
int wxDialogueWriter::ListInsertAfterParagraph(int paragraphBefore, tesAction* action)
{
    Suppressed suppressed(*this);
    if (paragraphBefore < 0) return m_list->InsertAt(0, action);
    const std::vector<tesAction*>& actions = m_paragraphs[size_t(paragraphBefore)].actions;
    if (actions.empty()) return m_list->Append(action);
    return m_list->InsertAfter(action, actions.back());
}

// ---- New paragraphs ----

void wxDialogueWriter::AppendParagraph()
{
    if (m_list == nullptr || m_paragraphs.empty()) return;
    CommitCaption();
    auto* action = new tesActDialogue();
    int result = -1;
    {
        Suppressed suppressed(*this);
        result = m_list->Append(action);
    }
    // The list did not take the action, so it is freed here, before m_paragraphs is touched; both
    // stay equal.
    if (result < 0) {
        delete action;
        return;
    }
    // The new paragraph goes in front of the last one, which stays last: with 4 paragraphs it gets
    // index 3 and the old last one moves to 4.
    const int index = GetParagraphCount() - 1;
    m_paragraphs.insert(m_paragraphs.begin() + index, MakeDialogue(wxString(), wxString(), action));
    RowsChanged();
    SelectParagraph(index);
    EnsureVisible(index);
    Record(new wxDWUndoNewParagraph(action, ActionBefore(index)));
    MarkModified();
}

// Adds a dialogue to the list and to the paragraphs but records nothing, so a caller that wants an
// undo step records it. On failure a given action stays with the caller. The returned pointer
// points into m_paragraphs and holds only until that vector changes.
wxDWParagraph* wxDialogueWriter::InsertDialogueParagraph(int index, const wxString& caption, const wxString& text,
                                                         tesAction* action)
{
    if (m_list == nullptr || m_paragraphs.empty()) return nullptr;
    CommitCaption();
    // With 4 paragraphs an index of 9 becomes 3, so nothing is ever placed behind the last
    // paragraph.
    index = std::clamp(index, 0, GetParagraphCount() - 1);
    tesAction* made = nullptr;
    if (action == nullptr) {
        auto* dialogue = new tesActDialogue();
        m_writing = true;
        dialogue->SetSpeaker(ToEngine(caption), false);
        dialogue->SetPhrase(ToEngine(text), false);
        m_writing = false;
        action = made = dialogue;
    }
    if (ListInsertAfterParagraph(index - 1, action) < 0) {
        // Still null when the caller supplied the action, so only a dialogue created here is
        // freed.
        delete made;
        return nullptr;
    }
    m_paragraphs.insert(m_paragraphs.begin() + index, MakeDialogue(caption, text, action));
    RowsChanged();
    SelectParagraph(index);
    EnsureVisible(m_current);
    MarkModified();
    return &m_paragraphs[size_t(index)];
}

// Cuts the current dialogue at the caret and moves the tail to a new dialogue with the same
// caption. On the end paragraph it appends an empty one instead, and a text that parses as a stage
// command is handled as such and not split.
void wxDialogueWriter::SplitParagraph()
{
    if (GetCurrentTextParagraph(false) == nullptr) return;
    if (m_paragraphs[size_t(m_current)].kind == wxDW_END) {
        AppendParagraph();
        return;
    }
    if (ParseStageCommand(m_current)) return;
    CommitCaption();
    const int index = m_current;
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    // Stays null for anything but a dialogue with a single action. The tail is then empty and
    // nothing is cut; a blank dialogue simply follows the paragraph.
    tesActDialogue* source = paragraph.kind == wxDW_DIALOGUE && paragraph.actions.size() == 1
                                 ? AsDialogue(paragraph.actions.front())
                                 : nullptr;
    const int caret = std::clamp(m_caret, 0, int(paragraph.text.length()));
    const wxString tail = source != nullptr ? paragraph.text.Mid(size_t(caret)) : wxString();
    const wxString caption = paragraph.kind == wxDW_DIALOGUE ? paragraph.caption : wxString();

    auto* action = new tesActDialogue();
    m_writing = true;
    action->SetSpeaker(ToEngine(caption), false);
    action->SetPhrase(ToEngine(tail), false);
    m_writing = false;
    if (source != nullptr) action->SetLineOptions(source->IsAppend(), source->IsNewline());
    // The list insertion comes before the source text is shortened, so a failure here leaves the
    // paragraph whole.
    if (ListInsertAfterParagraph(index, action) < 0) {
        delete action;
        return;
    }

    BeginUndoBatch();
    // With "Hello there" and the caret at 5, the paragraph keeps "Hello" and the record holds "
    // there" as removed at position 5. With the caret at the end the text does not change, and the
    // batch holds only the new paragraph.
    if (source != nullptr && caret < int(paragraph.text.length())) {
        const wxString old = paragraph.text;
        paragraph.text = old.Left(size_t(caret));
        WritePhrase(paragraph, false);
        LayoutParagraph(paragraph);
        Record(wxDWUndoTextChanged::FromTexts(source, old, paragraph.text, m_caret, m_anchor, m_caret, m_anchor));
    }
    // Recorded after the text change, so undo first takes the new paragraph out and then restores
    // the tail. It must also precede the insert below, which may move the vector's elements and
    // leave the reference dangling.
    Record(new wxDWUndoNewParagraph(action, paragraph.actions.back()));
    EndUndoBatch();

    m_paragraphs.insert(m_paragraphs.begin() + index + 1, MakeDialogue(caption, tail, action));
    RowsChanged();
    SelectParagraph(index + 1);
    EnsureVisible(m_current);
    MarkModified();
}

// ---- Joining and deleting ----

void wxDialogueWriter::MergeParagraphs(int a, int b)
{
    // Appends the text of the later paragraph to the earlier one and removes the later one,
    // whatever the order of the arguments. Both must start with a dialogue action; otherwise
    // nothing happens. Paragraphs between the two stay where they are.
    const int count = GetParagraphCount();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b || m_list == nullptr) return;
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    for (int i : {lo, hi}) {
        const wxDWParagraph& paragraph = m_paragraphs[size_t(i)];
        if (paragraph.kind == wxDW_END || paragraph.actions.empty() || !IsDialogue(paragraph.actions.front())) return;
    }
    const wxString oldText = m_paragraphs[size_t(lo)].text;
    const wxString joined = oldText + m_paragraphs[size_t(hi)].text;
    const int joint = int(oldText.length());
    SelectParagraph(lo);
    tesAction* removed = m_paragraphs[size_t(hi)].actions.front();
    BeginUndoBatch();
    Record(wxDWUndoTextChanged::FromTexts(m_paragraphs[size_t(lo)].actions.front(), oldText, joined, 0, 0, joint, joint));
    // Made while the later paragraph is still in place, since ActionBefore looks it up by index.
    // From here on the record owns the removed dialogue, which is why the list only lets go of it
    // below.
    Record(new wxDWUndoDeleteParagraph(removed, ActionBefore(hi)));
    EndUndoBatch();
    wxDWParagraph& target = m_paragraphs[size_t(lo)];
    target.text = joined;
    WritePhrase(target, true);
    {
        Suppressed suppressed(*this);
        m_list->Remove(removed, false);
    }
    // The caret lands on the seam: "Hello" joined with " there" puts it at 5.
    m_caret = m_anchor = joint;
    LayoutParagraph(m_paragraphs[size_t(lo)]);
    m_paragraphs.erase(m_paragraphs.begin() + hi);
    RowsChanged();
    EnsureVisible(m_current);
    MarkModified();
}

// Takes a dialogue out of the list and the paragraphs without recording it. The action is not
// freed: it passes to the caller, and null means nothing was removed. The last paragraph is
// refused.
tesAction* wxDialogueWriter::RemoveDialogueParagraph(int index)
{
    if (m_list == nullptr || index < 0 || index >= GetParagraphCount() - 1) return nullptr;
    const wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.kind == wxDW_END || paragraph.actions.empty() || !IsDialogue(paragraph.actions.front()))
        return nullptr;
    tesAction* action = paragraph.actions.front();
    SelectParagraph(-1);
    {
        Suppressed suppressed(*this);
        m_list->Remove(action, false);
    }
    m_paragraphs.erase(m_paragraphs.begin() + index);
    RowsChanged();
    // The same index now names the paragraph that followed. It exists because the last one can't
    // be removed: taking 2 out of 4 leaves 0 to 2.
    SelectParagraph(index);
    EnsureVisible(m_current);
    MarkModified();
    return action;
}

void wxDialogueWriter::DeleteParagraph(int index)
{
    if (m_list == nullptr || index < 0 || index >= GetParagraphCount() - 1) return;
    const wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.kind == wxDW_END || paragraph.actions.empty() || !IsDialogue(paragraph.actions.front())) return;
    // Must be built before the removal, while the preceding action can still be found from the
    // index.
    auto* record = new wxDWUndoDeleteParagraph(paragraph.actions.front(), ActionBefore(index));
    if (RemoveDialogueParagraph(index) == nullptr) {
        // Deleted without Discard on purpose: the record counts itself as owner from the start,
        // and Discard would free a dialogue that is still in the list.
        delete record;
        return;
    }
    Record(record);
}

void wxDialogueWriter::DeleteSelectedParagraphs()
{
    const int count = GetParagraphCount();
    if (m_list == nullptr || m_rangeFirst < 0 || m_rangeLast < 0 || m_rangeFirst >= count || m_rangeLast >= count)
        return;
    CommitCaption();
    // Copied because the range is reset to -1 further down, while the first index is still needed
    // to select afterwards.
    const int first = m_rangeFirst;
    const int last = m_rangeLast;
    // Begins with the selection event without action.
    BeginBulk();
    BeginUndoBatch();
    // Runs from the back so that an erase does not shift the indices still to come. It also gives
    // undo the right order: for A, B, C with B and C deleted, C is recorded after B, then B after
    // A. Undo runs backwards, so B returns first and C finds it.
    for (int i = last; i >= first; --i) {
        const wxDWParagraph& paragraph = m_paragraphs[size_t(i)];
        if (paragraph.kind == wxDW_END || paragraph.actions.empty() || !IsDialogue(paragraph.actions.front()))
            continue;
        tesAction* action = paragraph.actions.front();
        Record(new wxDWUndoDeleteParagraph(action, ActionBefore(i)));
        {
            Suppressed suppressed(*this);
            m_list->Remove(action, false);
        }
        m_paragraphs.erase(m_paragraphs.begin() + i);
    }
    EndUndoBatch();
    m_selectionMode = 0;
    m_rangeFirst = m_rangeLast = -1;
    RowsChanged();
    SelectParagraph(first);
    MarkModified();
    EndBulk();
}

// ---- Text and caption written by undo records ----

void wxDialogueWriter::SetParagraphText(int index, const wxString& text)
{
    if (index < 0 || index >= GetParagraphCount() - 1) return;
    CommitCaption();
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.kind != wxDW_DIALOGUE) return;
    paragraph.text = text;
    WritePhrase(paragraph, false);
    LayoutParagraph(paragraph);
    RefreshHeights();
    SelectParagraph(index);
    ResetCaret(m_current);
}

void wxDialogueWriter::SetParagraphCaption(int index, const wxString& caption)
{
    if (index < 0 || index >= GetParagraphCount() - 1) return;
    CommitCaption();
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.kind != wxDW_DIALOGUE) return;
    paragraph.caption = caption;
    // An empty caption is hidden, so undoing the first caption of a paragraph also takes its
    // caption line away.
    paragraph.captionShown = !caption.empty();
    WriteSpeaker(paragraph, false);
    LayoutParagraph(paragraph);
    RefreshHeights();
    SelectParagraph(index);
    ResetCaret(m_current);
}

// Replaces the expected characters at a position, and only if they are really there; otherwise it
// returns false and leaves the text alone. An empty expected string makes it a plain insertion,
// which may also be at the very end.
bool wxDialogueWriter::EditParagraphText(int index, int position, const wxString& expected,
                                         const wxString& replacement)
{
    if (index < 0 || index >= GetParagraphCount() - 1) return false;
    CommitCaption();
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.kind != wxDW_DIALOGUE || position < 0 || size_t(position) > paragraph.text.length()) return false;
    if (paragraph.text.compare(size_t(position), expected.length(), expected) != 0) return false;
    paragraph.text.replace(size_t(position), expected.length(), replacement);
    WritePhrase(paragraph, false);
    LayoutParagraph(paragraph);
    RefreshHeights();
    SelectParagraph(index);
    ResetCaret(m_current);
    return true;
}

bool wxDialogueWriter::InsertParagraphAfter(tesAction* after, tesAction* action)
{
    tesActDialogue* dialogue = AsDialogue(action);
    if (dialogue == nullptr || m_list == nullptr || m_paragraphs.empty()) return false;
    int index = 0;
    if (after != nullptr) {
        // Compares with the last action of each paragraph, so the new dialogue never lands inside
        // a group. An action that ends no paragraph gives false, and the inserted one stays with
        // the caller.
        const int found =
            SearchNearCurrent([after](const wxDWParagraph& p) { return !p.actions.empty() && p.actions.back() == after; });
        if (found < 0 || found >= GetParagraphCount() - 1) return false;
        index = found + 1;
    }
    return InsertDialogueParagraph(index, FromEngine(dialogue->GetSpeaker()), FromEngine(dialogue->GetPhrase()),
                                   action) != nullptr;
}

// ---- Stage commands ----

bool wxDialogueWriter::ParseStageCommand(int index)
{
    // Returns true when the text was a stage command, even if no action could be made from it;
    // false lets SplitParagraph go on with an ordinary split.
    if (m_list == nullptr || index < 0 || index >= GetParagraphCount() - 1) return false;
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.kind != wxDW_DIALOGUE || paragraph.actions.size() != 1) return false;
    stage_command::Command command;
    if (!stage_command::Parse(ToEngine(paragraph.text), command)) return false;
    std::string problem;
    tesAction* action = stage_command::MakeAction(command, problem);
    // The paragraph keeps its text so that it can be corrected, and only the reason is logged.
    if (action == nullptr) {
        LogWarning(hcDebug::Get(), "%s", problem.c_str());
        return true;
    }
    CommitCaption();
    // Copied, since the replacement rebuilds the paragraph in place and its caption is lost.
    const wxString caption = paragraph.caption;
    BeginUndoBatch();
    ReplaceParagraphAction(index, action);
    // What follows the command is kept as a dialogue of its own after it.
    if (!command.rest.empty() && m_paragraphs[size_t(index)].actions.front() == action) {
        const wxString rest = FromEngine(command.rest);
        if (InsertDialogueParagraph(index + 1, caption, rest, nullptr) != nullptr)
            Record(new wxDWUndoNewParagraph(m_paragraphs[size_t(index + 1)].actions.front(), action));
    }
    EndUndoBatch();
    return true;
}

// Takes ownership of the new action on every path: it ends up in the list or is deleted.
void wxDialogueWriter::ReplaceParagraphAction(int index, tesAction* action)
{
    if (m_list == nullptr || action == nullptr || index < 0 || index >= GetParagraphCount() - 1 ||
        m_paragraphs[size_t(index)].actions.empty()) {
        delete action;
        return;
    }
    tesAction* old = SwapParagraphAction(index, action);
    if (old == nullptr) {
        delete action;
        return;
    }
    // The old dialogue stays with the record, which may put it back.
    Record(new wxDWUndoReplaceAction(old, action));
}

// Exchanges the single action of a paragraph and returns the old one, which then belongs to the
// caller. On null nothing was exchanged and the caller keeps the new action. Undo records pass the
// action they expect, so a paragraph that holds another one is left alone.
tesAction* wxDialogueWriter::SwapParagraphAction(int index, tesAction* action, tesAction* expected)
{
    if (m_list == nullptr || action == nullptr || index < 0 || index >= GetParagraphCount() - 1) return nullptr;
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.actions.size() != 1 || (expected != nullptr && paragraph.actions.front() != expected)) return nullptr;
    CommitCaption();
    NotifySelectionCleared();
    tesAction* old = paragraph.actions.front();
    {
        Suppressed suppressed(*this);
        // The new action goes in while the old one still marks the place in the list, and the old
        // one leaves only once that has worked.
        if (m_list->InsertAfter(action, old) < 0) return nullptr;
        m_list->Remove(old, false);
    }
    if (tesActDialogue* dialogue = AsDialogue(action)) {
        paragraph = MakeDialogue(FromEngine(dialogue->GetSpeaker()), FromEngine(dialogue->GetPhrase()), action);
    } else {
        paragraph = MakeGroup({action});
    }
    RowsChanged();
    SelectParagraph(index);
    MarkModified();
    return old;
}
