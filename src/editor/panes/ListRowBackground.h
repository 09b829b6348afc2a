#pragma once
// The background of an entry row in the owner-drawn lists of the layers pane and the cast window: white and,
// when the row is selected, a light grey gradient from white at the top inside a rounded grey frame.
class wxDC;
class wxRect;

void DrawListRowBackground(wxDC& dc, const wxRect& rect, bool selected);
