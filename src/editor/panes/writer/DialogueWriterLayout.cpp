// The writer's window: measuring and wrapping paragraphs, scrolling, painting, the caret's blink and the
// mapping from a point to a character.
#include "editor/app/IconRegistry.h"
#include "editor/panes/TextExtents.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesStoryManager.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include <algorithm>

namespace {

// Space left and right of the text in pixels. LayoutParagraph takes it off twice for the wrap
// width, so a window 400 wide wraps at 388.
constexpr int kMargin = 6;
// Drawing adds this gap above the text and PositionFromPoint takes it off again, so clicks match
// the drawn lines.
constexpr int kTextGap = 2;
// Added to a paragraph's line heights both in LayoutParagraph and in EstimateTotalHeight, which
// must agree for the estimate to fit.
constexpr int kBlockExtra = 6;
constexpr int kGroupExtra = 3;
constexpr int kIconInset = 22;
constexpr int kRadius = 5;
// The registry number of the icon for a group row that holds several actions; the next one is for
// a single-action group followed by another group.
constexpr int kFoldedIcon = 105;
constexpr int kMemberIcon = 106;
// Narrower wrap widths (a window not laid out yet) would put every character on a line of its own.
constexpr int kMinWrapWidth = 40;

// Texts shorter than this are measured whole after an edit; longer ones only around the change.
constexpr size_t kRemeasureAbove = 256;

// These are the characters LayoutParagraph can wrap at. RemeasureChange also widens a change to
// them, so a word is measured as a whole and not in pieces.
bool IsWordGap(wxUniChar ch) { return ch == ' ' || ch == '\t' || ch == '\n'; }

// The extents of `text` from those of `before` (the text as last measured) by measuring only the words around
// what changed: the characters before the first changed word keep their extents, those after the last one keep
// their widths, shifted by what the changed words now take. False when most of the text changed (then it is
// measured whole).
bool RemeasureChange(const wxDC& dc, const wxString& before, const wxString& text, std::vector<int>& extents)
{
    const size_t oldLength = before.length();
    const size_t newLength = text.length();
    // The old extents must hold one entry for each character of the old text, because they are
    // indexed by its positions below.
    if (oldLength < kRemeasureAbove || newLength < kRemeasureAbove || extents.size() != oldLength) return false;
    // The strings are walked with iterators, since indexing a wxString can be slow for each access
    // in builds that store it as UTF-8.
    size_t prefix = 0;
    {
        auto a = before.begin();
        auto b = text.begin();
        while (prefix < oldLength && prefix < newLength && *a == *b) {
            ++prefix;
            ++a;
            ++b;
        }
    }
    size_t suffix = 0;
    {
        auto a = before.end();
        auto b = text.end();
        // The suffix may only use what the prefix left over, or repeated characters would be
        // counted twice. When "aaa" becomes "aaaa", the prefix is 3, nothing of the old text
        // remains and the suffix is 0.
        while (suffix < oldLength - prefix && suffix < newLength - prefix) {
            --a;
            --b;
            if (*a != *b) break;
            ++suffix;
        }
    }
    // The changed span, widened to whole words: from just after the gap before it to just after the gap after it.
    size_t from = prefix;
    while (from > 0 && !IsWordGap(text[from - 1])) --from;
    // The end is exclusive and counts in the new text. It moves right to the next gap and then
    // past it, so the gap is measured together with its word.
    size_t to = newLength - suffix;
    while (to < newLength && !IsWordGap(text[to])) ++to;
    if (to < newLength) ++to;
    if (to - from > newLength / 2) return false;
    std::vector<int> measured;
    if (to > from) GetCharacterExtents(dc, text.Mid(from, to - from), measured);
    // One extent for each measured character is needed to fill the changed span; otherwise the
    // caller measures the whole text.
    if (measured.size() != to - from) return false;

    // The difference is signed, as a deletion makes the text shorter.
    const long shift = long(newLength) - long(oldLength);
    // Extents are running sums: each entry is the right edge of its character, counted from the
    // start of the text. The newly measured words start from 0 and need the edge before them
    // added.
    const int base = from > 0 ? extents[from - 1] : 0;
    std::vector<int> out;
    out.reserve(newLength);
    out.assign(extents.begin(), extents.begin() + long(from));
    for (int width : measured) out.push_back(base + width);
    // The unchanged rest: its old widths after the new end of the changed words.
    const int end = out.empty() ? 0 : out.back();
    // This is the same place in the old text: when one character was added, position 120 in the
    // new text is 119 in the old.
    const size_t oldTo = size_t(long(to) - shift);
    // The rest moves by the difference between the new and the old end of the changed words. If
    // they ended at 490 and now end at 500, each later edge moves 10 pixels to the right.
    const int oldEnd = oldTo > 0 ? extents[oldTo - 1] : 0;
    for (size_t k = oldTo; k < oldLength; ++k) out.push_back(end + extents[k] - oldEnd);
    if (out.size() != newLength) return false;
    // The swap comes last, so a return of false leaves the caller's extents as they were.
    extents.swap(out);
    return true;
}

const wxColour kSelectionGrey(192, 192, 192);
const wxColour kGroupGrey(224, 224, 224);
const wxColour kEndGrey(160, 160, 160);
const wxColour kCaptionGrey(128, 128, 128);

} // namespace

// wxWANTS_CHARS brings Tab and Enter to OnChar, where they switch to the caption and break lines.
// The row count starts at 0 because there are no paragraphs yet.
wxDialogueWriter::wxDialogueWriter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxVScrolledWindow(parent, id, pos, size, wxVSCROLL | wxBORDER_STATIC | wxWANTS_CHARS, "panel"),
      m_blinkTimer(this, kTimerId), m_history(this)
{
    SetBackgroundColour(*wxWHITE);
    // wxAutoBufferedPaintDC in OnPaint requires this style. It also stops the system from erasing
    // the background first, so DrawVisible has to fill the whole window.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    m_textFont = wxFont(wxFontInfo(14).Family(wxFONTFAMILY_DEFAULT));
    m_captionFont = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT));
    m_captionItalicFont = m_captionFont.Italic();
    // The fonts must be set by now, as the line heights measured here go into each row height.
    MeasureMetrics();
    SetRowCount(0);

    Bind(wxEVT_PAINT, &wxDialogueWriter::OnPaint, this);
    Bind(wxEVT_SIZE, &wxDialogueWriter::OnSize, this);
    Bind(wxEVT_TIMER, &wxDialogueWriter::OnTimer, this, kTimerId);
    Bind(wxEVT_SET_FOCUS, &wxDialogueWriter::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &wxDialogueWriter::OnKillFocus, this);
    Bind(wxEVT_CHAR, &wxDialogueWriter::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &wxDialogueWriter::OnKeyDown, this);
    Bind(wxEVT_LEFT_DOWN, &wxDialogueWriter::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &wxDialogueWriter::OnLeftUp, this);
    Bind(wxEVT_MOTION, &wxDialogueWriter::OnMotion, this);
    Bind(wxEVT_LEFT_DCLICK, &wxDialogueWriter::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_DOWN, &wxDialogueWriter::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &wxDialogueWriter::OnMouseWheel, this);
    // The notifier keeps a pointer to this window, so the destructor has to remove it again.
    tesActionNotifier::Get()->AddObserver(this);
}

wxDialogueWriter::~wxDialogueWriter()
{
    m_blinkTimer.Stop();
    if (tesActionNotifier::Exists()) tesActionNotifier::Get()->RemoveObserver(this);
    // m_observing tells whether the writer is registered with the list at that moment, so it is
    // removed only if it was added.
    if (m_list != nullptr && m_observing) m_list->RemoveObserver(this);
    m_observing = false;
    m_list = nullptr;
    // Records may own actions taken out of the list: they go with the history.
    m_history.Clear();
}

// ---- Fonts and metrics ----

void wxDialogueWriter::MeasureMetrics()
{
    wxClientDC dc(this);
    int width = 0;
    int height = 0;
    dc.SetFont(m_captionFont);
    // The sample holds a tall accented capital and letters with descenders, so the line height has
    // room for both.
    dc.GetTextExtent(wxString::FromUTF8("ÅAgjy"), &width, &height);
    m_captionLineHeight = height;
    dc.GetTextExtent("Name: ", &width, &height);
    // The edited caption starts behind this label, so drawing and PositionFromPoint both shift by
    // its width.
    m_labelWidth = width;
    dc.SetFont(m_textFont);
    dc.GetTextExtent(wxString::FromUTF8("ÅAgjy"), &width, &height);
    m_textLineHeight = height;
    // Serves EstimateTotalHeight alone. Real wrapping uses the measured extents.
    m_averageCharWidth = std::max(1, dc.GetCharWidth());
}

void wxDialogueWriter::SetWriterFont(const wxFont& font)
{
    if (!font.IsOk()) return;
    m_textFont = font;
    if (m_textFont.GetPointSize() <= 8) m_textFont.SetPointSize(8);
    m_captionFont = font;
    // The caption gets three quarters of the text size, cut to a whole number and at least 8: 14
    // gives 10, and 10 gives 8.
    const int captionSize = int(float(font.GetPointSize()) * 0.75f);
    m_captionFont.SetPointSize(captionSize <= 8 ? 8 : captionSize);
    m_captionItalicFont = m_captionFont.Italic();
    // The two serials go stale separately. A new font makes the character extents invalid, while a
    // new window width only calls for wrapping again with the extents already measured.
    ++m_fontSerial;
    MeasureMetrics();
    InvalidateLayouts();
    RefreshHeights();
}

// ---- Wrapping ----

void wxDialogueWriter::InvalidateLayouts()
{
    // Nothing is wrapped here. Each paragraph remembers the serial it was wrapped with, and
    // EnsureLaidOut wraps it again once that differs.
    ++m_layoutSerial;
}

// Lines and extents are a cache derived from the text, so const methods such as OnGetRowHeight may
// fill them in. The casts are there for that alone.
const wxDWParagraph& wxDialogueWriter::EnsureLaidOut(const wxDWParagraph& paragraph) const
{
    if (paragraph.layoutSerial != m_layoutSerial)
        const_cast<wxDialogueWriter*>(this)->LayoutParagraph(const_cast<wxDWParagraph&>(paragraph));
    return paragraph;
}

const wxDWParagraph& wxDialogueWriter::GetLaidOutParagraph(int index) const
{
    // at() throws for an index out of range, and -1 becomes a huge size_t and throws too, so
    // callers check m_current first.
    return EnsureLaidOut(m_paragraphs.at(size_t(index)));
}

void wxDialogueWriter::LayoutParagraph(wxDWParagraph& paragraph)
{
    paragraph.lines.clear();
    const wxString& text = paragraph.text;
    const int count = int(text.length());
    if (count > 0) {
        const int maxWidth = std::max(kMinWrapWidth, GetClientSize().x - 2 * kMargin);
        // Only a text not measured before (or measured in another font) needs a context to measure with.
        if (paragraph.measuredFont != m_fontSerial || paragraph.measuredText != text) {
            wxClientDC dc(this);
            dc.SetFont(m_textFont);
            // After an edit in a long text only the words around the change are measured again.
            if (paragraph.measuredFont != m_fontSerial ||
                !RemeasureChange(dc, paragraph.measuredText, text, paragraph.extents))
                GetCharacterExtents(dc, text, paragraph.extents);
            paragraph.measuredText = text;
            paragraph.measuredFont = m_fontSerial;
        }
        const std::vector<int>& extents = paragraph.extents;
        auto extentBefore = [&](int s) { return s > 0 ? extents[size_t(s - 1)] : 0; };
        int start = 0;
        int breakAt = 0;
        bool seen = false;
        int i = 0;
        while (i < count) {
            const wxUniChar ch = text[size_t(i)];
            const bool isBreak = ch == ' ' || ch == '\t' || ch == '\n';
            if (isBreak || i == count - 1) {
                breakAt = i;
                seen = true;
            }
            const int run = extents[size_t(i)] - extentBefore(start);
            if (run < maxWidth && ch != '\n' && i != count - 1) {
                ++i;
                continue;
            }
            // No break was seen, so a single word fills the line. It is cut at the character that
            // reached the width.
            if (!seen) breakAt = i;
            wxDWLine line;
            line.first = start;
            line.last = breakAt;
            line.text = text.Mid(size_t(start), size_t(breakAt - start + 1));
            // The line's extents are the paragraph's, measured once, taken from the line's start.
            const int base = extentBefore(start);
            line.extents.reserve(size_t(breakAt - start + 1));
            for (int k = start; k <= breakAt; ++k) line.extents.push_back(extents[size_t(k)] - base);
            line.width = run;
            paragraph.lines.push_back(std::move(line));
            // The next line starts right after the break, so the lines cover the text without
            // holes. Caret moves and hit testing depend on that.
            start = breakAt + 1;
            i = start;
            seen = false;
        }
        // A text ending in a line break gets one more line for the caret to stand on. It repeats
        // the index of that last character and has no extents, which DrawSelection and DrawCaret
        // test for.
        if (text[size_t(count - 1)] == '\n') {
            wxDWLine empty;
            empty.first = empty.last = count - 1;
            empty.text = " ";
            empty.width = extents[size_t(count - 1)];
            paragraph.lines.push_back(std::move(empty));
        }
    }
    paragraph.height = std::max(m_textLineHeight, m_textLineHeight * int(paragraph.lines.size())) + kBlockExtra;
    paragraph.layoutSerial = m_layoutSerial;
}

// To be called after each edit of a paragraph. It wraps the text again, writes the phrase unless a
// caption is being edited, and redraws. A caption is written later, by CommitCaption.
void wxDialogueWriter::CommitParagraph(wxDWParagraph& paragraph, int index)
{
    // The old height is kept because LayoutParagraph overwrites it. Summing all rows again is
    // needed only when the height changed; otherwise redrawing this row is enough.
    const int height = paragraph.height;
    LayoutParagraph(paragraph);
    if (m_editMode == 0) WritePhrase(paragraph, true);
    if (paragraph.height != height) {
        RefreshHeights();
        ResetCaret(index, true);
    } else {
        ResetCaret(index, false);
    }
}

// ---- Scrolled lines ----

wxCoord wxDialogueWriter::OnGetRowHeight(size_t row) const
{
    if (row >= m_paragraphs.size()) return 1;
    const wxDWParagraph& paragraph = m_paragraphs[row];
    // A group shows one caption line and no text, so it is answered without wrapping.
    if (paragraph.kind == wxDW_GROUP) return m_captionLineHeight + kGroupExtra;
    EnsureLaidOut(paragraph);
    switch (paragraph.kind) {
    case wxDW_END: return paragraph.height;
    default: return paragraph.height + (HasCaptionLine(int(row)) ? m_captionLineHeight : 0);
    }
}

wxCoord wxDialogueWriter::EstimateTotalHeight() const
{
    const int wrapWidth = std::max(kMinWrapWidth, GetClientSize().x - 2 * kMargin);
    wxCoord total = 0;
    for (size_t row = 0; row < m_paragraphs.size(); ++row) {
        const wxDWParagraph& paragraph = m_paragraphs[row];
        // Wrapping a long list just to know its total height would be slow, so a dialogue not
        // wrapped yet is guessed from its length. 200 characters of 7 pixels at a width of 388
        // count as 1 + 1400 / 388, which is 4 lines.
        if (paragraph.layoutSerial == m_layoutSerial || paragraph.kind != wxDW_DIALOGUE) {
            total += OnGetRowHeight(row);
            continue;
        }
        const int lines = 1 + int(paragraph.text.length()) * m_averageCharWidth / wrapWidth;
        total += lines * m_textLineHeight + kBlockExtra + (HasCaptionLine(int(row)) ? m_captionLineHeight : 0);
    }
    return total;
}

bool wxDialogueWriter::HasCaptionLine(int index) const
{
    if (index < 0 || index >= GetParagraphCount()) return false;
    // The current paragraph also gets the line while its caption is edited, even if the caption is
    // empty and not shown otherwise. Entering and leaving caption editing can therefore change the
    // row's height.
    return m_paragraphs[size_t(index)].captionShown || (index == m_current && m_editMode == 1);
}

void wxDialogueWriter::RefreshHeights()
{
    // The scrolled window keeps the sizes it summed: they are dropped and summed again.
    RefreshAll();
}

int wxDialogueWriter::HitTest(int y) const
{
    const int row = VirtualHitTest(y);
    return row == wxNOT_FOUND ? -1 : row;
}

// The top is relative to the first visible row, which is drawn at 0, so rows above it get negative
// values. With row 4 first and rows 2 and 3 being 30 and 40 high, row 2 is at -70.
int wxDialogueWriter::ParagraphTop(int index) const
{
    int top = 0;
    const int first = int(GetVisibleRowsBegin());
    for (int i = first; i < index; ++i) top += OnGetRowHeight(size_t(i));
    for (int i = index; i < first; ++i) top -= OnGetRowHeight(size_t(i));
    return top;
}

void wxDialogueWriter::EnsureVisible(int index)
{
    // During a bulk edit the rows may still change, so the request is just noted and no scrolling
    // happens.
    if (m_bulkDepth > 0) {
        m_bulkVisible = true;
        return;
    }
    if (index < 0 || index >= GetParagraphCount()) return;
    const int first = int(GetVisibleRowsBegin());
    const int end = int(GetVisibleRowsEnd());
    // The last visible row may be cut off at the bottom, so it does not count as visible here. The
    // next test lets it pass if it is the list's last row and fits completely.
    if (index >= first && index < end - 1) return;
    if (index == end - 1 && end == GetParagraphCount() && ParagraphTop(index) + OnGetRowHeight(size_t(index)) <=
                                                             GetClientSize().y)
        return;
    // Goes up from the target as long as the rows fit, so the target ends up at the bottom of the
    // window. With 100 pixels and rows of 30, row 9 makes row 7 the top one. A row taller than the
    // window becomes the top itself.
    int top = index;
    int sum = OnGetRowHeight(size_t(index));
    const int available = GetClientSize().y;
    while (top > 0 && sum + OnGetRowHeight(size_t(top - 1)) <= available) {
        --top;
        sum += OnGetRowHeight(size_t(top));
    }
    ScrollToRow(size_t(top));
}

void wxDialogueWriter::OnSize(wxSizeEvent& event)
{
    // A new width wraps every paragraph again, each when it is next shown or needed.
    const int width = GetClientSize().x;
    // Wrapping depends on the width alone, so a change of height keeps the lines.
    if (width != m_layoutWidth) {
        m_layoutWidth = width;
        InvalidateLayouts();
    }
    RefreshHeights();
    event.Skip();
}

// ---- Painting ----

void wxDialogueWriter::OnPaint(wxPaintEvent& event)
{
    (void)event;
    wxAutoBufferedPaintDC dc(this);
    DrawVisible(dc);
}

void wxDialogueWriter::DrawVisible(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(wxPen(GetBackgroundColour(), 1));
    dc.DrawRectangle(0, 0, client.x, client.y);
    // Scrolling goes by whole rows, so the first visible one starts exactly at the top.
    int y = 0;
    const size_t first = GetVisibleRowsBegin();
    const size_t last = GetVisibleRowsEnd();
    for (size_t i = first; i <= last && i < m_paragraphs.size(); ++i) {
        const wxRect rect(0, y, client.x, OnGetRowHeight(i));
        // The frame fills its background, so it has to be drawn before the text and the caret.
        DrawParagraphFrame(dc, rect, int(i));
        DrawParagraphContent(dc, rect, int(i));
        y += rect.height;
        if (y > client.y) break;
    }
}

void wxDialogueWriter::DrawParagraphFrame(wxDC& dc, const wxRect& rect, int index)
{
    const wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    const bool inRange = m_rangeFirst >= 0 && index >= m_rangeFirst && index <= m_rangeLast;
    const bool current = index == m_current || inRange;
    const bool captionLine = HasCaptionLine(index);
    const bool editingCaption = m_editMode == 1 && index == m_current;
    wxRect body = rect;
    // The body leaves out the caption line, so the frame goes around the text and not around the
    // speaker.
    if (captionLine) {
        body.y += m_captionLineHeight;
        body.height -= m_captionLineHeight;
    }
    if (paragraph.kind == wxDW_DIALOGUE && inRange) {
        dc.SetBrush(wxBrush(kSelectionGrey));
        dc.SetPen(wxPen(kSelectionGrey));
        dc.DrawRectangle(rect);
    }
    dc.SetFont(editingCaption ? m_captionFont : m_captionItalicFont);
    if (captionLine && paragraph.kind == wxDW_DIALOGUE) {
        const int x = rect.x + kMargin;
        if (editingCaption) {
            // The selection is painted before the label and the caption, or it would cover them.
            if (m_caret != m_anchor)
                DrawSelection(dc, wxPoint(x + m_labelWidth, rect.y), index, true, std::min(m_caret, m_anchor),
                              std::max(m_caret, m_anchor));
            dc.SetTextForeground(kCaptionGrey);
            dc.DrawText("Name: ", x, rect.y);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(paragraph.caption, x + m_labelWidth, rect.y);
            const wxString hint = SpeakerHint(paragraph.caption);
            if (!hint.empty()) {
                dc.SetTextForeground(kCaptionGrey);
                dc.DrawText("  (" + hint + ")", x + m_labelWidth + dc.GetTextExtent(paragraph.caption).x, rect.y);
            }
        } else {
            dc.SetTextForeground(current ? *wxBLACK : kCaptionGrey);
            dc.DrawText(paragraph.caption, x, rect.y);
        }
    }
    if (paragraph.kind == wxDW_GROUP) {
        dc.SetBrush(wxBrush(kGroupGrey));
        dc.SetPen(wxPen(kGroupGrey));
        dc.DrawRoundedRectangle(body, kRadius);
    }
    if (paragraph.kind == wxDW_END) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(kEndGrey, 1, wxPENSTYLE_DOT));
        dc.DrawRoundedRectangle(rect, kRadius);
        return;
    }
    // The separating line is drawn only between two neighbouring dialogues. The index limit keeps
    // index + 1 valid and leaves out the paragraph before End.
    if (paragraph.kind == wxDW_DIALOGUE && index < GetParagraphCount() - 2 &&
        m_paragraphs[size_t(index + 1)].kind == wxDW_DIALOGUE) {
        dc.SetPen(wxPen(kGroupGrey));
        dc.DrawLine(kMargin, body.GetBottom(), GetClientSize().x - 2 * kMargin, body.GetBottom());
    }
    // The outline marks the paragraph with the caret. A range of paragraphs shows grey fills
    // instead.
    if (index == m_current && m_rangeFirst < 0) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRoundedRectangle(body, kRadius);
    }
}

void wxDialogueWriter::DrawParagraphContent(wxDC& dc, const wxRect& rect, int index)
{
    const wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    // PositionFromPoint undoes these same offsets, so a change here has to be made there too.
    const wxPoint origin(rect.x + kMargin, rect.y + (HasCaptionLine(index) ? m_captionLineHeight : 0) + kTextGap);
    if (paragraph.kind == wxDW_GROUP) {
        dc.SetFont(m_captionFont);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(paragraph.caption, rect.x + kMargin, rect.y);
        int icon = -1;
        if (paragraph.actions.size() > 1)
            icon = kFoldedIcon;
        else if (index + 1 < GetParagraphCount() && m_paragraphs[size_t(index + 1)].kind == wxDW_GROUP)
            icon = kMemberIcon;
        if (icon >= 0)
            if (const wxIcon* picture = IconRegistry::Get()->GetIcon(icon))
                dc.DrawIcon(*picture, rect.x + rect.width - kIconInset, rect.y + rect.height / 2 - 8);
        return;
    }
    if (paragraph.kind == wxDW_END) {
        // The End paragraph can be current and then shows a caret at its start.
        if (index == m_current) DrawCaret(dc, origin, index, false, 0);
        return;
    }
    const bool current = index == m_current;
    if (current && m_caret != m_anchor && m_editMode == 0)
        DrawSelection(dc, origin, index, false, std::min(m_caret, m_anchor), std::max(m_caret, m_anchor));
    dc.SetFont(m_textFont);
    dc.SetTextForeground(*wxBLACK);
    for (size_t l = 0; l < paragraph.lines.size(); ++l) {
        const wxDWLine& line = paragraph.lines[l];
        dc.DrawText(line.text, origin.x, origin.y + int(l) * m_textLineHeight);
    }
    if (current) {
        if (m_editMode == 1)
            DrawCaret(dc, wxPoint(rect.x + kMargin + m_labelWidth, rect.y), index, true, m_caret);
        else
            DrawCaret(dc, origin, index, false, m_caret);
    }
}

void wxDialogueWriter::DrawSelection(wxDC& dc, const wxPoint& origin, int index, bool caption, int a, int b)
{
    // A paragraph range takes the place of the text selection, so caret and anchor are not shown
    // while there is one.
    if (m_selectionMode == 1 || m_rangeFirst >= 0) return;
    const wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    dc.SetBrush(wxBrush(kSelectionGrey));
    dc.SetPen(wxPen(kSelectionGrey));
    if (caption) {
        std::vector<int> extents;
        dc.SetFont(m_captionFont);
        GetCharacterExtents(dc, paragraph.caption, extents);
        const int last = std::min(b - 1, int(paragraph.caption.length()) - 1);
        if (last < 0) return;
        const int from = a > 0 ? extents[size_t(std::min(a, last + 1) - 1)] : 0;
        dc.DrawRectangle(origin.x + from, origin.y, extents[size_t(last)] - from, m_captionLineHeight);
        return;
    }
    for (size_t l = 0; l < paragraph.lines.size(); ++l) {
        const wxDWLine& line = paragraph.lines[l];
        // The selection runs from a up to but not including b. Lines wholly outside it are passed
        // over, as is the extra line after a final line break, which has no extents to index.
        if (line.first >= b || line.last < a || line.extents.empty()) continue;
        const int lastColumn = std::min(line.last - line.first, b - line.first - 1);
        if (lastColumn < 0) continue;
        const int startColumn = a - line.first;
        const int from = startColumn > 0 ? line.extents[size_t(startColumn - 1)] : 0;
        dc.DrawRectangle(origin.x + from, origin.y + int(l) * m_textLineHeight,
                         line.extents[size_t(lastColumn)] - from, m_textLineHeight);
    }
}

void wxDialogueWriter::DrawCaret(wxDC& dc, const wxPoint& origin, int index, bool caption, int position)
{
    if (m_rangeFirst >= 0 || !m_caretVisible) return;
    dc.SetPen(*wxBLACK_PEN);
    const wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (caption) {
        dc.SetFont(m_captionFont);
        const int x = origin.x + (position > 0 ? dc.GetTextExtent(paragraph.caption.Left(size_t(position))).x : 0);
        dc.DrawLine(x, origin.y - 1, x, origin.y + m_captionLineHeight + 1);
        return;
    }
    int x = origin.x;
    int lineIndex = 0;
    const int length = int(paragraph.text.length());
    if (position > 0 && !paragraph.lines.empty()) {
        // The end of the text lies behind all lines' characters, so it is placed on the last line.
        // After a final line break that line has no extents and the caret stands at the left
        // margin.
        if (position >= length) {
            lineIndex = int(paragraph.lines.size()) - 1;
            const wxDWLine& line = paragraph.lines.back();
            x += line.extents.empty() ? 0 : line.extents.back();
        } else {
            for (size_t l = 0; l < paragraph.lines.size(); ++l) {
                const wxDWLine& line = paragraph.lines[l];
                const bool nextStartsBefore = l + 1 < paragraph.lines.size() && paragraph.lines[l + 1].first < position;
                if (line.last < position || nextStartsBefore) continue;
                lineIndex = int(l);
                const int column = position - line.first;
                x += column > 0 && !line.extents.empty() ? line.extents[size_t(std::min(column, int(line.extents.size())) - 1)]
                                                         : 0;
                break;
            }
        }
    }
    const int y = origin.y + lineIndex * m_textLineHeight;
    dc.DrawLine(x, y - 1, x, y + m_textLineHeight + 1);
}

// ---- Hit testing ----

bool wxDialogueWriter::PositionFromPoint(int x, int y, int& position) const
{
    // The point is always read against the current paragraph, even if it lies over another row.
    // Callers switch paragraphs beforehand.
    if (m_current < 0 || m_current >= GetParagraphCount() || HitTest(y) < 0) return false;
    const wxDWParagraph& paragraph = EnsureLaidOut(m_paragraphs[size_t(m_current)]);
    const int top = ParagraphTop(m_current);
    const int d = HasCaptionLine(m_current) ? m_captionLineHeight : 0;
    const int f = m_editMode == 1 ? m_labelWidth : 0;
    const int target = x - f - kMargin;
    if (m_editMode == 1) {
        wxClientDC dc(const_cast<wxDialogueWriter*>(this));
        dc.SetFont(m_captionFont);
        std::vector<int> extents;
        GetCharacterExtents(dc, paragraph.caption, extents);
        position = int(paragraph.caption.length());
        // The caret goes before the first character whose right edge reaches the point: with edges
        // 10, 20 and 30, a click at 14 gives position 1. A click behind them all gives the
        // caption's end.
        for (size_t k = 0; k < extents.size(); ++k)
            if (extents[k] >= target) {
                position = int(k);
                break;
            }
        return true;
    }
    const int length = int(paragraph.text.length());
    int line = (y - d - top - kTextGap) / std::max(1, m_textLineHeight);
    // A point on the caption line or above the paragraph gives a negative value here and counts as
    // the first line.
    if (y - d - top - kTextGap < 0) line = 0;
    // Below the last line the caret goes to the end of the text. An empty text has no lines and
    // always ends here, with position 0.
    if (line >= int(paragraph.lines.size())) {
        position = length;
        return true;
    }
    const wxDWLine& hit = paragraph.lines[size_t(line)];
    for (size_t k = 0; k < hit.extents.size(); ++k)
        if (hit.extents[k] >= target) {
            position = hit.first + int(k);
            return true;
        }
    // A click to the right of an inner line stops before its last character, since the position
    // after it belongs to the next line. MoveToLineEnd follows the same rule.
    position = line == int(paragraph.lines.size()) - 1 ? length : hit.last;
    return true;
}

// ---- Caret ----

void wxDialogueWriter::ResetCaret(int index, bool refreshBelow)
{
    if (index < 0 || index > GetParagraphCount()) return;
    // Each caret move shows the caret and restarts the timer, so it stays visible for a full
    // interval and does not blink out while moving.
    m_caretVisible = true;
    m_blinkTimer.Start(kBlinkMs);
    if (index >= GetParagraphCount()) return;
    const int first = int(GetVisibleRowsBegin());
    const int end = int(GetVisibleRowsEnd());
    // When a row's height changed, the rows under it have moved and are redrawn too.
    if (refreshBelow) {
        if (index < end) RefreshRows(size_t(std::max(index, first)), size_t(end));
    } else if (index >= first && index < end) {
        RefreshRow(size_t(index));
    }
}

void wxDialogueWriter::OnTimer(wxTimerEvent& event)
{
    (void)event;
    // A hidden writer does no work.
    if (!IsShownOnScreen()) {
        // ResetCaret and OnSetFocus start the timer again.
        m_blinkTimer.Stop();
        return;
    }
    // With the current row scrolled out of view there is nothing to redraw. The timer keeps
    // running, so blinking resumes when the row is back.
    if (m_paragraphs.empty() || m_current < int(GetVisibleRowsBegin()) || m_current >= int(GetVisibleRowsEnd()))
        return;
    m_caretVisible = !m_caretVisible;
    RefreshRow(size_t(m_current));
}

void wxDialogueWriter::OnSetFocus(wxFocusEvent& event)
{
    m_blinkTimer.Start(kBlinkMs);
    NotifySelectionChanged();
    event.Skip();
}

void wxDialogueWriter::OnKillFocus(wxFocusEvent& event)
{
    m_blinkTimer.Stop();
    // Caption editing ends when the writer loses the focus: what was typed is written, whatever the blink phase.
    CommitCaption();
    // The timer is stopped by now, so a caret left visible would stay on the screen without the
    // focus.
    if (m_caretVisible) {
        m_caretVisible = false;
        Refresh();
    }
    event.Skip();
}

// ---- Speaker hint ----

wxString wxDialogueWriter::SpeakerHint(const wxString& caption) const
{
    tesStoryManager* story = tesStoryManager::Get();
    if (story == nullptr || caption.empty()) return wxString();
    const tesCastMember* member = story->GetCastManager().FindMember(ToEngine(caption));
    // No hint is given for an id the cast does not know, such as one half typed, or when the name
    // equals the id and would only be repeated.
    if (member == nullptr || member->m_name == member->m_id) return wxString();
    return FromEngine(member->m_name);
}
