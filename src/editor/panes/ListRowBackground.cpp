/*
 * Paints the whole row white before anything else, so a row that lost its selection keeps no trace
 * of the gradient or frame.
 */
#include "editor/panes/ListRowBackground.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

void DrawListRowBackground(wxDC& dc, const wxRect& rect, bool selected)
{
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    // With the white brush still set, the rounded frame would be filled and hide the gradient.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (selected) {
        dc.GradientFillLinear(rect, wxColour(255, 255, 255), wxColour(208, 208, 208), wxDOWN);
        dc.SetPen(*wxGREY_PEN);
        dc.DrawRoundedRectangle(rect, 3.0);
    }
    // The frame's corners are rounded off against the white of the list.
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawPoint(rect.x, rect.y + rect.height - 1);
    dc.DrawPoint(rect.x + rect.width - 1, rect.y + rect.height - 1);
}
