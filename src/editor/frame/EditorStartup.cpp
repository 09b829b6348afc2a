/*
 * Takes the editor from its start arguments to a running main window, and ends it again. The order
 * matters: the project path is made absolute before the working folder changes, the root folder is
 * set before the settings path is built from it, and the settings are loaded before the window is
 * constructed. If the engine fails to start, the window and then the settings are torn down.
 */
#include "editor/frame/EditorStartup.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/TopWindow.h"
#include "engine/core/hcDebug.h"

#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>

#include <cstdlib>
#include <ctime>
#include <unistd.h>

std::string EditorSettingsPath() { return RootPath("Config/Editor.config.xml"); }

TopWindow* StartEditor(const EditorStart& start)
{
    // Made absolute before the working folder changes, so that the project opened (and saved) is the one named.
    const std::string argument = AbsoluteArgument(start.argument, start.workingFolder);
    const RootFound found = FindRootFolder({start.workingFolder, start.programPath, argument});
    SetRootFolder(found.root);
    if (!found.changeFolder.empty() && chdir(found.changeFolder.c_str()) != 0)
        LogWarning(hcDebug::Get(), "Unable to change into the root folder %s", found.changeFolder.c_str());

    // File system handlers are global to the process, so a second start in the same process must
    // not add another.
    static bool archiveHandler = false;
    if (!archiveHandler) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler());
        archiveHandler = true;
    }
    // Idle events now reach only windows that ask for them with the wxWS_EX_PROCESS_IDLE style.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    EditorConfig::Get()->Load(EditorSettingsPath());

    auto* top = new TopWindow();
    top->Show();
    if (wxTheApp != nullptr) wxTheApp->SetTopWindow(top);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (top->StartEngine(argument)) return top;

    // Deleted at once, not through a deferred Destroy, so the window is gone before the settings
    // store.
    delete top;
    DropEditorSettings();
    return nullptr;
}

bool SaveEditorSettings()
{
    // The store stays loaded whether or not this succeeds; DropEditorSettings destroys it
    // separately.
    const bool saved = EditorConfig::Get()->Save(EditorSettingsPath());
    if (!saved) LogWarning(hcDebug::Get(), "Editor settings not saved (%s)", EditorSettingsPath().c_str());
    return saved;
}

void DropEditorSettings() { EditorConfig::DestroyInstance(); }
