#pragma once
// The main window's project commands: new, open (also from the recent files), new from template, recover,
// save, save as and close. Each that replaces the project stops a running play and, when the project is
// modified, asks "Save changes before closing?" first; failures are shown to the author naming the file.
#include <string>

class EditorApp;
class wxWindow;

class ProjectCommands
{
public:
    ProjectCommands(EditorApp& app, wxWindow* parent) : m_app(app), m_parent(parent) {}

    // True when the project may be replaced or closed: it is unmodified, or the author saved it or declined
    // to (Cancel, or a save that failed or was cancelled, gives false).
    bool ConfirmDiscard();
    bool New();
    bool Open(const std::string& path);
    bool NewFromTemplate(const std::string& path);
    bool Recover();
    // Saves to the project path; without one, asks for a file as Save As does.
    bool Save();
    // Saves to the path given, or, when empty, to a file the author chooses.
    bool SaveAs(const std::string& path);
    // Closes the project (after asking) and starts a new one.
    bool Close();

private:
    void StopPlay();
    void ShowError(const std::string& text);

    EditorApp& m_app;
    wxWindow* m_parent;
};
