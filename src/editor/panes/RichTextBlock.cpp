/*
 * Turns a text, with or without tags, into lines, icons and underline pieces whose coordinates are
 * relative to the block, then draws them at a given origin. Layout strips the tags into a working
 * text, measures it, breaks it into lines and finally places the icons and underlines on them. The
 * result is kept until a setter marks it stale. Draw and DrawRich lay out without markup when it
 * is stale, so Layout with markup on has to run before them for icons and underlines to appear.
 */
#include "editor/panes/RichTextBlock.h"

#include "editor/app/IconRegistry.h"
#include "editor/panes/TextExtents.h"

#include <wx/dc.h>
#include <wx/pen.h>

#include <algorithm>

namespace {

constexpr int kIconSize = 16;
// With a line limit the text is measured from its start in growing pieces, so a long text whose first lines
// are full costs only what they hold.
constexpr size_t kFirstMeasure = 1024;

struct PendingIcon
{
    // May be null: its spaces stay reserved and DrawRich skips it.
    const wxIcon* icon;
    int at; // index in the working text of the reserved room's first space
};

struct OpenSpan
{
    int start;
    int end; // inclusive; below start for an empty span
};

// Extent of characters a..b of the measured text; 0 when b < a.
int Extent(const std::vector<int>& extents, int a, int b)
{
    if (b < a) return 0;
    // The extents are running totals, so a range is a difference. With totals 5, 12 and 20,
    // characters 1 to 2 measure 20 - 5 = 15.
    return extents[static_cast<size_t>(b)] - (a > 0 ? extents[static_cast<size_t>(a - 1)] : 0);
}

bool IsBreak(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n'; }

bool StartsWith(const wxString& text, size_t at, const char* tag, size_t length)
{
    return text.length() >= at + length && text.compare(at, length, tag) == 0;
}

} // namespace

RichTextBlock::RichTextBlock(const wxString& text, int width) : m_text(text), m_wrapWidth(width) {}

void RichTextBlock::SetText(const wxString& text)
{
    m_text = text;
    m_needsLayout = true;
}

void RichTextBlock::SetWidth(int width)
{
    // An unchanged width keeps the layout, so Draw can pass the width on every paint at no cost.
    if (width == m_wrapWidth) return;
    m_wrapWidth = width;
    m_needsLayout = true;
}

void RichTextBlock::SetLineLimit(int lines)
{
    if (lines == m_lineLimit) return;
    m_lineLimit = std::max(lines, 0);
    m_needsLayout = true;
}

void RichTextBlock::Layout(wxDC& dc, bool parseMarkup)
{
    // Only the setters make the layout stale. A different font in the context or another
    // parseMarkup value does not, and the earlier result stays.
    if (!m_needsLayout) return;
    m_needsLayout = false;
    m_lines.clear();
    m_icons.clear();
    m_spans.clear();
    if (m_text.empty()) return;

    if (m_wrapWidth == 0 && !parseMarkup) {
        RichTextLine line;
        line.first = 0;
        line.last = static_cast<int>(m_text.length()) - 1;
        line.text = m_text;
        line.width = dc.GetTextExtent(m_text).x;
        m_lines.push_back(std::move(line));
        return;
    }

    // One sample sets the height of every line, so spacing does not vary with the characters a
    // line holds.
    m_lineHeight = dc.GetTextExtent(wxString::FromUTF8("\xC3\x85" "Agjy")).y;
    const int spaceWidth = dc.GetTextExtent(" ").x;

    // Replace the tags in one pass: icons reserve spaces, underline marks are removed and remembered.
    wxString work;
    std::vector<PendingIcon> icons;
    std::vector<OpenSpan> spans;
    if (parseMarkup) {
        work.reserve(m_text.length());
        bool spanOpen = false;
        int spanStart = 0;
        const size_t length = m_text.length();
        size_t r = 0;
        while (r < length) {
            const wxUniChar c = m_text[r];
            if (c == '#') {
                if (StartsWith(m_text, r, "#ICON:", 6) && r + 6 < length) {
                    // Without a closing '#' the tag stays in the text as ordinary characters. In
                    // "#ICON:sun#Hi" the close is at 9, the name is the three characters from 6,
                    // and reading goes on at 10.
                    const size_t close = m_text.find('#', r + 6);
                    if (close != wxString::npos) {
                        const wxString name = m_text.substr(r + 6, close - r - 6);
                        IconRegistry* registry = IconRegistry::Get();
                        icons.push_back({registry->GetIcon(registry->Find(name.utf8_string())),
                                         static_cast<int>(work.length())});
                        // The extra space makes the room wider than the icon after rounding down:
                        // a space of 5 pixels gives 1 + 3 = 4 spaces, or 20 pixels. The lower
                        // bound of 1 prevents a division by zero.
                        work.append(static_cast<size_t>(1 + kIconSize / std::max(spaceWidth, 1)), ' ');
                        r = close + 1;
                        continue;
                    }
                }
                if (StartsWith(m_text, r, "#LINE[", 6) && r + 6 < length) {
                    // A second opening before the close moves the start, so spans do not nest.
                    spanOpen = true;
                    spanStart = static_cast<int>(work.length());
                    r += 6;
                    continue;
                }
                if (spanOpen && StartsWith(m_text, r, "#END", 4) && !work.empty() && work.Last() == ']') {
                    // The ']' was copied as ordinary text before "#END" was seen, so it is taken
                    // back here. "#LINE[ab]#END" leaves "ab" with the span 0 to 1.
                    work.RemoveLast();
                    const int end = static_cast<int>(work.length()) - 1;
                    // The bracket removed may lie before the span: "x]#LINE[#END" starts the span
                    // at 2 but leaves only "x". The minimum pulls the start back to 1, giving an
                    // empty span at the end of the text.
                    spans.push_back({std::min(spanStart, end + 1), end});
                    spanOpen = false;
                    r += 4;
                    continue;
                }
            }
            work += c;
            ++r;
        }
        // An underline that is never closed runs to the end of the text.
        if (spanOpen) spans.push_back({spanStart, static_cast<int>(work.length()) - 1});
    } else {
        work = m_text;
    }

    const int length = static_cast<int>(work.length());
    if (length == 0) {
        // Only tags that were removed: nothing to show, but an underline left empty still has no line to sit on.
        return;
    }
    std::vector<int> extents;
    size_t measured = m_lineLimit > 0 ? std::min<size_t>(kFirstMeasure, work.length()) : work.length();
    GetCharacterExtents(dc, measured == work.length() ? work : work.substr(0, measured), extents);

    int lineStart = 0;
    int lastBreak = 0;
    bool breakFound = false;
    int i = 0;
    bool reachedEnd = true;
    while (i < length) {
        if (static_cast<size_t>(i) >= measured) {
            measured = std::min(work.length(), measured * 4);
            // Measured again from the start, not from where the last piece ended, because Extent
            // needs totals counted from character 0. The pieces grow from 1024 to 4096 to 16384
            // characters.
            GetCharacterExtents(dc, measured == work.length() ? work : work.substr(0, measured), extents);
        }
        const wxUniChar c = work[static_cast<size_t>(i)];
        const bool lastIndex = i == length - 1;
        if (IsBreak(c) || lastIndex) {
            lastBreak = i;
            breakFound = true;
        }
        const int w = Extent(extents, lineStart, i);
        // A line closes when its width reaches the limit, at a newline or at the end. With 10
        // pixels per character and a width of 35, "aa bbb" reaches 40 at index 3, so the line ends
        // at the space and the next starts at 3.
        if (w < m_wrapWidth && c != '\n' && !lastIndex) {
            ++i;
            continue;
        }
        // A word with no break in it is cut at the current character. Each line therefore holds at
        // least one character, and the loop moves forward.
        if (!breakFound) lastBreak = i;
        RichTextLine line;
        line.first = lineStart;
        line.last = lastBreak;
        line.text = work.substr(static_cast<size_t>(lineStart), static_cast<size_t>(lastBreak - lineStart + 1));
        line.width = w;
        line.extents.reserve(static_cast<size_t>(lastBreak - lineStart + 1));
        for (int k = lineStart; k <= lastBreak; ++k) line.extents.push_back(Extent(extents, lineStart, k));
        m_lines.push_back(std::move(line));
        lineStart = lastBreak + 1;
        lastBreak = lineStart;
        breakFound = false;
        // Characters after the break were already passed once; they are scanned again as the start
        // of the next line.
        i = lineStart;
        if (m_lineLimit > 0 && static_cast<int>(m_lines.size()) >= m_lineLimit && i < length) {
            reachedEnd = false;
            break;
        }
    }
    // A final newline opens one more, blank line. It shares the newline's index, and lineOf,
    // searching from the top, still returns the line before it.
    if (reachedEnd && work.Last() == '\n') {
        RichTextLine line;
        line.first = line.last = length - 1;
        line.text = " ";
        line.width = Extent(extents, 0, length - 1);
        m_lines.push_back(std::move(line));
    }

    // Icons and underlines go where their characters ended up; those past the laid-out lines are dropped.
    const int lineCount = static_cast<int>(m_lines.size());
    auto lineOf = [&](int at) {
        for (int l = 0; l < lineCount; ++l)
            if (at >= m_lines[static_cast<size_t>(l)].first && at <= m_lines[static_cast<size_t>(l)].last) return l;
        return -1;
    };
    for (const PendingIcon& icon : icons) {
        const int l = lineOf(icon.at);
        if (l < 0) continue;
        const RichTextLine& line = m_lines[static_cast<size_t>(l)];
        m_icons.push_back({icon.icon, Extent(extents, line.first, icon.at - 1), l * m_lineHeight});
    }
    for (int l = 0; l < lineCount; ++l) {
        const RichTextLine& line = m_lines[static_cast<size_t>(l)];
        const int y = (l + 1) * m_lineHeight;
        for (const OpenSpan& span : spans) {
            if (span.end < span.start) {
                // An empty span marks its place with a one-pixel piece on the line that holds that place.
                const int at = std::min(span.start, length - 1);
                if (lineOf(at) != l) continue;
                const int xFrom = Extent(extents, line.first, span.start - 1);
                m_spans.push_back({xFrom, xFrom + 1, y});
                continue;
            }
            const int a = std::max(span.start, line.first);
            const int b = std::min(span.end, line.last);
            if (a > b) continue;
            const int xFrom = Extent(extents, line.first, a - 1);
            m_spans.push_back({xFrom, xFrom + Extent(extents, a, b) + 1, y});
        }
    }
}

void RichTextBlock::DrawLines(wxDC& dc, int x, int y, int maxLines) const
{
    int index = 0;
    for (const RichTextLine& line : m_lines) {
        // A maxLines of 0 draws every line that was laid out.
        if (maxLines > 0 && index >= maxLines) break;
        // The break character that ends a line is not drawn (a newline would start a second line).
        wxString text = line.text;
        while (!text.empty() && (text.Last() == '\n' || text.Last() == '\r')) text.RemoveLast();
        dc.DrawText(text, x, y + index * m_lineHeight);
        ++index;
    }
}

void RichTextBlock::Draw(wxDC& dc, int x, int y, int width, int maxLines)
{
    // A width of 0 keeps the one already set.
    if (width != 0) SetWidth(width);
    Layout(dc, false);
    DrawLines(dc, x, y, maxLines);
}

void RichTextBlock::DrawRich(wxDC& dc, int x, int y, int width, int maxLines, const wxColour& textColour,
                             const wxColour& underlineColour)
{
    if (width != 0) SetWidth(width);
    Layout(dc, false);
    // The icon is centred in the line and lowered by one pixel: a line height of 20 puts it 3
    // pixels down.
    for (const RichTextIcon& icon : m_icons)
        if (icon.icon != nullptr) dc.DrawIcon(*icon.icon, x + icon.x, y + icon.y + (m_lineHeight - kIconSize) / 2 + 1);
    if (!m_spans.empty()) {
        dc.SetPen(wxPen(underlineColour, 1, wxPENSTYLE_DOT));
        for (const RichTextSpan& span : m_spans)
            dc.DrawLine(x + span.xFrom, y + span.y - 1, x + span.xTo, y + span.y - 1);
    }
    // The text is drawn last, over the underlines, and its colour stays set on the context
    // afterwards.
    dc.SetTextForeground(textColour);
    DrawLines(dc, x, y, maxLines);
}
