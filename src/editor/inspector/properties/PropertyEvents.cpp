/*
 * Defines the inspector's command event types and starts both scope depth counters at zero, so
 * each scope reports inactive until one is constructed.
 */
#include "editor/inspector/properties/PropertyEvents.h"

wxDEFINE_EVENT(wxEVT_BALLOON_CLICKED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_GROUP_EXPANDED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_GROUP_COLLAPSED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_PROPERTY_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_DIALOGUE_LINE_REQUEST, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_CLICK_PANEL_CLICKED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_CONDITION_LIST_CLICKED, wxCommandEvent);

int PropertyEditScope::s_depth = 0;
int RowModalScope::s_depth = 0;
