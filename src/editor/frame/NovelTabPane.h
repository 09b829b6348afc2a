#pragma once
// The story window: a notebook of the story's panes, "Novel", "Screens" and "Scene" (page indices 0, 1, 2),
// whose tab groups are stored with the workspaces.
#include <wx/window.h>

#include <string>

class EditorApp;
class tesAuiNotebook;

class NovelTabPane : public wxWindow
{
public:
    NovelTabPane(wxWindow* parent, EditorApp* app);

    tesAuiNotebook* GetNotebook() const { return m_notebook; }
    std::string SavePerspective();
    void LoadPerspective(const std::string& text);

private:
    void OnSize(wxSizeEvent& event);

    tesAuiNotebook* m_notebook;
};
