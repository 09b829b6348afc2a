/*
 * Turns the asset selected in a browser into a change to the edited scene, page, cast or project.
 * A menu request or a double click reads the browser's selection, looks up the asset's definition
 * and passes its kind and name to one of the commands. The menu builder also stores the names its
 * commands will use, so the menu must be built before those commands run. Scene and background
 * changes are made first and then go through Push, which records the undo step and marks the
 * project modified; cast and project resource changes mark the project directly. Notifications
 * that come in bursts only set a pending flag, and one queued call rebuilds the list.
 */
#include "editor/panes/assets/ResourcePane.h"

#include "editor/app/DesignTool.h"
#include "editor/app/IconRegistry.h"
#include "editor/app/SceneUndo.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/PopupMenus.h"
#include "editor/panes/assets/PrefabUndo.h"
#include "editor/panes/assets/wxAssetBrowser.h"
#include "editor/panes/cast/CastMemberDialog.h"
#include "engine/assets/hcAssetDefinition.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcScript.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/text/hcTextBase.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/PrefabApplication.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageBackground.h"
#include "story/model/tesPrefab.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesUndoBatch.h"

#include <wx/aui/auibook.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

namespace {

// Kinds are compared as exact, case-sensitive strings with the kind of a browser item, so a
// changed spelling here sends the asset down the general branch.
const std::string kTexture = "Texture";
const std::string kAudio = "Audio";
const std::string kScript = "Script";
const std::string kPrefab = "Prefab";
const std::string kMenu = "Menu";

// The returned item is not in the menu yet, although it is constructed with it: the caller must
// append or insert it, after which the menu owns it. A negative icon leaves the item without a
// bitmap.
wxMenuItem* MakeItem(wxMenu* menu, int id, const wxString& label, int icon = -1)
{
    auto* item = new wxMenuItem(menu, id, label);
    if (icon >= 0) item->SetBitmap(IconBitmap(icon));
    return item;
}

// Decides whether the context menu offers an asset of class "actor" for the cast: an "Image" actor
// gets the item, a "Texture" one does not.
bool IsCastableKind(const std::string& kind) { return kind == "CanvasSet" || kind == "Set" || kind == "Image"; }

// The asset's definition in the library or the project; the shared undefined one when there is none.
const hcAssetDefinition& Definition(const std::string& kind, const std::string& name)
{
    // A failed lookup still returns an object, so callers test IsDefined() before they read the
    // class or the markup.
    return hcAssetManager::Get()->FindAssetDefinition(kind, name, hcAssetManager::kBothCatalogues);
}

} // namespace

// The order matters: the browsers are made before the observers are registered, because a
// notification may rebuild m_library and m_project.
ResourcePane::ResourcePane(wxWindow* parent, EditorApp* app)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 320), 0, "panel"), m_app(app)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The user can move and split the tabs, so a page index does not tell which browser it holds;
    // m_library and m_project do.
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                       wxBORDER_NONE);
    sizer->Add(m_notebook, 1, wxEXPAND);
    // Both browsers are child windows, so wxWidgets destroys them with their parent and the pane
    // never deletes them. Their window ids are what the bindings below tell them apart by.
    m_library = new wxDefaultAssetBrowser(m_notebook, IdLibrary, wxDefaultPosition, wxSize(250, 300));
    m_project = new wxProjectAssetBrowser(m_notebook, IdProject, wxDefaultPosition, wxSize(250, 300));
    m_notebook->AddPage(m_library, "All assets", true, IconBitmap(24));
    m_notebook->AddPage(m_project, "Used", false, IconBitmap(14));
    SetSizer(sizer);

    Bind(wxEVT_ASSET_MENU, &ResourcePane::OnLibraryMenu, this, IdLibrary);
    Bind(wxEVT_ASSET_MENU, &ResourcePane::OnProjectMenu, this, IdProject);
    // One handler serves the id range 1 to 2 and reads the sender from the event. The two browser
    // ids must stay adjacent, or the range would take in other ids.
    Bind(wxEVT_ASSET_ACTIVATED, &ResourcePane::OnAssetActivated, this, IdLibrary, IdProject);
    // The menu commands are bound on the pane because it is the window the popup menus are shown
    // for.
    Bind(wxEVT_MENU, &ResourcePane::OnAddToScene, this, IdAddToScene);
    Bind(wxEVT_MENU, &ResourcePane::OnRefreshLibrary, this, IdRefreshLibrary);
    Bind(wxEVT_MENU, &ResourcePane::OnEditSource, this, IdEditSource);
    Bind(wxEVT_MENU, &ResourcePane::OnAddToProject, this, IdAddToProject);
    Bind(wxEVT_MENU, &ResourcePane::OnRemoveFromProject, this, IdRemoveFromProject);
    Bind(wxEVT_MENU, &ResourcePane::OnRefreshDependencies, this, IdRefreshDependencies);
    Bind(wxEVT_MENU, &ResourcePane::OnAddActorToCast, this, IdAddActorToCast);
    Bind(wxEVT_MENU, &ResourcePane::OnCopyAssetName, this, IdCopyAssetName);
    Bind(wxEVT_MENU, &ResourcePane::OnSetAsBackground, this, IdSetAsBackground);
    Bind(wxEVT_MENU, &ResourcePane::OnListen, this, IdListen);

    // The pane has four hcObserver bases at different addresses. Each cast picks the base that
    // belongs to the notifier, and the destructor uses the same casts so that the pointer removed
    // is the one that was added.
    if (m_app != nullptr) m_app->AddObserver(static_cast<hcObserver<EditorApp>*>(this));
    tesDependencyNotifier::Get()->AddObserver(static_cast<hcObserver<tesDependencyNotifier>*>(this));
    hcAssetNotifier::Get()->AddObserver(static_cast<hcObserver<hcAssetNotifier>*>(this));
    AssetLibraryNotifier::Get()->AddObserver(static_cast<hcObserver<AssetLibraryNotifier>*>(this));
    // The library may have been loaded before the pane was made.
    RefreshLibraryBrowser();
    RefreshProjectBrowser();
}

// Undoes the four registrations, since a notifier that kept the pointer would call into a
// destroyed pane. The notifiers may be gone first at shutdown, so each is asked for only while it
// exists. Rebuilds still queued with CallAfter are dropped by wxEvtHandler's own destructor.
ResourcePane::~ResourcePane()
{
    if (m_app != nullptr) m_app->RemoveObserver(static_cast<hcObserver<EditorApp>*>(this));
    if (tesDependencyNotifier::Exists())
        tesDependencyNotifier::Get()->RemoveObserver(static_cast<hcObserver<tesDependencyNotifier>*>(this));
    if (hcAssetNotifier::Exists())
        hcAssetNotifier::Get()->RemoveObserver(static_cast<hcObserver<hcAssetNotifier>*>(this));
    if (AssetLibraryNotifier::Exists())
        AssetLibraryNotifier::Get()->RemoveObserver(static_cast<hcObserver<AssetLibraryNotifier>*>(this));
}

// ---- Refreshing --------------------------------------------------------------------------------------------

void ResourcePane::RefreshLibraryBrowser()
{
    // Cleared before the rebuild: a queued call then finds nothing to do, and a change announced
    // during the rebuild can still schedule the next one.
    m_libraryRefreshPending = false;
    // Every definition of both catalogues, read straight from the asset manager: the same records a document
    // written from them would give.
    m_library->Rebuild(RecordsOfDefinitions());
}

void ResourcePane::RefreshProjectBrowser()
{
    m_projectRefreshPending = false;
    // Both groups are written into one document, because Rebuild replaces the whole list: the
    // assets counted as used first, then the project's own resources.
    hcXML document("Resources");
    tesProjectManager* project = tesProjectManager::Get();
    project->WriteUsedAssetDefinitions(&document);
    project->WriteProjectAssetDefinitions(&document);
    m_project->Rebuild(document);
}

// Gathers many requests into one rebuild. If 50 definitions are added while one event is handled,
// the first sets the flag and queues the call, the other 49 return at once, and the list is
// rebuilt one time after the event.
void ResourcePane::ScheduleLibraryRefresh()
{
    if (m_libraryRefreshPending) return;
    m_libraryRefreshPending = true;
    CallAfter([this] {
        // The flag is tested again because a direct refresh may have run since the call was
        // queued; the list is then already up to date.
        if (m_libraryRefreshPending) RefreshLibraryBrowser();
    });
}

// Works like ScheduleLibraryRefresh but with its own flag, so a change in asset uses does not
// rebuild the larger library list.
void ResourcePane::ScheduleProjectRefresh()
{
    if (m_projectRefreshPending) return;
    m_projectRefreshPending = true;
    CallAfter([this] {
        if (m_projectRefreshPending) RefreshProjectBrowser();
    });
}

// Disabling the browsers stops new selections and double clicks during play. The commands that
// change the story also test IsPlaying() themselves, since they can be reached without the
// browsers.
void ResourcePane::OnPlayStarted()
{
    m_library->Enable(false);
    m_project->Enable(false);
}

void ResourcePane::OnPlayStopped()
{
    m_library->Enable(true);
    m_project->Enable(true);
}

// The library list also shows the project's definitions, so another project changes both lists.
// They are rebuilt at once, which also settles any rebuild still pending.
void ResourcePane::OnProjectLoaded()
{
    RefreshLibraryBrowser();
    RefreshProjectBrowser();
}

void ResourcePane::OnProjectCreated() { OnProjectLoaded(); }

void ResourcePane::OnAssetLibraryChanged()
{
    // Holds back repainting of the library browser until the function returns, so the emptied and
    // half-filled list is not drawn.
    wxWindowUpdateLocker freeze(m_library);
    RefreshLibraryBrowser();
    RefreshProjectBrowser();
}

// Called once per definition, hence the scheduled rebuild. The definition itself is not needed, as
// the rebuild reads the catalogues again.
void ResourcePane::OnAssetDefinitionAdded(hcAssetDefinition) { ScheduleLibraryRefresh(); }

// Every object placed or removed counts its assets: the list is rebuilt once for a whole batch of them.
void ResourcePane::OnDependenciesChanged(int) { ScheduleProjectRefresh(); }

// ---- Menus -------------------------------------------------------------------------------------------------

wxMenu* ResourcePane::BuildLibraryMenu()
{
    // Besides building the menu this stores the asset in m_audioName, m_actorName and m_actorKind,
    // or m_backgroundName. The matching commands read those members, not the selection, so they
    // act on the asset the menu was built for.
    auto* menu = new wxMenu();
    const wxAssetItemData* data = m_library->GetSelectedItemData();
    // With a folder or nothing selected the menu holds just the refresh item at the end.
    if (data != nullptr && data->GetType() != kAssetFolder) {
        const std::string& kind = data->GetKind();
        const std::string& name = data->GetName();
        const hcAssetDefinition& definition = Definition(kind, name);
        // An undefined asset gets an empty class, which matches neither "actor" nor "background",
        // so it falls through to the general items.
        const std::string cls = definition.IsDefined() ? definition.GetMeta().GetClass() : std::string();
        tesStoryManager& story = m_app->GetStoryManager();
        const bool sceneEdited = story.GetCurrentScene() != nullptr;
        const bool pageEdited = story.GetCurrentPage() != nullptr;
        // The item a double click runs comes first (menus draw no bold items here).
        if (kind == kMenu) {
            menu->Append(IdAddToScene, "Preview in scene")->Enable(sceneEdited);
        } else if (kind == kScript) {
            menu->Append(IdAddToProject, "Import script");
        } else if (kind == kAudio) {
            menu->Append(IdListen, "Listen");
            m_audioName = name;
        } else {
            menu->Append(MakeItem(menu, IdAddToScene, "Add to scene", 36))->Enable(sceneEdited);
            // The class decides what comes first. For a "background" texture "Set as background"
            // is inserted at position 0, above "Add to scene"; for another texture it is appended
            // below it. This matches what a double click does in OnAssetActivated.
            if (definition.IsDefined() && cls == "actor" && IsCastableKind(kind)) {
                m_actorName = name;
                m_actorKind = kind;
                menu->Insert(0, MakeItem(menu, IdAddActorToCast, "Add actor to cast", 5));
            } else if (definition.IsDefined() && cls == "background" && kind == kTexture) {
                menu->Insert(0, MakeItem(menu, IdSetAsBackground, "Set as background", 128))->Enable(pageEdited);
                m_backgroundName = name;
            } else if (kind == kTexture) {
                menu->Append(MakeItem(menu, IdSetAsBackground, "Set as background", 128))->Enable(pageEdited);
                m_backgroundName = name;
            }
        }
        menu->Append(IdAddToProject, "Add to project resources")
            ->Enable(!tesProjectManager::Get()->IsProjectAsset(name, kind));
        menu->AppendSeparator();
        // Only the lowest bit of the origin counts: 3 & 1 is 1 and disables editing, 2 & 1 is 0
        // and allows it. OnEditSource makes the same test.
        const bool archived = definition.IsDefined() && (definition.GetOrigin() & 1) != 0;
        wxMenuItem* edit = menu->Append(archived ? new wxMenuItem(menu, IdEditSource, "Edit source in TessivoML &Layouter...")
                                                 : MakeItem(menu, IdEditSource, "Edit source in TessivoML &Layouter...", 63));
        edit->Enable(!archived);
        menu->Append(IdCopyAssetName, "Copy asset name");
        menu->AppendSeparator();
    }
    menu->Append(IdRefreshLibrary, "Refresh Asset library");
    return menu;
}

wxMenu* ResourcePane::BuildProjectMenu()
{
    auto* menu = new wxMenu();
    const wxAssetItemData* data = m_project->GetSelectedItemData();
    // "Used" also lists assets that are merely counted as used by the story; only those registered
    // as project resources can be removed.
    const bool removable = data != nullptr && data->GetType() != kAssetFolder &&
                           tesProjectManager::Get()->IsProjectAsset(data->GetName(), data->GetKind());
    menu->Append(IdRemoveFromProject, "Remove from project resources")->Enable(removable);
    menu->AppendSeparator();
    menu->Append(IdRefreshDependencies, "Refresh dependencies");
    return menu;
}

void ResourcePane::OnLibraryMenu(wxCommandEvent&)
{
    // The builder hands the menu over and it is freed when this handler returns, so no pointer to
    // the menu or its items may be kept.
    std::unique_ptr<wxMenu> menu(BuildLibraryMenu());
    PopupMenus::Show(this, menu.get());
}

void ResourcePane::OnProjectMenu(wxCommandEvent&)
{
    std::unique_ptr<wxMenu> menu(BuildProjectMenu());
    PopupMenus::Show(this, menu.get());
}

// ---- Activation and placing --------------------------------------------------------------------------------

void ResourcePane::OnAssetActivated(wxCommandEvent& event)
{
    // A double click in the library runs the command that suits the asset: audio is played, an
    // actor goes to the cast, a background texture to the page, and the rest is placed in the
    // scene. In "Used" data stays null, so the asset goes straight to PlaceInScene.
    if (m_app->IsPlaying()) return;
    wxBusyCursor busy;
    const bool fromLibrary = event.GetId() == IdLibrary;
    const wxAssetItemData* data = fromLibrary ? m_library->GetSelectedItemData() : nullptr;
    if (data != nullptr && data->GetType() != kAssetFolder) {
        const std::string kind = data->GetKind();
        const std::string name = data->GetName();
        const hcAssetDefinition& definition = Definition(kind, name);
        const std::string cls = definition.IsDefined() ? definition.GetMeta().GetClass() : std::string();
        if (kind == kAudio) {
            Listen(name);
            return;
        }
        if (kind != kTexture && cls == "actor") {
            m_actorName = name;
            m_actorKind = kind;
            AddActorToCast(kind, name);
            return;
        }
        if (kind == kTexture && cls == "background") {
            m_backgroundName = name;
            SetAsBackground(name);
            return;
        }
    }
    PlaceInScene(fromLibrary);
}

void ResourcePane::OnAddToScene(wxCommandEvent&)
{
    wxBusyCursor busy;
    PlaceInScene(true);
}

void ResourcePane::PlaceInScene(bool fromLibrary)
{
    if (m_app->IsPlaying()) return;
    // One arm is cast to the shared base so that the conditional has a single type for both
    // browsers.
    wxAssetBrowserBase* browser = fromLibrary ? static_cast<wxAssetBrowserBase*>(m_library) : m_project;
    const wxAssetItemData* data = browser->GetSelectedItemData();
    tesStoryManager& story = m_app->GetStoryManager();
    // A current page is required even for scripts and audio, although they are handled before the
    // test for a scene.
    if (data == nullptr || data->GetType() == kAssetFolder || story.GetCurrentPage() == nullptr) return;
    const std::string kind = data->GetKind();
    const std::string name = data->GetName();
    // Scripts and audio join the project: the activated asset itself, whichever browser it is in.
    if (kind == kScript || kind == kAudio) {
        AddToProject(kind, name);
        return;
    }
    tesScene* scene = story.GetCurrentScene();
    if (scene == nullptr) return;
    // Edits still open elsewhere are committed before anything is placed, so that they come ahead
    // of the new undo step.
    tesActionNotifier::Get()->CommitEdits();
    if (kind == kPrefab) {
        // The cast gives null when the resource is missing or is no prefab, and ApplyPrefab does
        // nothing with null.
        ApplyPrefab(dynamic_cast<tesPrefab*>(hcAssetManager::Get()->GetResource(kPrefab, name)));
        return;
    }
    tesObject* object = nullptr;
    // The native text object has no asset behind it: its engine object is made by tag, set up here
    // and wrapped by hand instead of coming from the factory.
    if (name == kNativeTextObject) {
        hcObject* engine = CreateObjectByTag("SystemText");
        if (engine == nullptr) {
            LogError(hcDebug::Get(), "Asset library: no native text object can be made");
            return;
        }
        engine->SetName(kNativeTextObject);
        if (auto* text = dynamic_cast<hcTextBase*>(engine)) text->SetText(kNativeTextObject, true);
        CentreOnCanvas(engine);
        object = new tesObject();
        object->SetEngineObject(engine, false);
    } else {
        object = tesObjectFactory::Get()->CreateFromAsset(kind, name, name);
        if (object == nullptr) return;
        const hcAssetDefinition& definition = Definition(kind, name);
        // A position given in the asset's markup is kept. Without one, or without a definition,
        // the object is centred on the canvas.
        const bool positioned = definition.IsDefined() && definition.GetMarkup().HasAttribute("position");
        if (!positioned && object->GetEngineObject() != nullptr) CentreOnCanvas(object->GetEngineObject());
    }
    // Written after the name, text and position are set, so that the markup holds the state the
    // object is placed with.
    object->UpdateMarkup(false);
    PlaceObject(object, scene);
}

// Takes over the wrapper: it ends up either in a layer or deleted, so after a false result the
// caller must not touch the object.
bool ResourcePane::PlaceObject(tesObject* object, tesScene* scene)
{
    // Only for a wrapper that no layer has accepted. The engine object is released before the
    // wrapper that refers to it is deleted.
    auto drop = [object] {
        object->ReleaseEngineObject();
        delete object;
    };
    if (!scene->AddObject(object, false)) {
        // A refusal by a scene that has layers means none of them is open, so the author is told
        // and no layer is made behind their back.
        if (scene->GetLayerCount() > 0) {
            drop();
            Message("There are no open layers to place this object in.\nUnlock an existing layer or create a new one.",
                    "Failed to create object", wxOK | wxICON_INFORMATION);
            return false;
        }
        auto* layer = new tesSceneLayer("Scene layer");
        scene->AddLayer(layer);
        scene->SetTargetLayer(layer);
        // The layer is a step of its own, pushed before the object's. Undo thus takes back the
        // object first and then the layer that held it.
        Push(new tesUndoCreateLayer(scene, layer));
        m_app->RefreshScene();
        if (!scene->AddObject(object, false)) {
            drop();
            LogError(hcDebug::Get(), "Asset library: the new layer did not take the object");
            return false;
        }
    }
    if (tesSceneManipulator* manipulator = m_app->GetSceneManipulator()) manipulator->Select(object, true);
    // Counting the object's assets can change what "Used" shows; OnDependenciesChanged then
    // schedules the rebuild.
    tesObjectFactory::Get()->RegisterDependencies(object);
    Push(new tesUndoCreateObject(object, scene));
    return true;
}

void ResourcePane::ApplyPrefab(tesPrefab* prefab)
{
    tesStoryManager& story = m_app->GetStoryManager();
    tesScene* scene = story.GetCurrentScene();
    if (prefab == nullptr || scene == nullptr) return;
    // The scene is rebuilt from its markup below: the live objects' edits are written first.
    scene->UpdateMarkup();
    // Remembered because applying a prefab may add screens and leave the story on another page.
    tesPage* page = story.GetCurrentPage();
    const PrefabApplication::Report report = PrefabApplication::Apply(prefab, scene, &story);
    // The batch is built right after the application, while the layers have the places they are to
    // be redone in. It is null when nothing undoable changed; a prefab that only brings scripts
    // pushes no step and is marked as a modification below.
    if (tesUndoBatch* batch = MakePrefabUndo(report, scene)) Push(batch);
    // The screens list shows a screen added to the story; the author goes on with the page the prefab was
    // applied to.
    if (page != nullptr && story.GetCurrentPage() != page) story.SelectPage(page, nullptr);
    m_app->RefreshScene();
    if (!report.scripts.empty()) {
        m_app->MarkProjectModified();
        hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged);
        if (hcScriptEngine* engine = hcScriptEngineHolder::Get()->GetEngine()) engine->BuildAll();
    }
}

// ---- Project resources -------------------------------------------------------------------------------------

void ResourcePane::OnAddToProject(wxCommandEvent&)
{
    // The command belongs to the library menu, so the asset is read from the library browser.
    const wxAssetItemData* data = m_library->GetSelectedItemData();
    if (data == nullptr || data->GetType() == kAssetFolder) return;
    AddToProject(data->GetKind(), data->GetName());
}

// There are two ways in. With an active script engine a script becomes a module of that engine and
// the function returns early; everything else, including a script without an engine, is registered
// with the project manager by name and kind.
void ResourcePane::AddToProject(const std::string& kind, const std::string& name)
{
    if (m_app->IsPlaying()) return;
    hcScriptEngineHolder* holder = hcScriptEngineHolder::Get();
    if (kind == kScript && holder->IsActive() && holder->GetEngine() != nullptr) {
        hcScriptEngine* engine = holder->GetEngine();
        // Asked before anything is loaded, so any answer but yes leaves the existing module as it
        // was.
        if (engine->FindModule(name) != nullptr &&
            wxMessageBox(wxString::FromUTF8("'" + name + "' already exists. Do you want to replace it?"), "Script",
                         wxYES_NO | wxICON_QUESTION, this) != wxYES)
            return;
        const auto* script = dynamic_cast<const hcScript*>(hcAssetManager::Get()->GetResource(kind, name));
        // The type name is compared as well, because the cast alone would also accept a class
        // derived from hcScript.
        if (script == nullptr || script->GetTypeName() != kScript) {
            Message("Failed to load '" + name + "'", "Add to project", wxOK | wxICON_ERROR);
            return;
        }
        hcScriptModule* module = script->CreateScriptModule();
        // The new module belongs to this function until the engine accepts it, so it is deleted
        // here on failure and must not be deleted after success.
        if (!engine->AddModule(module, true)) {
            delete module;
            Message("Failed to load '" + name + "'", "Add to project", wxOK | wxICON_ERROR);
            return;
        }
        LogNotice(hcDebug::Get(), "Added script: %s", name.c_str());
        m_app->MarkProjectModified();
        engine->BuildAll();
        hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnPropertiesChanged);
        Message("'" + name + "' successfully added to project.", "Add to project", wxOK);
        return;
    }
    // On a false result the project is not marked modified and no message appears; the list is
    // rebuilt either way.
    if (tesProjectManager::Get()->AddProjectAsset(name, kind)) {
        m_app->MarkProjectModified();
        Message(name + " added to project resources.", "Add to project resources", wxOK);
    }
    RefreshProjectBrowser();
}

void ResourcePane::OnRemoveFromProject(wxCommandEvent&)
{
    if (m_app->IsPlaying()) return;
    const wxAssetItemData* data = m_project->GetSelectedItemData();
    if (data == nullptr || data->GetType() == kAssetFolder) return;
    // A copy, because the refresh below rebuilds the browser that owns the item data, and the name
    // is still needed for the message.
    const std::string name = data->GetName();
    if (!tesProjectManager::Get()->RemoveProjectAsset(name, data->GetKind())) return;
    m_app->MarkProjectModified();
    RefreshProjectBrowser();
    Message(name + " removed from project resources.", "Remove from project resources", wxOK);
}

void ResourcePane::OnRefreshDependencies(wxCommandEvent&)
{
    {
        // The inner block ends the busy cursor as soon as the counting and the rebuild are done.
        wxBusyCursor busy;
        tesProjectManager::Get()->RebuildAssetCounter(nullptr);
        RefreshProjectBrowser();
    }
    LogNotice(hcDebug::Get(), "Evaluated asset dependencies");
}

void ResourcePane::OnRefreshLibrary(wxCommandEvent&)
{
    if (m_app->IsPlaying()) return;
    // The reload announces the change, which rebuilds both browsers.
    m_app->RebuildAssetLibrary();
    wxMessageBox("The asset library has been refreshed", "Asset library", wxOK | wxICON_INFORMATION | wxCENTRE, this);
}

// ---- Cast, background, audio, name, design tool ------------------------------------------------------------

void ResourcePane::OnAddActorToCast(wxCommandEvent&) { AddActorToCast(m_actorKind, m_actorName); }

void ResourcePane::AddActorToCast(const std::string& kind, const std::string& name)
{
    if (m_app->IsPlaying()) return;
    const hcAssetDefinition& definition = Definition(kind, name);
    if (!definition.IsDefined()) return;
    // The dialog edits this local member, filled in from the asset's name and markup. Cancelling
    // drops it, and the cast is touched only after OK.
    tesCastMember member(name, definition.GetMarkup());
    CastMemberDialog dialog(this, &member, "Add actor to cast");
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string id = m_app->GetStoryManager().GetCastManager().AddMember(member.m_name, member);
    LogInfo(hcDebug::Get(), "Cast: actor \"%s\" added", id.c_str());
    m_app->MarkProjectModified();
}

void ResourcePane::OnSetAsBackground(wxCommandEvent&) { SetAsBackground(m_backgroundName); }

void ResourcePane::SetAsBackground(const std::string& name)
{
    if (m_app->IsPlaying()) return;
    tesPage* page = m_app->GetStoryManager().GetCurrentPage();
    // The checks stand before the SceneChanging notice, so once it is sent the function runs
    // through to the matching SceneChanged.
    if (page == nullptr || !Definition(kTexture, name).IsDefined()) return;
    tesSceneNotifier::Get()->Notify(tesSceneNotifier::SceneChanging);
    tesPageBackground* background = page->GetBackground();
    // The old state must be read before the setters run, or undo would restore the new background.
    tesBackgroundState before;
    before.hasColor = background->HasColor();
    before.color = background->GetColor();
    before.texture = background->GetTextureName();
    background->SetTextureName(name, true);
    // Setting a texture also switches the colour on. For a page with neither, before holds
    // hasColor false and after holds true with the same colour value, so undo switches the colour
    // off again.
    background->SetHasColor(true);
    tesBackgroundState after;
    after.hasColor = true;
    after.color = background->GetColor();
    after.texture = name;
    Push(new tesUndoChangeBackground(page, before, after));
    tesSceneNotifier::Get()->Notify(tesSceneNotifier::SceneChanged);
    m_app->ForceRedraw();
}

void ResourcePane::OnListen(wxCommandEvent&) { Listen(m_audioName); }

// The dialog is modal, so the call returns only when the preview is closed.
void ResourcePane::Listen(const std::string& name)
{
    wxAudioPreviewDialog dialog(this, name);
    dialog.ShowModal();
}

void ResourcePane::OnCopyAssetName(wxCommandEvent&)
{
    const wxAssetItemData* data = m_library->GetSelectedItemData();
    if (data == nullptr || data->GetType() == kAssetFolder) return;
    wxClipboard* clipboard = wxTheClipboard;
    // On X11 this selects the regular clipboard used by paste, not the selection pasted with the
    // middle mouse button.
    clipboard->UsePrimarySelection(false);
    if (!clipboard->Open()) return;
    // The clipboard owns the data object from this call on, so it is not deleted here, even when
    // the call fails.
    if (!clipboard->SetData(new wxTextDataObject(wxString::FromUTF8(data->GetName()))))
        LogWarning(hcDebug::Get(), "Copy asset name: the clipboard did not take the name");
    // Reached after a failed SetData too, since an open clipboard would stay blocked for other
    // programs.
    clipboard->Close();
}

void ResourcePane::OnEditSource(wxCommandEvent&)
{
    const wxAssetItemData* data = m_library->GetSelectedItemData();
    if (data == nullptr || data->GetType() == kAssetFolder) return;
    const hcAssetDefinition& definition = Definition(data->GetKind(), data->GetName());
    // The menu greys out only archived assets, so an asset with no definition or no file is turned
    // away here.
    if (!definition.IsDefined() || definition.GetFile().empty() || (definition.GetOrigin() & 1) != 0) return;
    // The main window starts and tracks the tool; its end offers to reload the library.
    designtool::Start({definition.GetFile(), data->GetName(), data->GetKind()});
}

// ---- Helpers -----------------------------------------------------------------------------------------------

void ResourcePane::Push(tesUndo* step)
{
    // With no step the project is not marked modified either. Callers push a step after they have
    // made the change it describes.
    if (step == nullptr) return;
    UndoStack::Get()->Push(step);
    m_app->MarkProjectModified();
}

void ResourcePane::Message(const std::string& text, const std::string& caption, long style)
{
    // Asset names are UTF-8, and the explicit conversion keeps non-ASCII letters intact whatever
    // the locale. The button pressed is not returned, so this suits notices; a question needs
    // wxMessageBox itself, as in AddToProject.
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, this);
}
