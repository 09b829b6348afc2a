/*
 * Runs the editor's main window: it builds the menus and toolbar, binds each command id to a
 * handler and keeps commands in step with the state of the test play. The constructor creates the
 * panes and registers the window as observer; StartEngine must follow once the window is shown,
 * since it needs a canvas on screen. Commands arrive as menu events and pass mostly to the
 * application, the main frame or the project commands; notices come back through the observer
 * methods, which refresh the title and the enabled state. Whether a play is running is the shared
 * condition that many handlers test first. The destructor takes everything down in a fixed order
 * while the application is still alive.
 */
#include "editor/frame/TopWindow.h"
#include "editor/packaging/ExportGameDialog.h"
#include "editor/packaging/ExportTemplateDlg.h"
#include "editor/packaging/LoadTemplateDlg.h"

#include "editor/app/ChildProcess.h"
#include "editor/app/DesignTool.h"
#include "editor/app/EditorConfig.h"
#include "editor/app/HelpPages.h"
#include "editor/app/AccessibleNames.h"
#include "editor/app/IconRegistry.h"
#include "editor/app/RootFolder.h"
#include "editor/app/UndoStack.h"
#include "editor/app/EditorPackage.h"
#include "editor/frame/AboutWindow.h"
#include "editor/frame/CanvasHost.h"
#include "editor/frame/CommandIds.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/ProgressDialog.h"
#include "editor/frame/ProjectCommands.h"
#include "editor/frame/ProjectPane.h"
#include "editor/frame/StartScreen.h"
#include "editor/packaging/ImportWizardParts.h"
#include "editor/packaging/wxImportAudio.h"
#include "editor/packaging/wxImportFont.h"
#include "editor/packaging/wxImportTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/tesTraitGameStateThumbnail.h"
#include "engine/video/VideoChannelSet.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// The maker's web site (Help > Visit Web site).
constexpr const char* kWebSite = "https://tessivo.org/";

// Commands that must not run during test play: they save or package the played story, clear the asset
// cache under the running player or step the undo history.
constexpr int kDisabledDuringPlay[] = {cmd::kSave,         cmd::kSaveAs,           cmd::kExportStandAlone,
                                       cmd::kPlayFromBeginning, cmd::kPlayFromCurrentPage, cmd::kPlayStandAlone,
                                       cmd::kNextPage,     cmd::kPreviousPage,     cmd::kNovelProperties,
                                       cmd::kSaveTool,     cmd::kImportImages,     cmd::kImportAudio,
                                       cmd::kImportBitmapFonts, cmd::kLaunchDesignTool, cmd::kExportTemplate,
                                       cmd::kUndo,         cmd::kRedo};
// The counterpart of the list above: OnPlayStarted switches these on and the others off, and
// OnPlayStopped does the reverse. A command in neither list keeps its state when play starts or
// stops.
constexpr int kEnabledDuringPlay[] = {cmd::kStop, cmd::kQuickSave, cmd::kQuickLoad};

// Appends one item to a menu and returns it, so that a caller can go on to change it, as
// BuildMenus does to grey out the quick-save items. A tab in the label separates the text from its
// shortcut key. The menu owns the item once it is appended.
wxMenuItem* Item(wxMenu* menu, int id, const char* label, int icon = -1, wxItemKind kind = wxITEM_NORMAL)
{
    auto* item = new wxMenuItem(menu, id, wxString::FromUTF8(label), wxEmptyString, kind);
    // The picture is set before Append because some ports of the toolkit ignore a bitmap given to
    // an item already in its menu. The default -1 means no icon, and an icon number without a
    // picture leaves the item plain.
    if (icon >= 0)
        if (const wxIcon* picture = IconRegistry::Get()->GetIcon(icon)) item->SetBitmap(*picture);
    menu->Append(item);
    return item;
}

// A file name as a menu label: bytes that are not UTF-8 become U+FFFD, "&" is not a mnemonic and a tab
// does not start an accelerator.
wxString MenuLabel(const std::string& name)
{
    wxString label = wxString::FromUTF8(name);
    // FromUTF8 gives an empty string for a name that is not valid UTF-8, so an empty label from a
    // non-empty name means the conversion failed. The name is then taken byte by byte: "caf"
    // followed by the byte 0xE9 becomes "caf" and one U+FFFD. Valid names, with accents or not,
    // never reach the loop.
    if (label.empty() && !name.empty())
        for (unsigned char c : name) label += c < 0x80 ? wxUniChar(c) : wxUniChar(0xFFFD);
    // A name such as "Tom & Ann" becomes "Tom && Ann", which the menu draws with a single "&".
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    return label;
}

// Resolves the configured command to a path: an empty setting gives "Layouter" in the root folder,
// one that starts with "/" is used as it stands, and any other is taken relative to the root
// folder. So "tools/Layouter" is looked for below the root, not on the PATH.
std::string DesignToolPath()
{
    const std::string setting = EditorConfig::Get()->GetString("DesignToolCommand");
    if (setting.empty()) return RootPath("Layouter");
    return setting.front() == '/' ? setting : RootPath(setting);
}

// Tells whether a path can be started, before a process is spawned for it. The regular-file test
// is needed because a folder can carry the execute permission too.
bool IsProgram(const std::string& path)
{
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// Whether the autosave file is waiting unrecovered: it loads and its root does not read has-recovered "true".
bool AutosaveIsWaiting(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    hcXML document;
    // The default of false makes a file without the attribute count as waiting. A file that does
    // not load counts as not waiting, so the author is not offered a recovery from it.
    return document.Load(path) && !document.GetBool("has-recovered", false);
}

} // namespace

// The steps depend on each other: the recent list is loaded before the menus that show it, the
// main frame comes before the canvas host that wraps its scene view, and the project commands come
// before BindCommands, whose handlers use them. The engine is not started here; that waits for
// StartEngine.
TopWindow::TopWindow()
    : wxFrame(nullptr, wxID_ANY, "Tessivo", wxDefaultPosition, wxSize(1024, 768), wxDEFAULT_FRAME_STYLE | wxMAXIMIZE,
              "frame")
{
    // The log is reopened first, so that what the later steps report goes to this file.
    hcDebug::Reopen(RootPath("Editor.log.txt"));
    accessible::NamePictureButtons();
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(IconRegistry::kProgramIcon)) SetIcon(*icon);
    m_recent.Load(*EditorConfig::Get());
    BuildMenus();
    // The design tool starts with an argument vector from any window (the asset library pane names a library
    // file, an asset and its kind); this window tracks it and offers to reload the library when it ends.
    designtool::SetStarter([this](const std::vector<std::string>& arguments) {
        // Its end offers to rebuild the asset library, which must not happen under a running player.
        if (RefusedDuringPlay("The markup design tool")) return;
        // The path is worked out at every start instead of once, so the setting is asked again
        // each time the tool is launched.
        const std::string tool = DesignToolPath();
        if (!IsProgram(tool)) {
            LogError(hcDebug::Get(), "The markup design tool %s is missing (setting DesignToolCommand)", tool.c_str());
            wxMessageBox(wxString::FromUTF8("Unable to locate '" + tool + "'\nTry reinstalling Tessivo."), "Error",
                         wxOK | wxICON_ERROR | wxCENTRE, this);
            return;
        }
        // The program itself is the first element, as a started process expects. The arguments
        // stay separate elements, so a file or asset name with spaces needs no quoting.
        std::vector<std::string> argv{tool};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // Start returns the process id, or 0 when nothing was started. The id is remembered below
        // because the callback reports the same id at the end, and OnDesignToolEnded ignores any
        // id it does not find. The callback holds this window, which is why the destructor makes
        // the spawner forget each remembered process.
        const long pid =
            GetProcessSpawner().Start(argv, GetRootFolder(), [this](long ended, int) { OnDesignToolEnded(ended); });
        if (pid != 0)
            m_designTools.insert(pid);
        else
            wxMessageBox(wxString::FromUTF8("Unable to start '" + tool + "'."), "Error", wxOK | wxICON_ERROR | wxCENTRE,
                         this);
    });
    m_mainFrame = new MainFrame(this, &m_app);
    // The host is built from the scene view and then given back to it, so the two know each other.
    // StartEngine later passes the same host to the application.
    m_host = std::make_unique<CanvasHost>(m_mainFrame->GetSceneView());
    m_mainFrame->GetSceneView()->SetHost(m_host.get());
    BuildToolBar();
    // The window observes both the application and the story manager; both registrations are
    // undone in the destructor.
    m_app.AddObserver(this);
    m_app.GetStoryManager().AddObserver(this);
    // The project commands keep working on this window's own recent list, the one the File menu is
    // built from. The callback below renews the title when they report a change.
    m_projectCommands = std::make_unique<ProjectCommands>(m_app, this, &m_recent);
    m_projectCommands->SetOnChange([this] { UpdateTitle(); });
    m_app.SetAuthorMessages([this](const std::string& text, const std::string& caption) {
        // The caption alone picks the icon: "Error" gives the error icon, "No actions" the warning
        // icon, and any other caption the information icon. Rewording one of these captions where
        // it is sent would change the icon shown here.
        const long icon = caption == "Error" ? wxICON_ERROR : caption == "No actions" ? wxICON_WARNING : wxICON_INFORMATION;
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | icon, this);
    });
    BindCommands();
    UpdateTitle();
}

TopWindow::~TopWindow()
{
    // The placeholder pictures hold device textures: they go while the device is there.
    ReleaseThumbnailPlaceholder();
    VideoChannelSet::SetPlaceholder(nullptr);
    // The recent list and the pane layout are saved here, while the panes they describe still
    // exist.
    m_recent.Save(*EditorConfig::Get());
    if (m_mainFrame != nullptr) m_mainFrame->SaveExitLayout();
    // A design tool still running is let be; its end is no longer reported to this window.
    designtool::SetStarter(nullptr);
    for (long pid : m_designTools) GetProcessSpawner().Forget(pid);
    m_designTools.clear();
    // The panes and the scene view still refer to the application and the engine: they go first.
    if (m_app.IsPlaying()) m_app.GetStoryManager().GetStoryPlayer()->Stop();
    // The window stops observing before its children go, so no notice can reach a handler that
    // would touch a destroyed menu or pane.
    m_app.GetStoryManager().RemoveObserver(this);
    m_app.RemoveObserver(this);
    // Deleting null does nothing, so a start screen that was switched off needs no test. A deleted
    // dialog takes itself off its parent's list of children, so DestroyChildren does not meet it
    // again.
    delete m_startScreen;
    // The children are destroyed here and not left to the base class: its destructor runs only
    // after the members of this class, the application among them, are gone.
    DestroyChildren();
    m_mainFrame = nullptr;
}

// Null once the destructor has let go of the main frame, so callers outside the window's normal
// life must test the result.
GameWindow* TopWindow::GetSceneView() const { return m_mainFrame != nullptr ? m_mainFrame->GetSceneView() : nullptr; }

// Starts the engine on the visible canvas, loads the assets and settles which project is open at
// first: the recovered autosave, the project named, or a new one. It returns false, after showing
// the device's error text, when the engine does not start; nothing is loaded in that case.
bool TopWindow::StartEngine(const std::string& projectPath)
{
    // A GL context can be made current only once the canvas is on screen.
    GameWindow* view = GetSceneView();
    // The wait handles events until the canvas appears, for five seconds at most. After that the
    // start is tried anyway, and a failure shows up as the result of Start instead of an endless
    // wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!view->IsShownOnScreen() && std::chrono::steady_clock::now() < until) wxYield();
    wxYield();
    if (!m_app.Start(m_host.get())) {
        const std::string text = hcDirectXDevice::Get()->GetLastErrorText();
        wxMessageBox(wxString::FromUTF8(text + "\n\n Read Editor.log.txt for further details."), "Error",
                     wxOK | wxICON_ERROR, this);
        return false;
    }
    // The client size is in logical units while the viewport is set in pixels, hence the scale:
    // 800 x 600 at a factor of 2 gives 1600 x 1200. An empty size is not passed on.
    const wxSize size = view->GetClientSize();
    const double scale = view->GetContentScaleFactor();
    if (size.x > 0 && size.y > 0) m_app.SetViewportSize(int(size.x * scale), int(size.y * scale));
    m_mainFrame->OnEngineStarted();
    // The pictures are loaded only after the start has succeeded, because they hold device
    // textures.
    LoadPlaceholderPictures();
    m_app.LoadAssetFolder(RootPath("Assets"));
    m_app.LoadAssetFolder(RootPath("Projects/Templates"));
    // A test play that did not end normally left its safety copy: it is offered also when a project is named,
    // before that project is opened (declined, it stays waiting for a later start).
    auto recoverInstead = [&] {
        if (!AutosaveIsWaiting(m_app.GetAutosavePath())) return false;
        const wxString question = "A project autosaved before a test play that did not end normally was not "
                                  "recovered.\n\nRecover it instead of opening " + wxString::FromUTF8(projectPath) + "?";
        // Any answer but Yes, closing the box included, counts as a refusal and leads on to the
        // named project.
        if (wxMessageBox(question, "Autosave", wxYES_NO | wxICON_QUESTION, this) != wxYES) return false;
        if (m_app.RecoverAutosave()) return true;
        wxMessageBox(wxString::FromUTF8("The autosaved project could not be recovered.\n" + m_app.GetLastError()),
                     "Autosave", wxOK | wxICON_ERROR, this);
        // A recovery that fails also returns false, so after the error message the named project
        // is opened as if there had been no autosave.
        return false;
    };
    if (!projectPath.empty()) {
        if (recoverInstead()) {
            // The author chose the autosave over the project named.
        } else if (!m_app.OpenProject(projectPath)) {
            wxMessageBox(wxString::FromUTF8("Unable to open file\n" + m_app.GetLastError()), "Open", wxOK | wxICON_ERROR,
                         this);
            // A file that cannot be opened still leaves the editor with a project, a new empty
            // one, so the rest of the window has something to work on.
            m_app.NewProject();
        }
    } else if (m_app.RecoverAutosave()) {
        wxMessageBox("Autosaved project was recovered", "Autosave", wxOK | wxICON_INFORMATION, this);
    } else {
        m_app.NewProject();
    }
    UpdateTitle();
    view->Refresh(false);
    // The result is null when the setting switches the start screen off, so each use of the
    // pointer has to allow for that.
    m_startScreen = StartScreen::ShowAtStart(this);
    return true;
}

void TopWindow::LoadPlaceholderPictures()
{
    // What video objects show before their first frame, and thumbnail traits for an empty saved-game slot.
    auto load = [](const char* name) -> hcTexture* {
        // The unique pointer frees the texture when loading fails. On success release gives up
        // ownership, and the bare pointer goes to the setter. A missing picture is only logged,
        // and the setter then receives null, which means no placeholder.
        auto texture = std::make_unique<hcTexture>();
        const std::string path = RootPath(std::string("Config/") + name);
        if (texture->LoadSource(path)) return texture.release();
        LogWarning(hcDebug::Get(), "The placeholder picture %s could not be loaded", path.c_str());
        return nullptr;
    };
    VideoChannelSet::SetPlaceholder(load("novideo.jpg"));
    SetThumbnailPlaceholder(load("thumbnail.jpg"));
}

// Builds the menu bar, which owns the menus once they are appended. The menus kept in members are
// the ones UpdateMenu must recognise when they open. Items carry only ids here; their handlers are
// attached in BindCommands.
void TopWindow::BuildMenus()
{
    auto* bar = new wxMenuBar();

    m_fileMenu = new wxMenu();
    auto* newMenu = new wxMenu();
    Item(newMenu, cmd::kNewProject, "New project\tCtrl+N");
    Item(newMenu, cmd::kNewFromTemplate, "New project from template...\tCtrl+Shift+N");
    // The item is made by hand because Item takes no submenu, and AppendSubMenu leaves no moment
    // to set the icon before the item is added.
    auto* newItem = new wxMenuItem(m_fileMenu, wxID_ANY, "&New...", wxEmptyString, wxITEM_NORMAL, newMenu);
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(37)) newItem->SetBitmap(*icon);
    m_fileMenu->Append(newItem);
    Item(m_fileMenu, cmd::kOpen, "&Open...\tCtrl+O", 38);
    m_recentMenu = new wxMenu();
    m_fileMenu->AppendSubMenu(m_recentMenu, "Open &recent...");
    Item(m_fileMenu, cmd::kSave, "&Save\tCtrl+S", 39);
    Item(m_fileMenu, cmd::kSaveAs, "Save &as...\tCtrl+Shift+S");
    m_fileMenu->AppendSeparator();
    auto* importMenu = new wxMenu();
    Item(importMenu, cmd::kImportImages, "Images...", 17);
    Item(importMenu, cmd::kImportAudio, "Audio files...", 22);
    Item(importMenu, cmd::kImportBitmapFonts, "Bitmap fonts...", 9);
    m_fileMenu->AppendSubMenu(importMenu, "Import assets...");
    auto* exportMenu = new wxMenu();
    Item(exportMenu, cmd::kExportStandAlone, "Stand-alone game");
    Item(exportMenu, cmd::kExportTemplate, "Project template");
    m_fileMenu->AppendSubMenu(exportMenu, "&Export...");
    m_fileMenu->AppendSeparator();
    Item(m_fileMenu, cmd::kLaunchDesignTool, "Launch TessivoML &Layouter\tCtrl+Alt+X", 63);
    Item(m_fileMenu, cmd::kExit, "E&xit");
    bar->Append(m_fileMenu, "&File");

    // This toolkit shows a key beside a menu item only when the key is bound to it: Ctrl+Z and Ctrl+Y run these
    // items wherever the focused control leaves them (the scene view and the dialogue writer answer them
    // themselves; text fields keep them, see OnCharHook).
    m_editMenu = new wxMenu();
    Item(m_editMenu, cmd::kUndo, "Undo\tCtrl+Z");
    Item(m_editMenu, cmd::kRedo, "Redo\tCtrl+Y");
    bar->Append(m_editMenu, "&Edit");

    auto* viewMenu = new wxMenu();
    Item(viewMenu, cmd::kToggleGridMenu, "Toggle &grid\tAlt+G", 40);
    bar->Append(viewMenu, "&View");

    m_novelMenu = new wxMenu();
    Item(m_novelMenu, cmd::kPlayFromBeginning, "Play from &beginning\tCtrl+F5");
    Item(m_novelMenu, cmd::kPlayFromCurrentPage, "Play from &current page\tF5");
    Item(m_novelMenu, cmd::kPlayStandAlone, "Play as s&tand-alone\tF7");
    Item(m_novelMenu, cmd::kStop, "&Stop\tF6");
    m_novelMenu->AppendSeparator();
    Item(m_novelMenu, cmd::kPreviousPage, "Go to previous page\tCtrl+PgUp");
    Item(m_novelMenu, cmd::kNextPage, "Go to next page\tCtrl+PgDn");
    m_novelMenu->AppendSeparator();
    // Greyed from the beginning, because a game state can be saved or loaded only during test
    // play; OnPlayStarted enables both items.
    Item(m_novelMenu, cmd::kQuickSave, "Save game state (Quick save)\tCtrl+Alt+S")->Enable(false);
    Item(m_novelMenu, cmd::kQuickLoad, "Load game state (Quick load)\tCtrl+Alt+L")->Enable(false);
    m_novelMenu->AppendSeparator();
    Item(m_novelMenu, cmd::kNovelProperties, "&Properties...");
    bar->Append(m_novelMenu, "&Novel");

    m_windowMenu = new wxMenu();
    // The check marks of the pane items are not kept up to date as panes come and go: UpdateMenu
    // sets them each time the menu opens.
    Item(m_windowMenu, cmd::kStoryWindowPane, "&Story window\tAlt+N", -1, wxITEM_CHECK);
    Item(m_windowMenu, cmd::kPropertyInspectorPane, "&Property inspector\tAlt+P", -1, wxITEM_CHECK);
    Item(m_windowMenu, cmd::kAssetLibraryPane, "&Asset library\tAlt+A", -1, wxITEM_CHECK);
    Item(m_windowMenu, cmd::kScriptEditorPane, "&Script editor\tAlt+S", -1, wxITEM_CHECK);
    Item(m_windowMenu, cmd::kActionWindowPane, "Action window\tAlt+E", -1, wxITEM_CHECK);
    Item(m_windowMenu, cmd::kSceneViewPane, "Scene &view\tAlt+V", -1, wxITEM_CHECK);
    Item(m_windowMenu, cmd::kConsolePane, "&Console window\tAlt+C", -1, wxITEM_CHECK);
    Item(m_windowMenu, cmd::kCastManagerPane, "Cast &manager\tAlt+M", -1, wxITEM_CHECK);
    m_windowMenu->AppendSeparator();
    // The toolkit refuses Ctrl+Tab as a menu key (it moves the focus between controls): the window takes it
    // (OnCharHook) and the label cannot show it.
    Item(m_windowMenu, cmd::kToggleAllPanels, "Toggle all panels");
    Item(m_windowMenu, cmd::kDetachSceneView, "Detach scene view", -1, wxITEM_CHECK);
    m_windowMenu->AppendSeparator();
    auto* workspaces = new wxMenu();
    Item(workspaces, cmd::kRestoreDefaultWorkspace, "Restore default\tAlt+0");
    // The ids run in step with n: for workspace 3, Load is kRestoreDefaultWorkspace + 3 and Save
    // is kSaveWorkspaceFirst + 2. BindCommands gets the workspace number back by subtracting a
    // fixed number from the id, so both id ranges must stay consecutive.
    for (int n = 1; n <= 4; ++n) {
        auto* workspace = new wxMenu();
        Item(workspace, cmd::kRestoreDefaultWorkspace + n, ("Load\tAlt+" + std::to_string(n)).c_str());
        Item(workspace, cmd::kSaveWorkspaceFirst + n - 1, ("Save\tCtrl+Alt+" + std::to_string(n)).c_str());
        workspaces->AppendSubMenu(workspace, wxString::Format("Workspace #%d", n));
    }
    m_windowMenu->AppendSubMenu(workspaces, "Workspace");
    bar->Append(m_windowMenu, "&Window");

    auto* helpMenu = new wxMenu();
    Item(helpMenu, cmd::kHelp, "Tessivo Help\tF1");
    helpMenu->AppendSeparator();
    Item(helpMenu, cmd::kVisitWebSite, "Visit Web site...");
    Item(helpMenu, cmd::kViewStartScreen, "View start-up screen");
    Item(helpMenu, cmd::kAbout, "About Tessivo");
    bar->Append(helpMenu, "&Help");

    SetMenuBar(bar);
    RebuildRecentMenu();
    // The menu has just been built from the list, so the pending change is taken here; otherwise
    // the first opening of the File menu would build it a second time.
    m_recent.TakeChanged();
}

// The play and stop tools use the same ids as their menu items, so one handler and one
// EnableCommand call serve both. New, open, save and grid have tool ids of their own and need
// their own binding, and saving its own entry in kDisabledDuringPlay.
void TopWindow::BuildToolBar()
{
    wxToolBar* tools = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, 0, "toolbar");
    tools->SetToolBitmapSize(wxSize(16, 16));
    tools->AddTool(cmd::kNewProjectTool, "", IconBitmap(37), "Create a new novel");
    tools->AddTool(cmd::kOpenTool, "", IconBitmap(38), "Open existing novel");
    tools->AddTool(cmd::kSaveTool, "", IconBitmap(39), "Save this novel");
    tools->AddSeparator();
    tools->AddTool(cmd::kToggleGridTool, "", IconBitmap(40), "Toggle grid");
    tools->AddTool(cmd::kZoomTool, "", IconBitmap(41), "Zoom");
    tools->AddSeparator();
    tools->AddTool(cmd::kPlayStandAlone, "", IconBitmap(57), "Play novel as stand-alone");
    tools->AddSeparator();
    tools->AddTool(cmd::kPlayFromBeginning, "", IconBitmap(31), "Play novel from beginning");
    tools->AddTool(cmd::kPlayFromCurrentPage, "", IconBitmap(32), "Play novel from current page");
    tools->AddTool(cmd::kStop, "", IconBitmap(35), "Stop");
    tools->EnableTool(cmd::kStop, false);
    // Realize has to come after the last tool is added, since it lays out the bar.
    tools->Realize();
}

void TopWindow::BindCommands()
{
    // Ties one handler to one id for menu items and tools alike, as both send the same event type.
    // The ranges of ids further down call Bind directly with a first and a last id.
    auto on = [this](int id, auto handler) { Bind(wxEVT_MENU, handler, id); };
    auto playing = [this] { return m_app.IsPlaying(); };

    on(cmd::kNewProject, [this](wxCommandEvent&) { m_projectCommands->New(); });
    on(cmd::kNewProjectTool, [this](wxCommandEvent&) { m_projectCommands->New(); });
    on(cmd::kOpen, [this](wxCommandEvent&) { m_projectCommands->OpenChosen(); });
    on(cmd::kOpenTool, [this](wxCommandEvent&) { m_projectCommands->OpenChosen(); });
    on(cmd::kSave, [this](wxCommandEvent& e) { OnSaveProject(e); });
    on(cmd::kSaveTool, [this](wxCommandEvent& e) { OnSaveProject(e); });
    on(cmd::kSaveAs, [this](wxCommandEvent& e) { OnSaveProjectAs(e); });
    on(cmd::kNovelProperties, [this](wxCommandEvent& e) { OnNovelProperties(e); });
    // Close(false) lets the close be vetoed, so leaving by the menu takes the same path through
    // OnClose, with its question about unsaved work, as the window's close button.
    on(cmd::kExit, [this](wxCommandEvent&) { Close(false); });
    on(cmd::kLaunchDesignTool, [this](wxCommandEvent& e) { OnLaunchDesignTool(e); });
    Bind(wxEVT_MENU, &TopWindow::OnOpenRecent, this, cmd::kRecentFirst, cmd::kRecentLast);

    // The Window menu's panes by slot.
    const std::pair<int, int> panes[] = {
        {cmd::kStoryWindowPane, MainFrame::kSlotStory},     {cmd::kPropertyInspectorPane, MainFrame::kSlotProperties},
        {cmd::kAssetLibraryPane, MainFrame::kSlotAssets},   {cmd::kScriptEditorPane, MainFrame::kSlotScript},
        {cmd::kActionWindowPane, MainFrame::kSlotActions},  {cmd::kSceneViewPane, MainFrame::kSlotSceneView},
        {cmd::kConsolePane, MainFrame::kSlotConsole},       {cmd::kCastManagerPane, MainFrame::kSlotCast}};
    for (const auto& [id, slot] : panes)
        on(id, [this, slot = slot](wxCommandEvent&) { m_mainFrame->TogglePane(slot); });
    on(cmd::kToggleAllPanels, [this](wxCommandEvent&) { m_mainFrame->ToggleAllPanels(); });
    on(cmd::kDetachSceneView,
       [this](wxCommandEvent&) { m_mainFrame->SetSceneViewDetached(!m_mainFrame->IsSceneViewDetached()); });
    auto grid = [this](wxCommandEvent&) {
        m_app.SetGrid(!m_app.IsGridOn());
        m_app.ForceRedraw();
    };
    on(cmd::kToggleGridMenu, grid);
    on(cmd::kToggleGridTool, grid);
    // One handler serves the whole range, Restore default included: the id less 100 is the
    // workspace number.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { m_mainFrame->LoadWorkspace(e.GetId() - 100, this); },
         cmd::kRestoreDefaultWorkspace, cmd::kLoadWorkspaceLast);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { m_mainFrame->SaveWorkspace(e.GetId() - 110, this); },
         cmd::kSaveWorkspaceFirst, cmd::kSaveWorkspaceLast);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        // The distance from kZoomFirst is the index into the zoom table, so the second entry of
        // the zoom menu takes element 1. The labels in OnZoomMenu must keep the order of that
        // table.
        m_app.SetZoom(cmd::kZoomLevels[e.GetId() - cmd::kZoomFirst]);
        m_app.ForceRedraw();
    }, cmd::kZoomFirst, cmd::kZoomLast);
    on(cmd::kZoomTool, [this](wxCommandEvent& e) { OnZoomMenu(e); });

    on(cmd::kImportImages, [this](wxCommandEvent& e) { OnImport(e); });
    on(cmd::kImportAudio, [this](wxCommandEvent& e) { OnImport(e); });
    on(cmd::kImportBitmapFonts, [this](wxCommandEvent& e) { OnImport(e); });

    on(cmd::kExportStandAlone, [this](wxCommandEvent&) {
        if (RefusedDuringPlay("Export stand-alone game")) return;
        ExportGameDialog dialog(this, &m_app);
        dialog.ShowModal();
    });
    on(cmd::kExportTemplate, [this](wxCommandEvent&) {
        if (RefusedDuringPlay("Export project template")) return;
        ExportTemplateDlg dialog(this, wxID_ANY, &m_app);
        dialog.ShowModal();
    });
    on(cmd::kNewFromTemplate, [this](wxCommandEvent&) {
        LoadTemplateDlg dialog(this, wxID_ANY);
        // Cancelling, or confirming without a template, leaves the current project alone.
        if (dialog.ShowModal() != wxID_OK || dialog.GetTemplatePath().empty()) return;
        m_projectCommands->NewFromTemplate(dialog.GetTemplatePath().utf8_string());
    });

    on(cmd::kUndo, [this](wxCommandEvent& e) { OnUndoRedo(e); });
    on(cmd::kRedo, [this](wxCommandEvent& e) { OnUndoRedo(e); });
    on(cmd::kHelp, [](wxCommandEvent&) { OpenHelpPage("index.html"); });
    on(cmd::kAbout, [this](wxCommandEvent&) { AboutWindow(this, wxID_ANY).ShowModal(); });
    on(cmd::kVisitWebSite, [](wxCommandEvent&) { LaunchBrowser(kWebSite); });
    on(cmd::kViewStartScreen, [this](wxCommandEvent&) {
        if (m_startScreen != nullptr) m_startScreen->Show();
    });
    on(cmd::kNextPage, [this](wxCommandEvent& e) { OnGoToPage(e); });
    on(cmd::kPreviousPage, [this](wxCommandEvent& e) { OnGoToPage(e); });

    // Shared by both play commands; a second start while a play is running is ignored.
    auto play = [this, playing](bool fromStart) {
        if (playing()) return;
        tesProjectManager::Get()->NewUID();
        if (fromStart)
            m_app.PlayFromStart();
        else
            m_app.PlayFromCurrentPage();
    };
    on(cmd::kPlayFromBeginning, [play](wxCommandEvent&) { play(true); });
    on(cmd::kPlayFromCurrentPage, [play](wxCommandEvent&) { play(false); });
    on(cmd::kStop, [this, playing](wxCommandEvent&) {
        if (playing()) m_app.GetStoryManager().GetStoryPlayer()->Stop();
    });
    on(cmd::kPlayStandAlone, [this](wxCommandEvent& e) { OnPlayStandAlone(e); });
    on(cmd::kQuickSave, [this](wxCommandEvent& e) { OnQuickSaveLoad(e); });
    on(cmd::kQuickLoad, [this](wxCommandEvent& e) { OnQuickSaveLoad(e); });

    Bind(wxEVT_MENU_OPEN, &TopWindow::OnMenuOpen, this);
    Bind(wxEVT_CHAR_HOOK, &TopWindow::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &TopWindow::OnClose, this);
}

void TopWindow::RebuildRecentMenu()
{
    while (m_recentMenu->GetMenuItemCount() > 0) m_recentMenu->Destroy(m_recentMenu->FindItemByPosition(0));
    // An item's position is its id less kRecentFirst, and OnOpenRecent uses that as the index into
    // the list. The menu must therefore be rebuilt whenever the list changes, or an item would
    // open a different file from the one it names.
    const std::vector<std::string>& paths = m_recent.GetPaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        auto* item = new wxMenuItem(m_recentMenu, cmd::kRecentFirst + int(i), MenuLabel(RecentFileList::Label(paths[i])));
        if (const wxIcon* icon = IconRegistry::Get()->GetIcon(IconRegistry::kNovelProperties)) item->SetBitmap(*icon);
        m_recentMenu->Append(item);
    }
    // The placeholder borrows the first id of the range but is disabled, so it cannot send a
    // command for an entry that does not exist.
    if (paths.empty()) m_recentMenu->Append(cmd::kRecentFirst, "(Empty)")->Enable(false);
}

// Brings a menu up to date just before it is shown, reading the current state instead of relying
// on notices. Menus that are not recognised are left as they are.
void TopWindow::UpdateMenu(wxMenu* menu)
{
    if (menu == nullptr) return;
    const bool playing = m_app.IsPlaying();
    if (menu == m_windowMenu && m_mainFrame != nullptr) {
        const std::pair<int, int> panes[] = {
            {cmd::kStoryWindowPane, MainFrame::kSlotStory},    {cmd::kActionWindowPane, MainFrame::kSlotActions},
            {cmd::kAssetLibraryPane, MainFrame::kSlotAssets},  {cmd::kScriptEditorPane, MainFrame::kSlotScript},
            {cmd::kPropertyInspectorPane, MainFrame::kSlotProperties}, {cmd::kSceneViewPane, MainFrame::kSlotSceneView},
            {cmd::kConsolePane, MainFrame::kSlotConsole},      {cmd::kCastManagerPane, MainFrame::kSlotCast}};
        for (const auto& [id, slot] : panes) menu->Check(id, m_mainFrame->IsPaneShown(slot));
        const bool detached = m_mainFrame->IsSceneViewDetached();
        menu->Check(cmd::kDetachSceneView, detached);
        // The docked scene view cannot be hidden; floating, it can.
        menu->Enable(cmd::kSceneViewPane, detached);
    } else if (menu == m_editMenu) {
        UndoStack* undo = UndoStack::Get();
        // A history that could be stepped is still refused during play, in keeping with
        // OnUndoRedo.
        const bool canUndo = undo->CanUndo() && !playing;
        const bool canRedo = undo->CanRedo() && !playing;
        menu->SetLabel(cmd::kUndo, wxString::FromUTF8(undo->GetUndoLabel()));
        menu->SetLabel(cmd::kRedo, wxString::FromUTF8(undo->GetRedoLabel()));
        menu->Enable(cmd::kUndo, canUndo);
        menu->Enable(cmd::kRedo, canRedo);
    } else if (menu == m_fileMenu) {
        // The File menu is where the recent list is visible, so a rebuild can wait until that menu
        // opens, and it happens only after a change.
        if (m_recent.TakeChanged()) RebuildRecentMenu();
    } else if (menu == m_novelMenu) {
        menu->Enable(cmd::kPlayFromBeginning, !playing);
        menu->Enable(cmd::kPlayFromCurrentPage, !playing);
        menu->Enable(cmd::kPlayStandAlone, !playing);
        menu->Enable(cmd::kStop, playing);
    }
}

// Sees keys before the focused control does. A key that is not passed on with Skip ends here and
// reaches neither the control nor the menu shortcuts.
void TopWindow::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // The modifiers are compared exactly, so Ctrl+Shift+Z or Ctrl+Alt+S passes through untouched.
    if (event.GetModifiers() != wxMOD_CONTROL) {
        event.Skip();
        return;
    }
    if (key == WXK_TAB) {
        // The key is turned into the menu command, so it runs the same handler as the menu item.
        // Returning without Skip keeps the toolkit from also moving the focus.
        wxCommandEvent toggle(wxEVT_MENU, cmd::kToggleAllPanels);
        toggle.SetEventObject(this);
        ProcessWindowEvent(toggle);
        return;
    }
    if (key == 'Z' || key == 'Y') {
        // A focused text field takes the key even when it has nothing left to undo; otherwise one
        // Ctrl+Z too many while typing would step the project's history.
        if (auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
            if (key == 'Z' && text->CanUndo()) text->Undo();
            if (key == 'Y' && text->CanRedo()) text->Redo();
            return;
        }
    }
    event.Skip();
}

void TopWindow::OnMenuOpen(wxMenuEvent& event)
{
    UpdateMenu(event.GetMenu());
    event.Skip();
}

void TopWindow::EnableCommand(int id, bool enable)
{
    // The id is looked up first because some commands exist only in the menus or only on the
    // toolbar, and the menu bar objects to an id it does not have.
    if (wxMenuBar* bar = GetMenuBar())
        if (bar->FindItem(id) != nullptr) bar->Enable(id, enable);
    if (wxToolBar* tools = GetToolBar())
        if (tools->FindById(id) != nullptr) tools->EnableTool(id, enable);
}

void TopWindow::OnPlayStarted()
{
    // Disabling here and not just in UpdateMenu matters for the toolbar and the shortcut keys,
    // which can be used without any menu being opened.
    for (int id : kDisabledDuringPlay) EnableCommand(id, false);
    for (int id : kEnabledDuringPlay) EnableCommand(id, true);
}

// Enables the whole list first and then narrows it for the current page; the other way round, the
// loop would undo the narrowing.
void TopWindow::OnPlayStopped()
{
    for (int id : kDisabledDuringPlay) EnableCommand(id, true);
    for (int id : kEnabledDuringPlay) EnableCommand(id, false);
    // The Edit menu decides Undo and Redo when it opens; the current page decides Play from current page.
    UpdatePlayFromPage(m_app.GetStoryManager().GetCurrentPage());
    if (m_reloadAfterPlay) {
        m_reloadAfterPlay = false;
        // The question is put off until the current event has been handled, so the modal box does
        // not open in the middle of the stop notice. The flag is cleared first, so one delayed
        // reload leads to one question.
        CallAfter([this] { AskToReloadAssets(); });
    }
}

void TopWindow::OnPageSelected(tesPage* page) { UpdatePlayFromPage(page); }

void TopWindow::UpdatePlayFromPage(tesPage* page)
{
    // Playing from the current page needs a selected page of kind 0 and no play under way. The
    // null test comes first because there may be no current page.
    const bool playable = page != nullptr && page->GetKind() == 0 && !m_app.IsPlaying();
    EnableCommand(cmd::kPlayFromCurrentPage, playable);
}

void TopWindow::OnProjectLoaded() { UpdateTitle(); }

void TopWindow::OnProjectCreated() { UpdateTitle(); }

void TopWindow::OnProgress(float fraction, const std::string& message) { UpdateProgressDialog(fraction, message); }

void TopWindow::OnPackageWritten() { HideProgressDialog(); }

void TopWindow::UpdateTitle()
{
    SetTitle(wxString::FromUTF8("Tessivo - " + tesProjectManager::Get()->GetName()));
}

// Returns true, and logs a notice, when the command must not run now. It backs up the greyed-out
// items for commands that come another way, such as a design tool started from a pane.
bool TopWindow::RefusedDuringPlay(const char* command)
{
    if (!m_app.IsPlaying()) return false;
    LogNotice(hcDebug::Get(), "%s is not available during test play", command);
    return true;
}

void TopWindow::OnClose(wxCloseEvent& event)
{
    // Play is stopped before the question about saving, because during play the story holds the
    // played scene and not the project.
    if (m_app.IsPlaying()) m_app.GetStoryManager().GetStoryPlayer()->Stop();
    m_app.AnnounceClosing();
    // A save under "Yes" that fails (or is cancelled) keeps the window: the author has seen why.
    if (event.CanVeto() && !m_projectCommands->ConfirmDiscard("Close")) {
        event.Veto();
        return;
    }
    // Destroy delays the deletion of a top-level window until pending events are handled, so the
    // window still exists while this handler returns.
    Destroy();
}

void TopWindow::OnOpenRecent(wxCommandEvent& event)
{
    m_projectCommands->OpenRecent(m_recent.GetAt(size_t(event.GetId() - cmd::kRecentFirst)));
}

void TopWindow::OnSaveProject(wxCommandEvent&)
{
    if (RefusedDuringPlay("Save")) return;
    if (m_projectCommands->Save())
        wxMessageBox("Project successfully saved", "Saved", wxOK | wxICON_INFORMATION, this);
}

void TopWindow::OnSaveProjectAs(wxCommandEvent&)
{
    if (RefusedDuringPlay("Save as")) return;
    if (m_projectCommands->SaveAs(""))
        wxMessageBox("Project successfully saved", "Saved", wxOK | wxICON_INFORMATION, this);
}

void TopWindow::OnNovelProperties(wxCommandEvent&)
{
    // Unlike saving and exporting, this stops a running play instead of refusing, so the dialog
    // edits the project itself.
    if (m_app.IsPlaying()) m_app.GetStoryManager().GetStoryPlayer()->Stop();
    ProjectPane dialog(this, wxID_ANY);
    if (dialog.ShowModal() != wxID_OK) return;
    // Only a confirmed dialog gets this far. The canvas is fitted before the redraw so that the
    // picture uses the new dimensions, and the title is renewed because it shows the project name.
    m_app.FitCanvas();
    m_app.ForceRedraw();
    UpdateTitle();
}

void TopWindow::OnPlayStandAlone(wxCommandEvent&)
{
    // During play the story holds the played scene, not the project.
    if (RefusedDuringPlay("Play as stand-alone")) return;
    const std::string runner = RootPath("Runner");
    if (!IsProgram(runner)) {
        LogError(hcDebug::Get(), "Stand-alone play: the runner %s is missing", runner.c_str());
        wxMessageBox(wxString::FromUTF8("Unable to locate '" + runner + "'\nTry reinstalling Tessivo."), "Error",
                     wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    ShowProgressDialog(this, "Building stand-alone", "Building..");
    const std::string package = WritePreviewPackage(m_app);
    // The progress dialog is hidden before the result is tested, so it goes away after a failure
    // as well.
    HideProgressDialog();
    // A package that could not be written has been reported by the writer.
    if (package.empty()) return;
    // The runner gets its own path, the package and the debug switch. No callback is given, so its
    // end is not followed, and several runners may be open at once; 0 again means that nothing
    // started.
    if (GetProcessSpawner().Start({runner, package, "-debug"}, GetRootFolder(), nullptr) == 0)
        wxMessageBox(wxString::FromUTF8("Unable to start '" + runner + "'."), "Error", wxOK | wxICON_ERROR | wxCENTRE,
                     this);
}

// Goes through the starter installed in the constructor, so the menu command gets the same checks
// and tracking as a launch from a pane. The empty list opens the tool without a particular asset.
void TopWindow::OnLaunchDesignTool(wxCommandEvent&) { designtool::Start({}); }

void TopWindow::OnDesignToolEnded(long pid)
{
    // Erasing doubles as the test: an id that is not in the set removes nothing, and its end is
    // ignored.
    if (m_designTools.erase(pid) == 0) return;
    if (m_app.IsPlaying()) {
        // A flag and not a counter: if three tools end during one play, the author is still asked
        // once, after the play stops.
        m_reloadAfterPlay = true;
        return;
    }
    AskToReloadAssets();
}

void TopWindow::AskToReloadAssets()
{
    if (wxMessageBox("TessivoML Layouter has closed.\nReload the Asset library?", "Tessivo",
                     wxYES_NO | wxICON_QUESTION | wxCENTRE, this) != wxYES)
        return;
    // Tested after the answer, so a play that has begun in the meantime still prevents the
    // rebuild.
    if (RefusedDuringPlay("Rebuilding the asset library")) return;
    m_app.RebuildAssetLibrary();
}

void TopWindow::OnImport(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The same two tests, in the same order, pick the wizard below; any id that is neither images
    // nor audio means bitmap fonts. A further import command would need a case in both places.
    const char* name = id == cmd::kImportImages ? "Import images"
                       : id == cmd::kImportAudio ? "Import audio files"
                                                 : "Import bitmap fonts";
    if (RefusedDuringPlay(name)) return;
    std::unique_ptr<wxDialog> wizard;
    if (id == cmd::kImportImages)
        wizard = std::make_unique<wxImportTexture>(this);
    else if (id == cmd::kImportAudio)
        wizard = std::make_unique<wxImportAudio>(this);
    else
        wizard = std::make_unique<wxImportFont>(this);
    const int result = wizard->ShowModal();
    // The wizard is destroyed before the library is refreshed, so nothing it holds is still in use
    // by then. A cancelled import leaves the library as it is.
    wizard.reset();
    if (result == wxID_OK) RefreshAssetLibraryAfterImport(m_app);
}

void TopWindow::OnZoomMenu(wxCommandEvent&)
{
    wxMenu menu;
    const char* labels[] = {"25%", "50%", "75%", "Actual size", "150%", "200%", "300%"};
    for (int i = 0; i < 7; ++i) menu.Append(cmd::kZoomFirst + i, labels[i]);
    // PopupMenu returns only when the menu is dismissed, so the menu can live on the stack. The
    // choice arrives as an ordinary command in the zoom id range bound in BindCommands.
    PopupMenu(&menu);
}

void TopWindow::OnUndoRedo(wxCommandEvent& event)
{
    // The history is cleared when play stops: stepping it now would change the played story.
    if (RefusedDuringPlay("Undo and redo")) return;
    // Shows the busy cursor until the method returns, since a step may take a while.
    wxBusyCursor busy;
    if (event.GetId() == cmd::kUndo)
        UndoStack::Get()->Undo();
    else
        UndoStack::Get()->Redo();
}

void TopWindow::OnGoToPage(wxCommandEvent& event)
{
    if (m_app.IsPlaying()) return;
    tesStoryManager& story = m_app.GetStoryManager();
    tesPage* current = story.GetCurrentPage();
    tesPage* page = event.GetId() == cmd::kNextPage ? story.GetNextPage(current) : story.GetPreviousPage(current);
    // There may be no page in the chosen direction; the selection then stays where it is.
    if (page != nullptr) story.SelectPage(page, nullptr);
}

void TopWindow::OnQuickSaveLoad(wxCommandEvent& event)
{
    // The guard is the reverse of the usual one: there is a game state to save or load only while
    // a play is running. Both commands use slot 0, so a quick load brings back the last quick
    // save.
    if (!m_app.IsPlaying()) return;
    if (event.GetId() == cmd::kQuickSave)
        m_app.GetGameStateManager().Save(0, "");
    else
        m_app.GetGameStateManager().Load(0);
}
