#pragma once
// A short text wrapped into lines at a width, for owner-drawn rows. With markup on, "#ICON:" name "#" reserves
// room for a 16-pixel icon of the icon registry and "#LINE[" ... "]#END" underlines a span with a dotted line.
// The layout is kept until the text or the width changes, so painting never lays out again.
#include <wx/colour.h>
#include <wx/string.h>

#include <vector>

class wxDC;
class wxIcon;

struct RichTextLine
{
    int first = 0;
    int last = 0;
    wxString text;
    // Width of the line's characters 0..k, for each k.
    std::vector<int> extents;
    int width = 0;
};

struct RichTextIcon
{
    const wxIcon* icon = nullptr;
    int x = 0;
    int y = 0;
};

struct RichTextSpan
{
    int xFrom = 0;
    int xTo = 0;
    int y = 0;
};

class RichTextBlock
{
public:
    RichTextBlock() = default;
    RichTextBlock(const wxString& text, int width);

    void SetText(const wxString& text);
    void SetWidth(int width);
    // At most this many lines are laid out (0: all). Rows that show three lines set 3, so a summary carrying
    // thousands of tags costs no more than what three lines can show.
    void SetLineLimit(int lines);
    // Lays the text out with the context's current font when the text or width changed since the last layout.
    void Layout(wxDC& dc, bool parseMarkup);
    void Draw(wxDC& dc, int x, int y, int width, int maxLines);
    void DrawRich(wxDC& dc, int x, int y, int width, int maxLines, const wxColour& textColour,
                  const wxColour& underlineColour);

    const wxString& GetText() const { return m_text; }
    int GetWidth() const { return m_wrapWidth; }
    int GetLineHeight() const { return m_lineHeight; }
    bool NeedsLayout() const { return m_needsLayout; }
    const std::vector<RichTextLine>& GetLines() const { return m_lines; }
    const std::vector<RichTextIcon>& GetIcons() const { return m_icons; }
    const std::vector<RichTextSpan>& GetSpans() const { return m_spans; }

private:
    void DrawLines(wxDC& dc, int x, int y, int maxLines) const;

    wxString m_text;
    int m_wrapWidth = 0;
    int m_lineHeight = 0;
    int m_lineLimit = 0;
    bool m_needsLayout = true;
    std::vector<RichTextLine> m_lines;
    std::vector<RichTextIcon> m_icons;
    std::vector<RichTextSpan> m_spans;
};
