#pragma once
// The docked action window: a notebook with tabs at the bottom that shows the action list of the current
// page or thread. It holds the "Actions" tab (the event pane); the main panel stores and restores the chosen
// tab in its workspaces. There is one action window per process, reachable through Get while it exists.
#include <wx/window.h>

class EditorApp;
class EventPane;
class tesAuiNotebook;

class ActionTabPane : public wxWindow
{
public:
    static constexpr int kActionsTab = 0;
    static constexpr int kAuthorModeTab = 1;

    ActionTabPane(wxWindow* parent, EditorApp* app);
    ~ActionTabPane() override;

    // The action window of the process, or none once it is gone.
    static ActionTabPane* Get() { return s_instance; }

    // Selects a tab by number; an unknown number or the tab already shown changes nothing. Without notify
    // the switch does not carry the selection over to the other view.
    void ShowTab(int tab, bool notify);
    bool IsAuthorModeShown() const;
    EventPane* GetEventPane() const { return m_eventPane; }
    tesAuiNotebook* GetNotebook() const { return m_notebook; }

private:
    static inline ActionTabPane* s_instance = nullptr;

    tesAuiNotebook* m_notebook = nullptr;
    EventPane* m_eventPane = nullptr;
};
