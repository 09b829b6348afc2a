#pragma once
// The "Author mode" view of an action list: a text editor in which every dialogue action is a paragraph under
// its speaker's caption, every run of other actions folds into one grey group paragraph, and one empty
// paragraph at the end starts a new dialogue. Edits reach the dialogue actions as they are made; new, split,
// joined and deleted paragraphs add and remove dialogue actions; the writer keeps an undo history of its own.
#include "editor/panes/writer/DialogueWriterUndo.h"
#include "story/actions/tesActionList.h"
#include "story/model/tesActionNotifier.h"

#include <wx/font.h>
#include <wx/timer.h>
#include <wx/vscroll.h>

#include <functional>
#include <string>
#include <vector>

class tesAction;
class tesActDialogue;
class wxDC;
namespace WriterClipboard { struct Paragraph; }

wxDECLARE_EVENT(wxEVT_DW_SELECTION_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_DW_CONTEXT_MENU, wxCommandEvent);

enum wxDWParagraphKind : int32_t
{
    wxDW_DIALOGUE = 0,
    wxDW_GROUP = 1,
    wxDW_END = 2,
};

// One wrapped line of a paragraph's text. The line's text includes the space, tab or line feed at which it was
// cut; extents[k] is the width of the line's characters 0..k.
struct wxDWLine
{
    int32_t first = 0;
    int32_t last = 0;
    wxString text;
    std::vector<int> extents;
    int32_t width = 0;
};

struct wxDWParagraph
{
    wxString caption;
    wxString text;
    bool captionShown = false;
    int32_t height = 0;
    int32_t kind = wxDW_DIALOGUE;
    std::vector<wxDWLine> lines;
    // The writer's layout serial the lines and height were made at (-1: not laid out yet). Paragraphs are laid
    // out when first shown or when something needs their lines: a large paste or page measures only what is seen.
    int32_t layoutSerial = -1;
    std::vector<tesAction*> actions;
    // The per-character extents of the text as last measured, with the text and the font they belong to: a
    // new width wraps again without measuring again.
    std::vector<int> extents;
    wxString measuredText;
    int measuredFont = -1;
};

class wxDialogueWriter : public wxVScrolledWindow,
                         public hcObserver<tesActionList>,
                         public hcObserver<tesActionNotifier>
{
public:
    static constexpr int kTimerId = 1;
    static constexpr int kBlinkMs = 500;

    wxDialogueWriter(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);
    ~wxDialogueWriter() override;

    // ---- The paragraph model ----
    void SetActionList(tesActionList* list);
    tesActionList* GetActionList() const { return m_list; }
    void Rebuild(bool keepCurrent);
    void RefreshFromActions();
    tesAction* GetCurrentAction() const;
    void SelectAction(tesAction* action, bool notify);
    // Unfolds or folds a group paragraph; the runs of actions that were separate paragraphs before the fold,
    // or are after the unfold, are returned (empty when nothing changed) for the undo record.
    std::vector<std::vector<tesAction*>> ExpandGroup(int index);
    std::vector<std::vector<tesAction*>> CollapseGroup(int index);
    // Joins the group paragraphs that hold exactly the given runs of actions, one after another, into one; or
    // splits the one group paragraph that holds all of them, in order, into one paragraph per run. False, with
    // nothing changed, when the paragraphs are not so.
    bool JoinGroups(const std::vector<std::vector<tesAction*>>& parts);
    bool SplitGroup(const std::vector<std::vector<tesAction*>>& parts);
    // The paragraph whose first action is the given one (a dialogue's own paragraph); -1 when there is none.
    int FindParagraphOf(const tesAction* action) const;
    // The last action of the paragraph before the given one; none for the first paragraph.
    tesAction* ActionBefore(int index) const;
    void NotifySelectionChanged();
    // The selection event without action: sent before the writer removes or replaces actions.
    void NotifySelectionCleared();

    // The paragraphs as they are: lines and heights only of those laid out so far (see GetLaidOutParagraph).
    const std::vector<wxDWParagraph>& GetParagraphs() const { return m_paragraphs; }
    // A paragraph with its lines and height for the present width and font (laid out now if it was not).
    const wxDWParagraph& GetLaidOutParagraph(int index) const;
    int GetParagraphCount() const { return int(m_paragraphs.size()); }
    int GetCurrentParagraph() const { return m_current; }
    int GetCaret() const { return m_caret; }
    int GetAnchor() const { return m_anchor; }
    int GetEditMode() const { return m_editMode; }
    int GetSelectionMode() const { return m_selectionMode; }
    int GetRangeFirst() const { return m_rangeFirst; }
    int GetRangeLast() const { return m_rangeLast; }
    const std::vector<wxString>& GetSpeakerNames() const { return m_speakerNames; }
    // Sets the caret and anchor in the field being edited (clamped to it) and shows the caret.
    void SetCaret(int caret, int anchor);
    // Selects the range of paragraphs first..last (clamped to the paragraphs before the End paragraph).
    void SelectRange(int first, int last);
    bool IsSuppressing() const { return m_suppress; }
    void SetSuppress(bool suppress) { m_suppress = suppress; }
    wxDWUndoHistory& GetUndoHistory() { return m_history; }
    // Records an edit: into the open batch, else as one step of the history. Batches nest; the outermost
    // end pushes them as one step (nothing when empty).
    void Record(wxDialogueWriterUndo* record);
    void BeginUndoBatch();
    void EndUndoBatch();
    // A bulk edit (an undo or redo step, a paste, a range delete): the list announces the whole change once, and
    // the row count, the scrolling and the selection event are brought up to date once, at the outermost end.
    // The start takes the editor's preview back (a selection event without action) before anything changes.
    void BeginBulk();
    void EndBulk();

    // ---- Layout and painting ----
    void SetWriterFont(const wxFont& font);
    wxFont GetWriterFont() const { return m_textFont; }
    void LayoutParagraph(wxDWParagraph& paragraph);
    void CommitParagraph(wxDWParagraph& paragraph, int index);
    void ResetCaret(int index, bool refreshBelow = false);
    void EnsureVisible(int index);
    bool PositionFromPoint(int x, int y, int& position) const;
    // The top of a paragraph in client coordinates (only meaningful for visible paragraphs).
    int ParagraphTop(int index) const;
    // Draws the visible paragraphs on a context of the client area's size (the paint handler's work).
    void DrawVisible(wxDC& dc);
    int GetCaptionLineHeight() const { return m_captionLineHeight; }
    int GetTextLineHeight() const { return m_textLineHeight; }
    int GetLabelWidth() const { return m_labelWidth; }

    // ---- Keyboard, mouse and text editing ----
    void MoveCaretBy(int delta, bool collapse);
    void MoveToLineStart(bool whole, bool collapse);
    void MoveToLineEnd(bool whole, bool collapse);
    void MoveLines(int delta, bool collapse);
    void MoveWord(bool forward, bool collapse);
    void SelectParagraph(int index, bool selectAll = false);
    void NextParagraph();
    void PreviousParagraph();
    void GetCaretLineAndColumn(int& line, int& column) const;
    wxDWParagraph* GetCurrentTextParagraph(bool excludeGroups);
    void TypeChar(wxChar ch);
    void InsertText(const wxString& text);
    void DeleteForward(bool ctrl);
    void DeleteBackward(bool ctrl);
    void SetEditMode(int mode);
    void CollectSpeakerNames();
    void Undo();
    void Redo();

    // ---- Paragraph operations and stage commands ----
    void AppendParagraph();
    void SplitParagraph();
    void MergeParagraphs(int a, int b);
    void DeleteParagraph(int index);
    void DeleteSelectedParagraphs();
    wxDWParagraph* InsertDialogueParagraph(int index, const wxString& caption, const wxString& text,
                                           tesAction* action);
    void SetParagraphText(int index, const wxString& text);
    // Replaces the span `expected` at a position of a Dialogue paragraph's text by `replacement` (undo and redo
    // of a text change); false, with nothing changed, when the text does not hold `expected` there.
    bool EditParagraphText(int index, int position, const wxString& expected, const wxString& replacement);
    // Puts a dialogue action (out of the list) back as a paragraph right after the paragraph that ends with
    // `after`, or first for none; its caption and text are the action's. False when there is no such place.
    bool InsertParagraphAfter(tesAction* after, tesAction* action);
    void SetParagraphCaption(int index, const wxString& caption);
    bool ParseStageCommand(int index);
    void ReplaceParagraphAction(int paragraph, tesAction* action);
    // Takes a Dialogue paragraph and its action out without recording; the caller owns the action.
    tesAction* RemoveDialogueParagraph(int index);
    // Puts an action in place of a paragraph's only action (undo and redo of a replacement; when `expected` is
    // given, only when the paragraph holds just that one); the caller owns the action taken out. A dialogue action
    // makes the paragraph a Dialogue paragraph again.
    tesAction* SwapParagraphAction(int index, tesAction* action, tesAction* expected = nullptr);

    // ---- Clipboard (DialogueWriterClipboard.cpp) ----
    bool HasSelection(bool paragraphsOnly) const;
    bool CanPaste() const;
    void Copy();
    void CopyUnformatted();
    void Cut();
    void Paste();
    void PasteAsParagraphs();
    void InsertParagraphsFromText(const wxString& text);

    // Conversions between the writer's text and the engine's UTF-8 strings.
    static wxString FromEngine(const std::string& text) { return wxString::FromUTF8(text); }
    static std::string ToEngine(const wxString& text) { return text.utf8_string(); }
    static bool IsDialogue(const tesAction* action);
    static tesActDialogue* AsDialogue(tesAction* action);
    // The group caption of a run of actions: "[A]", "[A, B]" or "[A, B, ...]".
    static wxString GroupCaption(const std::vector<tesAction*>& actions);

    // Observer hooks.
    void OnActionsReordered() override;
    void OnActionAdded(tesAction* action) override;
    void OnActionRemoved(tesAction* action) override;
    void OnActionListDestroyed() override;
    void OnActionChanged(tesAction* action) override;

    // The scrolled window's height of a paragraph.
    wxCoord OnGetRowHeight(size_t row) const override;
    // The page's height for the scroll bar: paragraphs not laid out yet count with a height guessed from the
    // length of their text, so that sizing the scroll bar lays nothing out.
    wxCoord EstimateTotalHeight() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    bool HandleRangeChar(wxKeyEvent& event);
    // One paragraph down (1) or up (-1), over groups, keeping the caret's column.
    void StepToParagraph(int forward);

    void MeasureMetrics();
    // Lays a paragraph out when its lines are missing or were made for another width or font.
    const wxDWParagraph& EnsureLaidOut(const wxDWParagraph& paragraph) const;
    // The width or font changed: every paragraph is laid out again when next needed.
    void InvalidateLayouts();
    void DrawParagraphFrame(wxDC& dc, const wxRect& rect, int index);
    void DrawParagraphContent(wxDC& dc, const wxRect& rect, int index);
    void DrawSelection(wxDC& dc, const wxPoint& origin, int index, bool caption, int a, int b);
    void DrawCaret(wxDC& dc, const wxPoint& origin, int index, bool caption, int position);
    bool HasCaptionLine(int index) const;
    int HitTest(int y) const;
    // The heights changed: the scrolled window's cached sizes are dropped and everything is redrawn.
    void RefreshHeights();

    wxString& Field(wxDWParagraph& paragraph) { return m_editMode == 1 ? paragraph.caption : paragraph.text; }
    void WritePhrase(wxDWParagraph& paragraph, bool reapply);
    void WriteSpeaker(wxDWParagraph& paragraph, bool reapply);
    // Ends caption editing through the one commit (normalise, write the speaker, record), whatever leaves it.
    void CommitCaption();
    void ResetSelectionState();
    void MarkModified();
    void ClearParagraphs();
    // The paragraphs were added or removed: the row count and heights now, or at the end of a bulk edit.
    void RowsChanged();
    // The first paragraph found that matches, searching outwards from the current one; -1 for none.
    int SearchNearCurrent(const std::function<bool(const wxDWParagraph&)>& match) const;
    wxDWParagraph MakeGroup(std::vector<tesAction*> actions);
    wxDWParagraph MakeDialogue(const wxString& caption, const wxString& text, tesAction* action);
    int ListInsertAfterParagraph(int paragraphBefore, tesAction* action);
    // The caption of a speaker id shown beside it while the caption is edited: the member's display name.
    wxString SpeakerHint(const wxString& caption) const;
    // Pasted paragraphs after the current one (a selected range deleted first), as one undo step.
    void InsertParagraphs(const std::vector<WriterClipboard::Paragraph>& paragraphs);
    void ReplaceRangeWith(const std::vector<WriterClipboard::Paragraph>& paragraphs);

    wxTimer m_blinkTimer;
    int m_current = 0;
    bool m_dragging = false;
    tesActionList* m_list = nullptr;
    bool m_observing = false;
    std::vector<wxDWParagraph> m_paragraphs;
    wxFont m_captionItalicFont;
    wxFont m_captionFont;
    wxFont m_textFont;
    int m_captionLineHeight = 0;
    int m_textLineHeight = 0;
    int m_labelWidth = 0;
    int m_averageCharWidth = 1;
    bool m_caretVisible = false;
    int m_caret = 0;
    int m_anchor = 0;
    int m_savedCaret = 0;
    int m_savedAnchor = 0;
    bool m_suppress = false;
    // Set while the writer writes a phrase or speaker, so its own change announcements are not read back.
    bool m_writing = false;
    wxString m_captionBefore;
    int m_selectionMode = 0;
    int m_rangePivot = -1;
    int m_rangeFirst = -1;
    int m_rangeLast = -1;
    int m_editMode = 0;
    std::vector<wxString> m_speakerNames;
    wxDWUndoHistory m_history;
    wxDWUndoBatch* m_batch = nullptr;
    int m_batchDepth = 0;
    int m_bulkDepth = 0;
    tesActionList* m_bulkList = nullptr;
    bool m_bulkRows = false;
    bool m_bulkVisible = false;
    bool m_bulkNotify = false;
    int m_wheelRotation = 0;
    // Counts font changes, so that extents measured in an earlier font are not reused.
    int m_fontSerial = 0;
    // Counts width and font changes, so that lines wrapped for an earlier one are made again when needed.
    int m_layoutSerial = 0;
    int m_layoutWidth = -1;
};
