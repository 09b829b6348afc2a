/*
 * Builds the editor's panes, registers them with a docking manager and moves their arrangement to
 * and from the settings. Panes are addressed by slot: m_panes holds the windows, and PaneInfo
 * finds the manager's entry, whose changes show after the manager's Update. SaveWorkspace writes
 * an arrangement under keys that start with the workspace's prefix, and LoadWorkspace reads it
 * back, checking texts and sizes and bringing lost floating frames back into view. OnEngineStarted
 * must store workspace 0 before it loads another, because damaged pane texts fall back on it.
 */
#include "editor/frame/MainFrame.h"

#include "editor/app/EditorApp.h"
#include "editor/app/EditorConfig.h"
#include "editor/app/IconRegistry.h"
#include "editor/frame/CanvasHost.h"
#include "editor/frame/DockLayout.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/NovelTabPane.h"
#include "editor/frame/PaneSlots.h"
#include "editor/panes/actions/ActionTabPane.h"
#include "engine/core/hcDebug.h"
#include "story/model/tesProjectManager.h"

#include <wx/aui/framemanager.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <algorithm>

const char* const MainFrame::kDefaultCatalogueInfo =
    "name=034bcf184b114ee9000003a900000007;caption=Action catalogue;state=2099196;dir=3;layer=0;row=0;pos=2;"
    "prop=41661;bestw=150;besth=200;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=702;floaty=787;floatw=284;floath=385";

namespace {

// The caption each slot's pane carries (the placeholder has none).
const char* const kCaptions[MainFrame::kSlotCount] = {
    "",       "Scene view",     "Asset library",  "Script editor", "Property inspector",
    "Action window", "Story window", "Console window", "Cast manager",  "Action catalog"};

// The workspace keys of the side panes, in the order they are written.
struct PaneKey
{
    const char* key;
    int slot;
};
// The scene view is missing here because SaveWorkspace writes its "View" key separately, and only
// while the view is detached.
const PaneKey kSavedPanes[] = {{"Novel", MainFrame::kSlotStory},       {"Script", MainFrame::kSlotScript},
                               {"Assets", MainFrame::kSlotAssets},     {"Actions", MainFrame::kSlotActions},
                               {"Properties", MainFrame::kSlotProperties}, {"Console", MainFrame::kSlotConsole},
                               {"Cast", MainFrame::kSlotCast},         {"Catalogue", MainFrame::kSlotCatalogue}};
// The order in which a workspace's panes are loaded (the scene view among them).
const PaneKey kLoadedPanes[] = {{"Novel", MainFrame::kSlotStory},       {"Script", MainFrame::kSlotScript},
                                {"Assets", MainFrame::kSlotAssets},     {"Actions", MainFrame::kSlotActions},
                                {"Properties", MainFrame::kSlotProperties}, {"View", MainFrame::kSlotSceneView},
                                {"Console", MainFrame::kSlotConsole},   {"Cast", MainFrame::kSlotCast},
                                {"Catalogue", MainFrame::kSlotCatalogue}};

// The start of a workspace's keys: number 99 and the pane key "Novel" give "Workspace99Novel".
std::string Prefix(int number) { return "Workspace" + std::to_string(number); }

// The usable area of the display the window is on, or of display 0 when the window lies on none.
// Its width and height serve as the upper limits for stored sizes.
wxRect DisplayArea(const wxWindow* window)
{
    const int index = wxDisplay::GetFromWindow(window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
}

} // namespace

MainFrame::MainFrame(wxWindow* parent, EditorApp* app)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(1024, 768), 0, "panel"), m_app(app)
{
    m_sceneView = new GameWindow(this, app);
    m_panes[kSlotSceneView] = m_sceneView;
    LogInfo(hcDebug::Get(), "Tessivo version: %s", "0.8.7a");

    m_storyWindow = new NovelTabPane(this, app);
    m_panes[kSlotStory] = m_storyWindow;
    m_panes[kSlotAssets] = PaneSlots::MakeAssetsPane(this, app);
    m_panes[kSlotScript] = PaneSlots::MakeScriptPane(this, app);
    m_panes[kSlotActions] = PaneSlots::MakeActionsPane(this, app);
    m_panes[kSlotProperties] = PaneSlots::MakePropertiesPane(this, app);
    auto* placeholder = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel");
    placeholder->SetBackgroundColour(wxColour("DARK GREY"));
    m_panes[kSlotPlaceholder] = placeholder;
    m_panes[kSlotConsole] = PaneSlots::MakeConsolePane(this, app);
    m_panes[kSlotCast] = PaneSlots::MakeCastPane(this, app);
    m_panes[kSlotCatalogue] = PaneSlots::MakeCataloguePane(this, app);

    // The windows must all stand in m_panes by now, since the calls below look them up by slot.
    m_dockManager = std::make_unique<wxAuiManager>(this, wxAUI_MGR_DEFAULT);
    const auto add = [this](int slot, wxAuiPaneInfo info) {
        m_dockManager->AddPane(m_panes[slot], info.Caption(kCaptions[slot]));
    };
    add(kSlotSceneView, wxAuiPaneInfo().Centre().BestSize(800, 600).CloseButton(false).CaptionVisible(false));
    add(kSlotScript, wxAuiPaneInfo().Bottom().Hide());
    add(kSlotStory, wxAuiPaneInfo().Left().BestSize(250, 300).TopDockable(false));
    add(kSlotProperties, wxAuiPaneInfo().Bottom().BestSize(250, 300));
    add(kSlotAssets, wxAuiPaneInfo().Left().BestSize(250, 300).TopDockable(false));
    add(kSlotCatalogue, wxAuiPaneInfo().Bottom().BestSize(150, 200));
    add(kSlotActions, wxAuiPaneInfo().Bottom().BestSize(400, 300));
    add(kSlotPlaceholder, wxAuiPaneInfo().Left().Hide().CloseButton(false).CaptionVisible(false));
    add(kSlotConsole, wxAuiPaneInfo().Bottom().BestSize(640, 300).Hide());
    add(kSlotCast, wxAuiPaneInfo().Left().BestSize(200, 300).Float().Hide());

    m_catalogueInfo = kDefaultCatalogueInfo;
    // Keeps a newly made dock to a fifth of the panel's width and three tenths of its height,
    // about 204 and 230 pixels in a panel of 1024 x 768.
    m_dockManager->SetDockSizeConstraint(0.2, 0.3);
    m_dockManager->Update();
    // Slots 2 to 9 are the side panes. The placeholder (0) and the scene view (1) stay out of this
    // loop and the one in ToggleAllPanels, so hiding the panels leaves the centre as it is.
    for (int slot = kSlotAssets; slot < kSlotCount; ++slot) m_rememberedShown[slot] = IsPaneShown(slot);
}

MainFrame::~MainFrame()
{
    if (m_dockManager) {
        // Floating frames are top-level windows, destroyed only later by the toolkit, and they refer back to
        // the docking manager: their panes come back into this panel (so they go with it, before the engine)
        // and the frames go now, while the manager still exists.
        wxAuiPaneInfoArray& panes = m_dockManager->GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i) {
            wxAuiPaneInfo& pane = panes.Item(i);
            if (pane.frame == nullptr) continue;
            // A window is destroyed together with its parent, so without this the pane would go
            // with the floating frame deleted below.
            if (pane.window != nullptr) pane.window->Reparent(this);
            wxWindow* frame = pane.frame;
            // Cleared before the delete so that the manager's entry does not keep a pointer to a
            // destroyed frame.
            pane.frame = nullptr;
            delete frame;
        }
        // The manager hooks into this panel's event handling and has to be detached before the
        // panel goes away.
        m_dockManager->UnInit();
    }
    // Destroyed here and not left to the base class, whose destructor runs only after this body,
    // so the panes go before the docking manager and the icon registry.
    DestroyChildren();
    m_dockManager.reset();
    IconRegistry::DestroyInstance();
}

// Setting m_engineStarted also allows SaveExitLayout to write from now on.
void MainFrame::OnEngineStarted()
{
    m_engineStarted = true;
    // The arrangement just built is the default workspace; restoring it with the main window maximises the
    // window and leaves its position and size.
    SaveWorkspace(kDefaultWorkspace, nullptr);
    EditorConfig& config = *EditorConfig::Get();
    const std::string prefix = Prefix(kDefaultWorkspace);
    // Has to follow the save, because SaveWorkspace without a frame erases the "Maximized" key,
    // and LoadWorkspace touches the main window only when that key exists.
    config.SetBool(prefix + "Maximized", true);
    for (const char* key : {"PosX", "PosY", "Width", "Height"}) config.SetInt(prefix + key, -1);
    config.SetInt(prefix + "ActionIndex", 0);
    // On a first start there is no exit workspace yet, and LoadWorkspace then turns to the keys
    // without a number.
    LoadWorkspace(kExitWorkspace, nullptr);
}

wxWindow* MainFrame::GetPane(int slot) const { return slot >= 0 && slot < kSlotCount ? m_panes[slot] : nullptr; }

// The manager answers an unknown window with an entry that is not Ok, which becomes a null pointer
// here. A pointer returned leads to the manager's own entry, so callers change it in place and
// then call Update.
wxAuiPaneInfo* MainFrame::PaneInfo(int slot) const
{
    wxWindow* window = GetPane(slot);
    if (window == nullptr || !m_dockManager) return nullptr;
    wxAuiPaneInfo& info = m_dockManager->GetPane(window);
    return info.IsOk() ? &info : nullptr;
}

void MainFrame::TogglePane(int slot)
{
    // Hidden panels come back first, so the toggle below acts on the state the pane had before
    // they were hidden: one that was closed then opens now.
    if (!m_panelsShown) ToggleAllPanels();
    wxAuiPaneInfo* info = PaneInfo(slot);
    if (info == nullptr) return;
    info->Show(!info->IsShown());
    m_dockManager->Update();
}

void MainFrame::ToggleAllPanels()
{
    if (!m_dockManager) return;
    // The flag changes before the loop, so the branches below test the new state. With the assets
    // shown and the console closed, the first call remembers true and false and hides both; the
    // second shows the assets again and leaves the console closed.
    m_panelsShown = !m_panelsShown;
    for (int slot = kSlotAssets; slot < kSlotCount; ++slot) {
        wxAuiPaneInfo* info = PaneInfo(slot);
        if (info == nullptr) continue;
        if (!m_panelsShown) {
            m_rememberedShown[slot] = info->IsShown();
            info->Hide();
        } else {
            info->Show(m_rememberedShown[slot]);
        }
    }
    m_dockManager->Update();
}

void MainFrame::ToggleCatalogue()
{
    wxAuiPaneInfo* info = PaneInfo(kSlotCatalogue);
    // While all panels are hidden this does nothing, as their visibility is then held in
    // m_rememberedShown.
    if (!m_panelsShown || info == nullptr) return;
    if (!info->IsShown()) {
        info->Show();
        if (dock_layout::IsValidPaneInfo(m_catalogueInfo))
            m_dockManager->LoadPaneInfo(wxString::FromUTF8(m_catalogueInfo), *info);
    } else {
        // Taken before Hide because the text records the pane's visibility too; a text taken
        // afterwards would hide the pane again when it is loaded on the next toggle.
        m_catalogueInfo = m_dockManager->SavePaneInfo(*info).utf8_string();
        info->Hide();
    }
    m_dockManager->Update();
}

bool MainFrame::IsPaneShown(int slot) const
{
    const wxAuiPaneInfo* info = PaneInfo(slot);
    return info != nullptr && info->IsShown();
}

void MainFrame::SetSceneViewDetached(bool detach)
{
    wxAuiPaneInfo* view = PaneInfo(kSlotSceneView);
    wxAuiPaneInfo* placeholder = PaneInfo(kSlotPlaceholder);
    // Asking for the current state changes nothing, so the pan is kept and no redraw is forced.
    if (detach == m_sceneViewDetached || view == nullptr || placeholder == nullptr) return;
    m_sceneViewDetached = detach;
    if (detach) {
        // The floating frame fits the canvas at the current zoom, with room for the frame's border and title.
        const hcPoint canvas = tesProjectManager::Get()->GetCanvasSize();
        const float zoom = m_app->GetZoom();
        view->Dockable(false).Float().Floatable(true).CloseButton(true);
        // A canvas of 1280 x 720 at zoom 0.5 gives a frame of 640 + 26 = 666 by 360 + 40 = 400.
        view->FloatingSize(int(float(canvas.x) * zoom + 26), int(float(canvas.y) * zoom + 40));
        // The placeholder takes the centre while the view floats; it was added hidden, so it also
        // has to be shown.
        placeholder->CenterPane();
        placeholder->Show();
    } else {
        placeholder->Hide();
        // Gives the view the toolkit's settings for a centre pane again, in place of the floating
        // ones set when it was detached.
        view->CenterPane();
        view->Show();
    }
    m_app->SetPan({0, 0});
    KeepFloatingPanesOnDisplay();
    m_dockManager->Update();
    // The canvas has a new native window now: the GL context is made current on it again.
    if (CanvasHost* host = m_sceneView->GetHost(); host != nullptr && host->MakeCurrent()) m_app->ForceRedraw();
}

// Stores each pane's text and size, the story tabs, the zoom and pan and the action tab. An
// existing "Novel" key is what tells LoadWorkspace that the workspace has been saved, so that key
// must be written every time.
void MainFrame::SaveWorkspace(int number, wxFrame* frame)
{
    if (!m_dockManager) return;
    EditorConfig& config = *EditorConfig::Get();
    const std::string prefix = Prefix(number);
    const auto paneText = [this](int slot) {
        wxAuiPaneInfo* info = PaneInfo(slot);
        // A slot without an entry gives an empty text, which LoadWorkspace skips.
        return info != nullptr ? m_dockManager->SavePaneInfo(*info).utf8_string() : std::string();
    };
    config.Set(prefix + "Novel", paneText(kSlotStory));
    config.Set(prefix + "StoryTabs", m_storyWindow->SavePerspective());
    for (const PaneKey& pane : kSavedPanes)
        if (pane.slot != kSlotStory) config.Set(prefix + pane.key, paneText(pane.slot));
    if (m_sceneViewDetached) {
        config.Set(prefix + "View", paneText(kSlotSceneView));
        config.SetInt(prefix + "ViewWidth", m_sceneView->GetSize().x);
        config.SetInt(prefix + "ViewHeight", m_sceneView->GetSize().y);
    } else {
        // The mere presence of this key makes LoadWorkspace detach the scene view, so an old one
        // must not remain once the view is docked.
        config.Erase(prefix + "View");
    }
    for (const PaneKey& pane : kSavedPanes) {
        config.SetInt(prefix + pane.key + "Width", m_panes[pane.slot]->GetSize().x);
        config.SetInt(prefix + pane.key + "Height", m_panes[pane.slot]->GetSize().y);
    }
    WriteWorkspaceView(config, number, WorkspaceView{m_app->GetZoom(), m_app->GetPan().x, m_app->GetPan().y});
    config.SetInt(prefix + "ActionIndex", ActionTabIndex());
    if (frame != nullptr) {
        config.SetBool(prefix + "Maximized", frame->IsMaximized());
        config.SetInt(prefix + "PosX", frame->GetPosition().x);
        config.SetInt(prefix + "PosY", frame->GetPosition().y);
        config.SetInt(prefix + "Width", frame->GetSize().x);
        config.SetInt(prefix + "Height", frame->GetSize().y);
    } else {
        // Erasing this one key is enough: LoadWorkspace checks it before it reads the stored
        // position and size, so old values there are not applied.
        config.Erase(prefix + "Maximized");
    }
}

int MainFrame::CheckedExtent(int value, int limit, const std::string& key) const
{
    // With a limit of 1920, 300 is kept and -1 passes silently as "none", while 0 and 2500 are
    // logged and become -1.
    if (value == -1 || (value >= 1 && value <= limit)) return value;
    LogWarning(hcDebug::Get(), "The workspace size %s = %d is no window size; it is ignored", key.c_str(), value);
    return -1;
}

// The key comes without its workspace prefix, so that the same pane can be looked up in the
// default workspace when the text is damaged.
bool MainFrame::LoadPaneText(int slot, const std::string& text, const std::string& key, int workspace)
{
    wxAuiPaneInfo* info = PaneInfo(slot);
    if (info == nullptr) return false;
    std::string chosen = text;
    if (!dock_layout::IsValidPaneInfo(chosen)) {
        LogWarning(hcDebug::Get(),
                   "Workspace %d: the stored arrangement of the \"%s\" pane is damaged; its default arrangement "
                   "is used",
                   workspace, kCaptions[slot]);
        chosen = EditorConfig::Get()->GetString(Prefix(kDefaultWorkspace) + key);
        if (!dock_layout::IsValidPaneInfo(chosen)) return false;
    }
    // The text is read into a copy, so a scene view refused below keeps its present arrangement.
    wxAuiPaneInfo loaded = *info;
    m_dockManager->LoadPaneInfo(wxString::FromUTF8(chosen), loaded);
    // A detached scene view floats; a text that docks it would put two panes in the centre.
    if (slot == kSlotSceneView && !loaded.IsFloating()) {
        LogWarning(hcDebug::Get(), "Workspace %d: the stored scene view does not float; it is ignored", workspace);
        return false;
    }
    *info = loaded;
    return true;
}

void MainFrame::LoadWorkspace(int number, wxFrame* frame)
{
    if (!m_dockManager) return;
    EditorConfig& config = *EditorConfig::Get();
    // The stored texts bring each pane's own visibility, so the flag is set directly and
    // m_rememberedShown is filled again after the update.
    m_panelsShown = true;
    std::string prefix = Prefix(number);
    // A workspace that was never saved is read from keys without a prefix, such as plain "Novel"
    // or "Zoom".
    if (!config.Contains(prefix + "Novel")) prefix.clear();

    // Comes before the panes are loaded, so that the placeholder already holds the centre when the
    // text of a floating scene view is applied.
    SetSceneViewDetached(config.Contains(prefix + "View"));
    const wxRect display = DisplayArea(this);
    for (const PaneKey& pane : kLoadedPanes) {
        const std::string key = prefix + pane.key;
        wxAuiPaneInfo* info = PaneInfo(pane.slot);
        if (info == nullptr || !config.Contains(key)) continue;
        const std::string text = config.GetString(key);
        if (!text.empty()) LoadPaneText(pane.slot, text, pane.key, number);
        // The stored size holds during the update below only.
        info->MinSize(CheckedExtent(config.GetInt(key + "Width"), display.width, key + "Width"),
                      CheckedExtent(config.GetInt(key + "Height"), display.height, key + "Height"));
        // Loading a text also replaces the caption with the stored one, so the slot's own caption
        // is set again.
        info->Caption(kCaptions[pane.slot]);
    }
    if (config.Contains(prefix + "StoryTabs")) {
        const std::string tabs = config.GetString(prefix + "StoryTabs");
        if (!tabs.empty()) m_storyWindow->LoadPerspective(tabs);
    }
    if (!config.Contains(prefix + "Catalogue")) {
        if (wxAuiPaneInfo* info = PaneInfo(kSlotCatalogue))
            m_dockManager->LoadPaneInfo(wxString::FromUTF8(kDefaultCatalogueInfo), *info);
    }
    // Runs between loading and Update, so that frames stored for a display that is gone are moved
    // before they are placed.
    KeepFloatingPanesOnDisplay();
    m_dockManager->Update();
    for (int slot = kSlotAssets; slot < kSlotCount; ++slot) m_rememberedShown[slot] = IsPaneShown(slot);
    // Takes the temporary minimum sizes away again, or the panes could not be made smaller than
    // their stored sizes. It starts at the scene view, which the loading loop covers too.
    for (int slot = kSlotSceneView; slot < kSlotCount; ++slot)
        if (wxAuiPaneInfo* info = PaneInfo(slot)) info->MinSize(wxDefaultSize);

    // Without the workspace's own keys the unnumbered ones are read, kept to the same zoom range.
    WorkspaceView view = prefix.empty() ? WorkspaceView{} : ReadWorkspaceView(config, number);
    if (prefix.empty() && config.Contains("Zoom")) {
        view.zoom = std::clamp(config.GetFloat("Zoom"), 0.25f, 3.0f);
        view.panX = config.GetFloat("PanX");
        view.panY = config.GetFloat("PanY");
    }
    // Zoom and pan come after SetSceneViewDetached, which sets the pan to zero when it switches
    // the view.
    m_app->SetZoom(view.zoom);
    m_app->SetPan({view.panX, view.panY});
    m_app->ForceRedraw();
    if (frame != nullptr && config.Contains(prefix + "Maximized")) ApplyFrameGeometry(prefix, frame);
    if (auto* actions = dynamic_cast<ActionTabPane*>(GetPane(kSlotActions));
        actions != nullptr && config.Contains(prefix + "ActionIndex"))
        actions->ShowTab(config.GetInt(prefix + "ActionIndex"), false);
}

int MainFrame::ActionTabIndex() const
{
    const auto* actions = dynamic_cast<const ActionTabPane*>(GetPane(kSlotActions));
    return actions != nullptr && actions->IsAuthorModeShown() ? ActionTabPane::kAuthorModeTab
                                                              : ActionTabPane::kActionsTab;
}

// Brings the frame to the stored state from whichever state it is in. If it is maximised and
// should stay so, none of the branches applies and it is left alone.
void MainFrame::ApplyFrameGeometry(const std::string& prefix, wxFrame* frame)
{
    EditorConfig& config = *EditorConfig::Get();
    const wxRect display = DisplayArea(frame);
    const bool maximized = config.GetBool(prefix + "Maximized");
    const int x = config.GetInt(prefix + "PosX");
    const int y = config.GetInt(prefix + "PosY");
    const int w = CheckedExtent(config.GetInt(prefix + "Width"), display.width, prefix + "Width");
    const int h = CheckedExtent(config.GetInt(prefix + "Height"), display.height, prefix + "Height");
    // -1 leaves that coordinate as it is.
    const auto move = [&] {
        const wxPoint at = frame->GetPosition();
        frame->Move(x == -1 ? at.x : x, y == -1 ? at.y : y);
    };
    const auto resize = [&] {
        const wxSize size = frame->GetSize();
        frame->SetSize(w == -1 ? size.x : w, h == -1 ? size.y : h);
    };
    // The maximised state ends first, so that the move and the new size apply to the normal
    // window.
    if (frame->IsMaximized() && !maximized) {
        frame->Maximize(false);
        move();
        resize();
    } else if (!frame->IsMaximized() && maximized) {
        // Placed before maximising, so that the window has the stored position and size to return
        // to when it is restored later.
        move();
        resize();
        frame->Maximize(true);
    } else if (!frame->IsMaximized()) {
        resize();
        move();
    }
    // A window placed where no display shows it is brought back to the middle of the screen.
    if (!frame->IsMaximized() && wxDisplay::GetFromWindow(frame) == wxNOT_FOUND) {
        LogWarning(hcDebug::Get(), "The stored window position lies on no display; the window is centred");
        frame->CentreOnScreen();
    }
}

// Judges a frame by its centre, so one that is partly off the screen stays. It only changes the
// stored positions; the caller's Update moves the frames.
void MainFrame::KeepFloatingPanesOnDisplay()
{
    wxAuiPaneInfoArray& panes = m_dockManager->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = panes.Item(i);
        // The default position means none has been chosen yet, so there is nothing to correct.
        if (!pane.IsFloating() || pane.floating_pos == wxDefaultPosition) continue;
        const wxSize size(std::max(pane.floating_size.x, 1), std::max(pane.floating_size.y, 1));
        const wxRect rect(pane.floating_pos, size);
        const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        if (wxDisplay::GetFromPoint(centre) != wxNOT_FOUND) continue;
        // Off every display: the frame floats over the middle of the main panel instead.
        const wxRect panel = GetScreenRect();
        // A 400 x 300 frame over a 1000 x 800 panel at (0, 50) goes to (300, 300). One larger than
        // the panel starts at the panel's top left corner, as the offset does not fall below 0.
        pane.floating_pos = wxPoint(panel.x + std::max(0, (panel.width - size.x) / 2),
                                    panel.y + std::max(0, (panel.height - size.y) / 2));
    }
}

void MainFrame::SaveExitLayout()
{
    // Before the engine has started, the last exit layout has not been restored, and saving now
    // would overwrite it with the arrangement built by the constructor.
    if (!m_engineStarted) return;
    // Otherwise the side panes would be stored as hidden and stay closed at the next start.
    if (!m_panelsShown) ToggleAllPanels();
    SaveWorkspace(kExitWorkspace, nullptr);
}
