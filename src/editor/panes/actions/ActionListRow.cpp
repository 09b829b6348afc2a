/*
 * Builds, measures and paints the rows of the action list. A row is filled once from its action,
 * its summary is then wrapped to the list's width to find the height, and painting runs through
 * two virtual steps, the frame first and the content over it. The insert row's renderer overrides
 * both steps and puts everything it shows into the first. The registry creates one renderer for
 * each kind and hands out references to them.
 */
#include "editor/panes/actions/ActionListRow.h"

#include "editor/app/IconRegistry.h"
#include "engine/core/hcColor.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesAction.h"

#include <wx/dc.h>

#include <algorithm>

namespace {

// Limits both the measured height and the drawn text. If the two used different limits, the
// summary could run past the height reserved for it.
constexpr int kRowLines = 3;
// Taken off the client width when measuring and off the row's width when drawing, so both places
// have to use the same margin for the wrapped lines to agree.
constexpr int kWidthMargin = 25;
constexpr int kWaitIconSelf = 21;
constexpr int kWaitIconReader = 20;

const wxColour kSelectedFill(158, 192, 226);
const wxColour kSelectedBandTop(75, 133, 199);
const wxColour kSelectedOutline(24, 74, 126);
const wxColour kUnderline(128, 128, 128);
const wxColour kInsertGrey(160, 160, 160);

} // namespace

wxColour RowColourOf(const hcColor& colour)
{
    // A packed value of 0xFF204080 gives red 0x80, green 0x40 and blue 0x20.
    const uint32_t packed = colour.ToARGB();
    return wxColour(static_cast<unsigned char>(packed & 0xFF), static_cast<unsigned char>((packed >> 8) & 0xFF),
                    static_cast<unsigned char>((packed >> 16) & 0xFF), 255);
}

wxColour FrameColourOf(const wxColour& colour)
{
    // The comparison comes before the subtraction because the result goes back into an unsigned
    // char, where 50 - 80 would wrap to 226. So 200 becomes 120 and 50 becomes 0.
    auto reduce = [](unsigned char channel) { return static_cast<unsigned char>(channel > 80 ? channel - 80 : 0); };
    return wxColour(reduce(colour.Red()), reduce(colour.Green()), reduce(colour.Blue()), 255);
}

ActionListRow ActionListRow::FromAction(tesAction* action)
{
    ActionListRow row;
    // A null action gives the default row, whose kind is kInsert.
    if (action == nullptr) return row;
    row.kind = kAction;
    row.action = action;
    row.displayName = wxString::FromUTF8(action->GetDisplayName());
    row.summary.SetText(wxString::FromUTF8(action->GetSummary()));
    row.summary.SetLineLimit(kRowLines);
    const std::string type = action->GetTypeName();
    IconRegistry* icons = IconRegistry::Get();
    row.typeIcon = icons->GetIcon(icons->Find(type));
    // Any wait kind other than 1 and 2 leaves the icon null, and the frame then draws none.
    if (action->GetWaitKind() == 1) row.waitIcon = icons->GetIcon(kWaitIconSelf);
    else if (action->GetWaitKind() == 2) row.waitIcon = icons->GetIcon(kWaitIconReader);
    row.colour = RowColourOf(ActionRegistry::Get()->GetInfo(type).color);
    row.frameColour = FrameColourOf(row.colour);
    return row;
}

void MeasureActionRow(ActionListRow& row, wxDC& dc, int clientWidth, int lineHeight)
{
    // Only the text is refreshed here; the name, icons and colours stay as they were when the row
    // was built.
    if (row.action != nullptr) row.summary.SetText(wxString::FromUTF8(row.action->GetSummary()));
    row.summary.SetWidth(clientWidth - kWidthMargin);
    row.summary.Layout(dc, true);
    // A summary of five lines counts as three, so a line height of 16 gives a content height of
    // 52.
    const int lines = std::min(static_cast<int>(row.summary.GetLines().size()), kRowLines);
    row.contentHeight = lines * lineHeight + 4;
}

void wxActionListBoxItemRenderer::Render(const ActionListRow& row, const wxRect& rect, bool selected,
                                         ActionRowContext& context)
{
    // DrawContent takes a row it may change, while the caller's row is const. The copy keeps such
    // changes away from the caller.
    ActionListRow copy = row;
    DrawFrame(copy, rect, selected, context);
    DrawContent(copy, rect, selected, context);
}

void wxActionListBoxItemRenderer::DrawFrame(const ActionListRow& row, const wxRect& rect, bool selected,
                                            ActionRowContext& context)
{
    wxDC& dc = *context.dc;
    const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const wxRect band(x + 1, y + 1, w - 2, context.bandHeight - 1);
    if (selected) {
        dc.SetPen(wxPen(kSelectedFill));
        dc.SetBrush(wxBrush(kSelectedFill));
        // The fill covers the whole inside and the gradient then paints over its top. An
        // unselected card paints only the band and leaves the area below as it finds it.
        dc.DrawRectangle(x + 1, y + 1, w - 2, h - 2);
        dc.GradientFillLinear(band, kSelectedBandTop, kSelectedFill, wxSOUTH);
    } else {
        dc.GradientFillLinear(band, row.colour, *wxWHITE, wxSOUTH);
    }
    // The fill is square but the outline is rounded, so one white point in each inner corner hides
    // the part that would stick out.
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawPoint(x + 1, y + 1);
    dc.DrawPoint(x + w - 2, y + 1);
    dc.DrawPoint(x + 1, y + h - 2);
    dc.DrawPoint(x + w - 2, y + h - 2);
    if (row.typeIcon != nullptr) dc.DrawIcon(*row.typeIcon, x + 2, y + 2);
    if (row.action != nullptr && row.waitIcon != nullptr) dc.DrawIcon(*row.waitIcon, x + w - 19, y + 2);
    dc.SetFont(context.captionFont);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(row.displayName, x + context.textIndent, y + 2);
    // The outline is drawn last, over the edges of the band and the fill. The transparent brush
    // keeps the rectangle from covering the icons and the caption.
    dc.SetPen(wxPen(selected ? kSelectedOutline : row.frameColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(x, y, w, h, 5);
}

void wxActionListBoxItemRenderer::DrawContent(ActionListRow& row, const wxRect& rect, bool selected,
                                              ActionRowContext& context)
{
    wxDC& dc = *context.dc;
    dc.SetFont(context.summaryFont);
    row.summary.DrawRich(dc, rect.x + context.textIndent, rect.y + context.bandHeight, rect.width - kWidthMargin,
                         kRowLines, *wxBLACK, selected ? kSelectedOutline : kUnderline);
}

void wxALBoxItemRendererEmpty::DrawFrame(const ActionListRow& row, const wxRect& rect, bool selected,
                                         ActionRowContext& context)
{
    (void)row;
    (void)selected;
    wxDC& dc = *context.dc;
    dc.SetPen(wxPen(kInsertGrey, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(rect.x, rect.y, rect.width, rect.height, 5);
    dc.SetFont(context.summaryFont);
    dc.SetTextForeground(kInsertGrey);
    const wxString text = "Insert action";
    const int textWidth = dc.GetTextExtent(text).x;
    // A text 80 wide in a row 200 wide starts 60 from the left edge.
    dc.DrawText(text, rect.x + (rect.width - textWidth) / 2, rect.y + 8);
}

// The base class would draw a summary here; the insert row has none, so the override has to exist
// and do nothing.
void wxALBoxItemRendererEmpty::DrawContent(ActionListRow& row, const wxRect& rect, bool selected,
                                           ActionRowContext& context)
{
    (void)row;
    (void)rect;
    (void)selected;
    (void)context;
}

ActionListRendererRegistry::ActionListRendererRegistry()
{
    // The entry for kAction must be present, since Find falls back to it and dereferences the
    // result without another test.
    m_renderers[ActionListRow::kAction] = std::make_unique<wxActionListBoxItemRenderer>();
    m_renderers[ActionListRow::kInsert] = std::make_unique<wxALBoxItemRendererEmpty>();
}

wxActionListBoxItemRenderer& ActionListRendererRegistry::Find(int kind)
{
    auto it = m_renderers.find(kind);
    if (it == m_renderers.end()) it = m_renderers.find(ActionListRow::kAction);
    return *it->second;
}
