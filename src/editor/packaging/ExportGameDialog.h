#pragma once
// "Export as stand-alone": the output folder and the game's name, its icon, whether the content goes into the
// program and whether the videos are copied; Export runs the stand-alone export and shows every log line of
// the build in the dialog's log box. The options are project settings, saved with the project.
#include "engine/core/hcDebug.h"

#include <wx/dialog.h>

#include <string>

class EditorApp;
class ImageWindow;
class wxCheckBox;
class wxTextCtrl;

class ExportGameDialog : public wxDialog, public hcObserver<hcDebug>
{
public:
    ExportGameDialog(wxWindow* parent, EditorApp* app);
    ~ExportGameDialog() override;

    // The export with the dialog's values; false when refused or failed (the author is told why).
    bool Build();
    void OnLogMessage(const std::string& message, int level) override;

    wxTextCtrl* GetFolderField() const { return m_folder; }
    wxTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetLogField() const { return m_log; }
    wxCheckBox* GetCompileBox() const { return m_compile; }
    wxCheckBox* GetCopyVideosBox() const { return m_copyVideos; }
    const std::string& GetIconFile() const { return m_iconFile; }
    // Takes an icon file (empty: the root's default icon) and remembers it in the project.
    void SetIconFile(const std::string& path);

private:
    void OnIconClicked(wxCommandEvent& event);
    void OnChangeOutput(wxCommandEvent& event);

    EditorApp* m_app;
    wxTextCtrl* m_folder = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_log = nullptr;
    wxCheckBox* m_compile = nullptr;
    wxCheckBox* m_copyVideos = nullptr;
    ImageWindow* m_icon = nullptr;
    std::string m_iconFile;
    bool m_observing = false;
};
