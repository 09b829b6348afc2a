#pragma once
// The docked action window: a notebook with tabs at the bottom that shows the action list of the current
// page or thread twice: as the "Actions" tab (the event pane) and as the "Author mode" tab (the dialogue
// writer). It keeps both views on the same action when the author switches tabs (F11 switches too), forwards
// the writer's selection to the event pane, shows the writer's context menu and owns the writer's font. The
// main panel stores and restores the chosen tab in its workspaces. There is one action window per process,
// reachable through Get while it exists.
#include <wx/window.h>

class EditorApp;
class EventPane;
class tesAction;
class tesAuiNotebook;
class wxAuiNotebookEvent;
class wxCommandEvent;
class wxDialogueWriter;
class wxKeyEvent;
class wxMenu;

class ActionTabPane : public wxWindow
{
public:
    static constexpr int kActionsTab = 0;
    static constexpr int kAuthorModeTab = 1;
    static constexpr int kWriterId = 1;
    // The writer's context menu.
    enum : int
    {
        kChangeWriterFont = 10, kWriterCopy = 11, kWriterCut = 12, kWriterPaste = 13, kWriterPasteParagraphs = 14,
        kWriterCopyUnformatted = 15,
    };

    ActionTabPane(wxWindow* parent, EditorApp* app);
    ~ActionTabPane() override;

    // The action window of the process, or none once it is gone.
    static ActionTabPane* Get() { return s_instance; }

    // Selects a tab by number; an unknown number or the tab already shown changes nothing. Without notify
    // the switch does not carry the selection over to the other view.
    void ShowTab(int tab, bool notify);
    bool IsAuthorModeShown() const;
    EventPane* GetEventPane() const { return m_eventPane; }
    wxDialogueWriter* GetWriter() const { return m_writer; }
    tesAuiNotebook* GetNotebook() const { return m_notebook; }
    // The writer's context menu as it would pop up; the caller owns it.
    wxMenu* BuildWriterMenu();

private:
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWriterCommand(wxCommandEvent& event);
    void ChangeWriterFont();

    static inline ActionTabPane* s_instance = nullptr;

    bool m_building = false;
    tesAuiNotebook* m_notebook = nullptr;
    EventPane* m_eventPane = nullptr;
    wxDialogueWriter* m_writer = nullptr;
    tesAction* m_selectedBeforeSwitch = nullptr;
};
