#pragma once
// The main window's project commands: new, open (also from the recent files), new from template, recover,
// save, save as and close. Each that replaces the project stops a running play and, when the project is
// modified, asks "Save changes before closing?" first; failures are shown to the author naming the file.
// A file opened or saved successfully joins the recent files; a failed save never does.
#include <functional>
#include <string>

class EditorApp;
class RecentFileList;
class wxWindow;

class ProjectCommands
{
public:
    ProjectCommands(EditorApp& app, wxWindow* parent, RecentFileList* recent = nullptr)
        : m_app(app), m_parent(parent), m_recent(recent)
    {
    }
    // Called after the project was replaced, saved or renamed by a command (the window title follows it).
    void SetOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // True when the project may be replaced or closed: it is unmodified, or the author saved it or declined
    // to (Cancel, or a save that failed or was cancelled, gives false). The caption is the question's.
    bool ConfirmDiscard(const char* caption = "Tessivo");
    bool New();
    // Asks for a project file ("Open novel") and opens it.
    bool OpenChosen();
    bool Open(const std::string& path);
    // A recent file: without unsaved changes the author still confirms leaving the project.
    bool OpenRecent(const std::string& path);
    bool NewFromTemplate(const std::string& path);
    bool Recover();
    // Saves to the project's file when it exists; otherwise asks for a file as Save As does.
    bool Save();
    // Saves to the path given, or, when empty, to a file the author chooses ("Save novel as").
    bool SaveAs(const std::string& path);
    // Closes the project (after asking) and starts a new one.
    bool Close();

    // The file dialogs' filter; GTK patterns are case-sensitive, so both cases are listed.
    static const char* const kProjectFilter;

    // What the open and save dialogs are asked and answer (the chosen path, empty when cancelled).
    struct FileRequest
    {
        bool save = false;
        std::string caption;
        std::string folder;
        std::string name; // the proposed file name
    };
    using FileChooser = std::function<std::string(const FileRequest&)>;
    // Replaces the file dialogs (tests answer them); an empty chooser restores the dialogs.
    static void SetFileChooser(FileChooser chooser);

private:
    void StopPlay();
    void ShowError(const std::string& text);
    // The save dialog; empty when cancelled.
    std::string ChooseSavePath(const char* caption, const std::string& proposed);
    std::string ChooseFile(const FileRequest& request);
    bool SaveTo(const std::string& path);
    void Changed();

    EditorApp& m_app;
    wxWindow* m_parent;
    RecentFileList* m_recent;
    std::function<void()> m_onChange;
};
