#pragma once
// The console: every announced log entry and every script-engine message in its level's colour, and a
// command line whose text runs as one script statement on a copy of the game variables.
#include "editor/app/EditorApp.h"
#include "editor/inspector/script/ScriptEngineLink.h"
#include "engine/core/hcDebug.h"
#include "engine/script/hcScriptEngine.h"

#include <wx/panel.h>

#include <string>

class wxTextCtrl;

class ConsolePane : public wxPanel,
                    public hcObserver<hcScriptEngine>,
                    public hcObserver<hcDebug>,
                    public hcObserver<EditorApp>
{
public:
    // The output keeps at most this many lines; the oldest go first.
    static constexpr int kMaxLines = 5000;

    ConsolePane(wxWindow* parent, EditorApp* app, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~ConsolePane() override;

    // hcObserver<hcDebug>: level 5 empties the output.
    void OnLogMessage(const std::string& message, int level) override;
    // hcObserver<hcScriptEngine>
    void OnScriptMessage(int level, std::string message) override;
    // hcObserver<EditorApp>: the script engine is made after the panes; it is joined once a project exists.
    void OnProjectCreated() override;
    void OnProjectLoaded() override;

    // The command line's text as UTF-8.
    std::string GetCommandText() const;
    // Runs the command line's text as a statement (the Enter key).
    void RunCommand();

    wxTextCtrl* GetOutput() const { return m_output; }
    wxTextCtrl* GetCommandLine() const { return m_command; }
    int GetLineCount() const { return m_lines; }

private:
    void Append(const wxString& text, const wxColour& colour, bool lineEndFirst);
    // A statement has run outside play: the project may have changed.
    static void MarkProjectModified();

    EditorApp* m_app;
    ScriptEngineLink m_engineLink;
    hcDebug* m_log = nullptr;
    wxTextCtrl* m_output = nullptr;
    wxTextCtrl* m_command = nullptr;
    // Lines in the output (a text without line ends is one line).
    int m_lines = 0;
};
