#pragma once
// The rows of the action list: a record built once from an action (display name, summary, icons, colours),
// measured against the list's width and fonts, and painted by a renderer chosen by the row's kind. An action
// row is a rounded card with a coloured caption band; the insert row is a dotted frame.
#include "editor/panes/RichTextBlock.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <map>
#include <memory>

class hcColor;
class tesAction;
class wxDC;
class wxIcon;

struct ActionListRow
{
    enum Kind { kAction = 0, kInsert = 1 };

    wxString displayName;
    RichTextBlock summary;
    int contentHeight = 0;
    const wxIcon* typeIcon = nullptr;
    const wxIcon* waitIcon = nullptr;
    wxColour colour;
    wxColour frameColour;
    int kind = kInsert;
    tesAction* action = nullptr;

    // A row for the action (its texts, icons and colours); the insert row is a default row.
    static ActionListRow FromAction(tesAction* action);
};

// What a renderer draws with; the list box builds one per painted row.
struct ActionRowContext
{
    wxDC* dc = nullptr;
    wxFont summaryFont;
    wxFont captionFont;
    int textIndent = 21;
    int bandHeight = 18;
};

// The band colour of a catalogue colour. The colour is packed as 0xAARRGGBB and read back low byte first, so
// red and blue trade places; alpha is always opaque.
wxColour RowColourOf(const hcColor& colour);
// The card's outline: each channel of the band colour reduced by 80 (not below 0).
wxColour FrameColourOf(const wxColour& colour);

// Lays the row's summary out at the list's width (client width − 25) and sets its content height: at most three
// lines of the line height, plus 4. Rows with an action take the summary again from it first.
void MeasureActionRow(ActionListRow& row, wxDC& dc, int clientWidth, int lineHeight);

class wxActionListBoxItemRenderer
{
public:
    virtual ~wxActionListBoxItemRenderer() = default;
    void Render(const ActionListRow& row, const wxRect& rect, bool selected, ActionRowContext& context);
    virtual void DrawFrame(const ActionListRow& row, const wxRect& rect, bool selected, ActionRowContext& context);
    virtual void DrawContent(ActionListRow& row, const wxRect& rect, bool selected, ActionRowContext& context);
};

class wxALBoxItemRendererEmpty : public wxActionListBoxItemRenderer
{
public:
    void DrawFrame(const ActionListRow& row, const wxRect& rect, bool selected, ActionRowContext& context) override;
    void DrawContent(ActionListRow& row, const wxRect& rect, bool selected, ActionRowContext& context) override;
};

class ActionListRendererRegistry
{
public:
    ActionListRendererRegistry();
    // The renderer of a row kind; the action-row renderer for an unknown kind.
    wxActionListBoxItemRenderer& Find(int kind);

private:
    std::map<int, std::unique_ptr<wxActionListBoxItemRenderer>> m_renderers;
};
