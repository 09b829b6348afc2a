#pragma once
// The inspector's own command events. Each travels from the control that raised it up through its parents:
// the group container sees its controls' events and the inspector pane sees the containers'.
#include <wx/event.h>

wxDECLARE_EVENT(wxEVT_BALLOON_CLICKED, wxCommandEvent);       // a hint balloon; id = its help page number
wxDECLARE_EVENT(wxEVT_GROUP_EXPANDED, wxCommandEvent);        // string = the group title
wxDECLARE_EVENT(wxEVT_GROUP_COLLAPSED, wxCommandEvent);       // string = the group title
wxDECLARE_EVENT(wxEVT_PROPERTY_CHANGED, wxCommandEvent);      // a container's control edited its property
wxDECLARE_EVENT(wxEVT_DIALOGUE_LINE_REQUEST, wxCommandEvent); // Ctrl/Alt+Enter in a property text box
wxDECLARE_EVENT(wxEVT_CLICK_PANEL_CLICKED, wxCommandEvent);   // a click panel (colour swatch) was pressed
wxDECLARE_EVENT(wxEVT_CONDITION_LIST_CLICKED, wxCommandEvent); // int = the row under the mouse or -1

// Counts the control handlers that are writing an edit into a property right now. While one runs, the
// inspector must not destroy rows synchronously: the control whose handler is on the stack would be freed.
class PropertyEditScope
{
public:
    PropertyEditScope() { ++s_depth; }
    ~PropertyEditScope() { --s_depth; }
    PropertyEditScope(const PropertyEditScope&) = delete;
    PropertyEditScope& operator=(const PropertyEditScope&) = delete;
    static bool Active() { return s_depth > 0; }

private:
    static int s_depth;
};

// Held by every modal dialog or message box opened from an inspector row (the file dialog and its questions,
// the colour dialog, the condition editor, a hint's help question). While one is up, the inspector's timer
// and its owner changes run on: rows dropped meanwhile are hidden, detached from their properties and freed
// only after the last such dialog has returned, so the control that opened it stays alive under it.
class RowModalScope
{
public:
    RowModalScope() { ++s_depth; }
    ~RowModalScope() { --s_depth; }
    RowModalScope(const RowModalScope&) = delete;
    RowModalScope& operator=(const RowModalScope&) = delete;
    static bool Active() { return s_depth > 0; }

private:
    static int s_depth;
};
