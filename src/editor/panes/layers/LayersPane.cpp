// The layers pane: layout, hooks, the list's selection in step with the scene view's, and the layer commands.
#include "editor/panes/layers/LayersPane.h"
#include "editor/frame/PopupMenus.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/SceneUndo.h"
#include "editor/app/UndoStack.h"
#include "editor/panes/layers/LayerNames.h"
#include "editor/panes/layers/wxLayerListBox.h"
#include "engine/core/hcDebug.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesUndoBatch.h"
#include "story/player/tesStoryPlayer.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/wupdlock.h>

namespace {

// Takes a format with one %s and UTF-8 text on both sides; the name passes through wxString so
// that letters outside ASCII survive the formatting.
std::string Format(const char* format, const std::string& name)
{
    return wxString::Format(wxString::FromUTF8(format), wxString::FromUTF8(name)).utf8_string();
}

} // namespace

LayersPane::LayersPane(wxWindow* parent, EditorApp* app)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 300), wxTAB_TRAVERSAL, "panel"), m_app(app)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_toolbar = new wxToolBar(this, 1, wxDefaultPosition, wxSize(-1, 23),
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER | wxBORDER_NONE, "toolbar");
    m_toolbar->AddTool(IdAddLayer, "Add layer", IconBitmap(2), "Add layer");
    m_toolbar->AddTool(IdAddGlobalLayer, "Add global layer", IconBitmap(1), "Add global layer");
    m_toolbar->AddSeparator();
    m_toolbar->AddTool(IdMoveUpTool, "Move up", IconBitmap(18), "Move up");
    m_toolbar->AddTool(IdMoveDownTool, "Move down", IconBitmap(6), "Move down");
    m_toolbar->AddTool(IdRemove, "Remove", IconBitmap(15), "Remove");
    m_toolbar->Realize();
    sizer->Add(m_toolbar, 0, wxEXPAND);
    m_list = new wxLayerListBox(this, 2);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);

    // Toolbar buttons and popup menu items share one handler, and RunCommand tells them apart by
    // id alone.
    Bind(wxEVT_TOOL, &LayersPane::OnMenu, this);
    Bind(wxEVT_MENU, &LayersPane::OnMenu, this);
    m_list->Bind(wxEVT_LISTBOX, &LayersPane::OnListSelect, this);
    Bind(EVT_LAYERLIST_CONTEXT_MENU, &LayersPane::OnRowContextMenu, this);
    Bind(EVT_LAYERLIST_TOGGLE_VISIBLE, &LayersPane::OnToggleVisible, this);
    Bind(EVT_LAYERLIST_LOCK_TOGGLED, &LayersPane::OnLockToggled, this);
    Bind(EVT_LAYERLIST_DELETE, [this](wxCommandEvent&) { OnDeleteKey(); });
    Bind(EVT_LAYERLIST_COPY, [this](wxCommandEvent&) { OnCopyObjects(); });
    Bind(EVT_LAYERLIST_CUT, [this](wxCommandEvent&) { OnCutObjects(); });
    Bind(EVT_LAYERLIST_PASTE, [this](wxCommandEvent&) { OnPaste(); });
    Bind(EVT_LAYERLIST_RENAMED, &LayersPane::OnLayerRenamed, this);
    Bind(EVT_LAYERLIST_DROP_BEGIN, &LayersPane::OnDropBegin, this);
    Bind(EVT_LAYERLIST_OBJECT_MOVED, &LayersPane::OnListObjectMoved, this);
    Bind(EVT_LAYERLIST_DROP_END, &LayersPane::OnDropEnd, this);

    // The pane observes several subjects; the cast names the observer base that belongs to this
    // one. The manipulator may be absent, so it is tested here and in the destructor.
    if (tesSceneManipulator* manipulator = Manipulator())
        manipulator->AddObserver(static_cast<hcObserver<tesSceneManipulator>*>(this));
    m_app->GetStoryManager().AddObserver(static_cast<hcObserver<tesStoryManager>*>(this));
    m_app->AddObserver(static_cast<hcObserver<EditorApp>*>(this));
    tesSceneNotifier::Get()->AddObserver(static_cast<hcObserver<tesSceneNotifier>*>(this));
    RefreshLayers();
}

LayersPane::~LayersPane()
{
    // The list goes with the pane; it must not report a rename to a half-destroyed pane.
    Unbind(EVT_LAYERLIST_RENAMED, &LayersPane::OnLayerRenamed, this);
    if (tesSceneManipulator* manipulator = Manipulator())
        manipulator->RemoveObserver(static_cast<hcObserver<tesSceneManipulator>*>(this));
    m_app->GetStoryManager().RemoveObserver(static_cast<hcObserver<tesStoryManager>*>(this));
    m_app->RemoveObserver(static_cast<hcObserver<EditorApp>*>(this));
    // At shutdown the notifier may be gone before the pane, so its existence is checked before Get
    // is called.
    if (tesSceneNotifier::Exists())
        tesSceneNotifier::Get()->RemoveObserver(static_cast<hcObserver<tesSceneNotifier>*>(this));
}

// ---- Helpers ----------------------------------------------------------------------------------------------

tesScene* LayersPane::CurrentScene() const { return m_app->GetStoryManager().GetCurrentScene(); }
tesPage* LayersPane::CurrentPage() const { return m_app->GetStoryManager().GetCurrentPage(); }
tesSceneManipulator* LayersPane::Manipulator() const { return m_app->GetSceneManipulator(); }

// A scene counts as built once a page is current and the scene has its container; until then
// RefreshLayers leaves the list empty and MoveSelectedLayer does nothing.
bool LayersPane::SceneIsBuilt() const
{
    tesScene* scene = CurrentScene();
    return CurrentPage() != nullptr && scene != nullptr && scene->GetContainer() != nullptr;
}

// With a scene, its UpdateMarkup does the work; without one, the pending edits are committed
// through the notifier.
void LayersPane::CommitScene()
{
    if (tesScene* scene = CurrentScene())
        scene->UpdateMarkup();
    else
        tesActionNotifier::Get()->CommitEdits();
}

// Hands the command over to the undo stack, so callers must not delete it, and marks the project
// modified in the same step. A null command does neither.
void LayersPane::Push(tesUndo* command)
{
    if (command == nullptr) return;
    UndoStack::Get()->Push(command);
    m_app->MarkProjectModified();
}

void LayersPane::ReloadPage()
{
    m_app->RefreshScene();
}

void LayersPane::SelectLayerRow(tesSceneLayer* layer)
{
    const int row = m_list->FindLayerRow(layer);
    if (row >= 0) m_list->SelectRow(row);
}

void LayersPane::ShowError(const std::string& text, const std::string& caption)
{
    LogWarning(hcDebug::Get(), "Layers: %s", text.c_str());
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxICON_EXCLAMATION, this);
}

// True for Yes alone; No and a closed box both count as refusal.
bool LayersPane::Ask(const std::string& text, const std::string& caption, bool exclamation)
{
    return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption),
                        wxYES_NO | (exclamation ? wxICON_EXCLAMATION : 0), this) == wxYES;
}

// Takes ownership of the menu, which is deleted once Show returns; the Build methods therefore
// make a fresh one for each popup.
void LayersPane::PopUp(wxMenu* menu)
{
    PopupMenus::Show(this, menu);
    delete menu;
}

bool LayersPane::IsPlaying() const
{
    tesStoryPlayer* player = m_app->GetStoryManager().GetStoryPlayer();
    return player != nullptr && player->IsPlaying();
}

// ---- Reloading and hooks ----------------------------------------------------------------------------------

void LayersPane::RefreshLayers()
{
    // During play the list stays as OnPlayStarted left it: empty and disabled.
    if (IsPlaying()) return;
    // An open name edit is finished while its row still exists; clearing the list first would take
    // the row away from under the editor.
    m_list->EndRename();
    // Holds back painting until the method returns, so the emptied list does not flash up between
    // clearing and refilling.
    wxWindowUpdateLocker freeze(this);
    m_list->ClearLayers();
    tesScene* scene = CurrentScene();
    // The target is set even when the scene is not built, and to null without a scene, so the list
    // keeps no pointer to a layer of an earlier page.
    m_list->SetTargetLayer(scene != nullptr ? scene->GetTargetLayer() : nullptr);
    if (SceneIsBuilt()) {
        for (tesSceneLayer* layer : scene->GetLayers()) m_list->AddLayer(layer);
        m_list->Update();
    }
}

void LayersPane::OnPlayStarted()
{
    m_list->ClearLayers();
    m_list->Disable();
}

// RefreshLayers gives up while the player reports playing, so this hook must run after the player
// has stopped.
void LayersPane::OnPlayStopped()
{
    m_list->Enable();
    RefreshLayers();
}

void LayersPane::OnProjectCreated() { m_list->ClearLayers(); }
void LayersPane::OnProjectLoaded() { m_list->ClearLayers(); }
void LayersPane::OnPageRemoved(tesPage*) { RefreshLayers(); }

void LayersPane::OnPageSelected(tesPage*)
{
    if (!IsPlaying()) RefreshLayers();
}

void LayersPane::OnSceneNotification(int code, void*)
{
    switch (code) {
    // Between these two codes single object notifications are ignored; the refresh at
    // BuildFinished covers them at once.
    case tesSceneNotifier::BuildStarting: m_sceneRebuilding = true; break;
    case tesSceneNotifier::BuildFinished:
        m_sceneRebuilding = false;
        RefreshLayers();
        break;
    case tesSceneNotifier::SceneChanged:
    case tesSceneNotifier::LayerOrderChanged:
        RefreshLayers();
        m_list->Refresh();
        break;
    case tesSceneNotifier::TargetLayerChanged:
        if (tesScene* scene = CurrentScene()) m_list->SetTargetLayer(scene->GetTargetLayer());
        m_list->Refresh();
        break;
    case tesSceneNotifier::LayerRenamed: m_list->Refresh(); break;
    case tesSceneNotifier::ObjectAdded:
    case tesSceneNotifier::ObjectRemoved:
        // During a rebuild, a drop in the list or play the rows are left alone: the build ends in
        // a full refresh, and in play the list is empty.
        if (!m_sceneRebuilding && !m_batchingObjects && !IsPlaying()) m_list->Update();
        break;
    case tesSceneNotifier::LayerContentChanged:
        if (m_batchingObjects || IsPlaying()) break;
        m_list->Update();
        // The update may have shifted the rows, so the selection is looked up again from the
        // manipulator.
        OnSelectionChanged();
        break;
    default: break;
    }
}

void LayersPane::OnLayerRemoved(tesSceneLayer* layer)
{
    if (CurrentScene() == nullptr || layer == nullptr) return;
    ReloadPage();
    m_list->DeselectAll();
    RefreshLayers();
}

// Order matters: the new layer becomes the target and enters the scene's markup before the reload,
// and its row can be selected only after RefreshLayers has created it.
void LayersPane::OnLayerAdded(tesSceneLayer* layer)
{
    tesScene* scene = CurrentScene();
    if (scene == nullptr || layer == nullptr) return;
    scene->SetTargetLayer(layer);
    scene->UpdateMarkup();
    ReloadPage();
    RefreshLayers();
    SelectLayerRow(layer);
}

// ---- Selection --------------------------------------------------------------------------------------------

void LayersPane::OnListSelect(wxCommandEvent& event)
{
    if (event.GetInt() < 0) return;
    tesSceneManipulator* manipulator = Manipulator();
    tesScene* scene = CurrentScene();
    if (m_list->IsLayerSelected()) {
        // Changing the manipulator's selection can call back into OnSelectionChanged, which would
        // clear and rebuild the list selection being read here. The flag shuts that out for the
        // length of the change.
        m_ignoreManipulatorSelection = true;
        if (scene != nullptr) scene->SetTargetLayer(m_list->GetSelectedLayer());
        if (manipulator != nullptr) manipulator->ClearSelection(true);
        m_ignoreManipulatorSelection = false;
    } else {
        m_ignoreManipulatorSelection = true;
        if (manipulator != nullptr) {
            manipulator->ClearSelection(false);
            const std::vector<tesObject*> objects = m_list->GetSelectedObjects();
            // With three objects the second argument runs false, false, true, so it is set for the
            // last addition alone.
            for (size_t i = 0; i < objects.size(); ++i)
                manipulator->AddToSelection(objects[i], i + 1 == objects.size());
        }
        m_ignoreManipulatorSelection = false;
        if (scene != nullptr) scene->SetTargetLayer(m_list->GetSelectedLayer());
    }
    m_list->Refresh();
}

void LayersPane::OnSelectionChanged()
{
    // The change came from OnListSelect, so the list already shows it.
    if (m_ignoreManipulatorSelection) return;
    m_list->EndRename();
    if (CurrentPage() == nullptr) return;
    tesSceneManipulator* manipulator = Manipulator();
    m_list->DeselectAll();
    // Selected objects win over the target layer; the layer's row is marked only when the
    // manipulator is absent or has nothing selected.
    if (manipulator != nullptr && !manipulator->GetSelection().empty()) {
        std::vector<int> rows;
        rows.reserve(manipulator->GetSelection().size());
        for (tesObject* object : manipulator->GetSelection()) rows.push_back(m_list->FindObjectRow(object));
        m_list->SelectRows(rows);
    } else if (tesScene* scene = CurrentScene(); scene != nullptr && scene->GetTargetLayer() != nullptr) {
        SelectLayerRow(scene->GetTargetLayer());
    }
    m_list->Refresh();
}

void LayersPane::OnRowContextMenu(wxCommandEvent& event)
{
    m_list->EndRename();
    const int row = event.GetInt();
    // A click that hits no row keeps the present selection, and the menu is chosen from that.
    if (m_list->GetRow(row) != nullptr) {
        if (m_list->IsLayerRow(row)) m_list->DeselectAll();
        m_list->SelectRow(row);
        // The handler is called directly with an event made for this row, so the target layer and
        // the manipulator's selection are settled before the menu is built.
        wxCommandEvent select(wxEVT_LISTBOX, m_list->GetId());
        select.SetInt(row);
        OnListSelect(select);
    }
    if (!m_list->IsLayerSelected())
        PopUp(BuildObjectMenu());
    else
        PopUp(BuildLayerMenu());
}

void LayersPane::OnContextMenuRequested() { PopUp(BuildObjectMenu()); }

// ---- Command dispatch -------------------------------------------------------------------------------------

void LayersPane::OnMenu(wxCommandEvent& event)
{
    RunCommand(event.GetId());
}

// Ids kept in the three lists are tried first, since they have no constants for the switch. Their
// position in the id list is the index that the handler needs, so the id lists and the data beside
// them must keep the same order.
void LayersPane::RunCommand(int id)
{
    for (size_t n = 0; n < m_globalLayerIds.size(); ++n)
        if (m_globalLayerIds[n] == id) return OnAddExistingGlobalLayer(n);
    for (size_t n = 0; n < m_shapeIds.size(); ++n)
        if (m_shapeIds[n] == id) return OnCreateObject(IdSquare, m_shapeNames[n]);
    for (size_t n = 0; n < m_traitMenuIds.size(); ++n)
        if (m_traitMenuIds[n] == id) return OnToggleTrait(n);
    switch (id) {
    case IdAddLayer: return OnAddLayer();
    case IdAddGlobalLayer: return OnAddGlobalLayerMenu();
    case IdNewGlobalLayer: return OnNewGlobalLayer();
    case IdDeleteLayer: return OnDeleteLayer();
    case IdDeleteGlobalLayer: return OnDeleteGlobalLayer();
    case IdGlobalize: return OnGlobalizeLayer();
    case IdLocalize: return OnLocalizeLayer();
    case IdAddToNewPages: return OnToggleAddToNewPages();
    case IdRename: m_list->BeginRename(m_list->GetFirstSelectedRow()); return;
    // The toolbar and the two context menus have ids of their own for the same move; OnMoveUp
    // looks at the selection to decide between layer and objects.
    case IdMoveUpTool: case IdObjectUp: case IdLayerUp: return OnMoveUp();
    case IdMoveDownTool: case IdObjectDown: case IdLayerDown: return OnMoveDown();
    case IdRemove: case IdDelete: return OnDeleteObjects();
    case IdMoveToTop: return MoveObjectsToEnd(true);
    case IdMoveToBottom: return MoveObjectsToEnd(false);
    case IdCopyObjects: return OnCopyObjects();
    case IdCutObjects: return OnCutObjects();
    case IdPasteObjects: case IdPaste: return OnPaste();
    case IdCopyLayer: return OnCopyLayer();
    case IdCutLayer: return OnCutLayer();
    case IdCreateText: case IdCreateVideo: case IdCreateHotspot: case IdCreateThumbnail: case IdSquare:
        return OnCreateObject(id, "");
    case IdImageFromFile: return OnImageFromFile();
    case IdNewFromMarkup: return OnNewObjectFromMarkup();
    case IdCenterInScene: return OnCenterInScene();
    case IdSizeToScene: return OnSizeToScene();
    case IdSetToBackground: return OnSetToBackground();
    case IdEditMarkup: return OnEditMarkup();
    case IdCopyUniqueID: return OnCopyUniqueID();
    case IdCreateActor: return OnCreateActor();
    case IdDialogueTrait: return OnToggleNamedTrait("ShowDialogue");
    case IdNameTrait: return OnToggleNamedTrait("ShowName");
    default: break;
    }
}

// ---- Layer commands ---------------------------------------------------------------------------------------

wxMenu* LayersPane::BuildLayerMenu()
{
    auto* menu = new wxMenu;
    tesSceneLayer* layer = m_list->GetSelectedLayer();
    const bool global = layer != nullptr && layer->IsGlobal();
    menu->Append(IdCopyLayer, "Copy layer");
    menu->Append(IdCutLayer, "Cut layer");
    menu->Append(IdPaste, "Paste")->Enable(CanPaste());
    menu->AppendSeparator();
    menu->Append(IdRename, "Rename...\tF2");
    // A global layer can leave this page alone or the whole story, so it gets two removal
    // commands; a local one has a single place to go from.
    if (global) {
        menu->Append(IdDeleteLayer, "Remove global layer (from current page)")->SetBitmap(IconBitmap(15));
        menu->Append(IdDeleteGlobalLayer, "Delete global layer")->SetBitmap(IconBitmap(15));
    } else {
        menu->Append(IdDeleteLayer, "Delete layer")->SetBitmap(IconBitmap(15));
    }
    menu->AppendSeparator();
    menu->Append(IdLayerUp, "Move up")->SetBitmap(IconBitmap(18));
    menu->Append(IdLayerDown, "Move down")->SetBitmap(IconBitmap(6));
    menu->AppendSeparator();
    if (global) {
        menu->Append(IdLocalize, "Localize layer to current page", "Claim ownership of this global layer")
            ->SetBitmap(IconBitmap(12));
        menu->AppendCheckItem(IdAddToNewPages, "Add layer to new pages")->Check(layer->IsSignificant());
    } else {
        menu->Append(IdGlobalize, "Globalize layer", "Make this layer available to other pages")->SetBitmap(IconBitmap(11));
    }
    return menu;
}

void LayersPane::OnAddLayer()
{
    tesScene* scene = CurrentScene();
    if (CurrentPage() == nullptr || scene == nullptr) return;
    // The number is the layer count before the addition: a scene with three layers gets "Untitled
    // layer 3".
    auto* layer = new tesSceneLayer(wxString::Format("Untitled layer %u", scene->GetLayerCount()).utf8_string());
    scene->UpdateMarkup();
    scene->AddLayer(layer);
    scene->SetTargetLayer(layer);
    ReloadPage();
    RefreshLayers();
    SelectLayerRow(layer);
    // The creation is pushed before the name edit starts, so a rename made there becomes a later
    // step of its own and is undone first.
    Push(new tesUndoCreateLayer(scene, layer));
    m_list->BeginRename(m_list->FindLayerRow(layer));
}

wxMenu* LayersPane::BuildGlobalLayerMenu()
{
    auto* menu = new wxMenu;
    menu->Append(IdNewGlobalLayer, "New global layer");
    const auto& globals = m_app->GetStoryManager().GetGlobalLayers();
    // Ids are allocated per menu: a fixed range would run into the other commands' ids.
    for (int id : m_globalLayerIds) wxIdManager::UnreserveId(id, 1);
    m_globalLayerIds.clear();
    if (!globals.empty()) menu->AppendSeparator();
    tesScene* scene = CurrentScene();
    for (tesSceneLayer* layer : globals) {
        // The id's position in m_globalLayerIds equals the layer's position in the story's list;
        // OnAddExistingGlobalLayer depends on that match. The ids stay reserved until the next
        // menu is built, so a late command still finds its layer.
        const int id = wxIdManager::ReserveId(1);
        m_globalLayerIds.push_back(id);
        wxMenuItem* item = menu->AppendCheckItem(id, wxString::FromUTF8(layer->GetName()));
        // A layer name already present on the page is shown ticked and disabled, so it cannot be
        // added twice from here.
        if (scene != nullptr && scene->FindLayer(layer->GetName()) != nullptr) {
            item->Check(true);
            item->Enable(false);
        }
    }
    return menu;
}

void LayersPane::OnAddGlobalLayerMenu()
{
    if (CurrentPage() == nullptr) return;
    m_list->EndRename();
    PopUp(BuildGlobalLayerMenu());
}

void LayersPane::OnAddExistingGlobalLayer(size_t n)
{
    tesScene* scene = CurrentScene();
    if (CurrentPage() == nullptr || scene == nullptr) return;
    m_list->EndRename();
    const auto& globals = m_app->GetStoryManager().GetGlobalLayers();
    // The index dates from when the menu was built, so it is checked against the list as it is
    // now.
    if (n >= globals.size()) return;
    tesSceneLayer* layer = *std::next(globals.begin(), long(n));
    if (scene->GetLayerIndex(layer) >= 0) return;
    scene->UpdateMarkup();
    scene->AddLayer(layer);
    Push(new tesUndoAddGlobal(scene, layer));
    ReloadPage();
    RefreshLayers();
    SelectLayerRow(layer);
}

void LayersPane::OnNewGlobalLayer()
{
    tesScene* scene = CurrentScene();
    if (CurrentPage() == nullptr || scene == nullptr) return;
    auto* layer = new tesSceneLayer(wxString::Format("Untitled layer %u", scene->GetLayerCount()).utf8_string());
    // Registering comes first because it can refuse: below 0 is a failure, above 0 a taken or null
    // name. The scene has not seen the layer yet, so it can simply be deleted.
    const int result = m_app->GetStoryManager().AddGlobalLayer(layer);
    if (result != 0) {
        if (result < 0)
            ShowError("Failed to add global layer", "Failed");
        else
            ShowError(Format("Another global layer named '%s' already exists or name is null", layer->GetName()),
                      "Failed");
        delete layer;
        return;
    }
    scene->AddLayer(layer);
    scene->SetTargetLayer(layer);
    scene->UpdateMarkup();
    ReloadPage();
    RefreshLayers();
    SelectLayerRow(layer);
    // Creation and globalizing are two records in one batch, so a single undo takes back both.
    auto* batch = new tesUndoBatch("Create global layer");
    batch->Add(new tesUndoCreateLayer(scene, layer));
    batch->Add(new tesUndoMakeGlobal(scene, layer));
    Push(batch);
    m_list->BeginRename(m_list->FindLayerRow(layer));
}

void LayersPane::OnDeleteLayer()
{
    tesScene* scene = CurrentScene();
    if (CurrentPage() == nullptr || scene == nullptr || !m_list->IsLayerSelected()) return;
    m_list->EndRename();
    tesSceneLayer* layer = m_list->GetSelectedLayer();
    if (layer->IsGlobal()) {
        if (!Ask(Format("Remove global layer '%s' from this page?\n", layer->GetName()), "Confirm", false)) return;
    } else {
        if (!Ask(Format("Delete layer '%s'?", layer->GetName()), "Confirm", true)) return;
    }
    // The inspector's pending edits and the action preview are settled before the objects leave.
    scene->UpdateMarkup();
    // Selection and inspector let go of the objects before UnloadObjects takes them away; pointers
    // kept there would outlive them.
    if (tesSceneManipulator* manipulator = Manipulator()) manipulator->ClearSelection(true);
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, nullptr);
    // A global layer still belongs to the story after leaving this page, so its objects keep their
    // asset counts.
    if (!layer->IsGlobal())
        for (tesObject* object : layer->GetObjects()) tesObjectFactory::Get()->ReleaseDependencies(object);
    // The markup is taken while the objects are still loaded; after UnloadObjects there is nothing
    // left to take it from.
    layer->UpdateMarkup();
    layer->UnloadObjects();
    Push(new tesUndoDestroyLayer(scene, layer));
    scene->RemoveLayer(layer, false);
    ReloadPage();
    m_list->DeselectAll();
    RefreshLayers();
}

void LayersPane::OnDeleteGlobalLayer()
{
    tesScene* scene = CurrentScene();
    tesSceneLayer* layer = m_list->IsLayerSelected() ? m_list->GetSelectedLayer() : nullptr;
    if (CurrentPage() == nullptr || scene == nullptr || layer == nullptr || !layer->IsGlobal()) return;
    m_list->EndRename();
    if (!Ask(Format("Delete '%s' and remove from all pages?", layer->GetName()), "Confirm", false)) return;
    scene->UpdateMarkup();
    if (tesSceneManipulator* manipulator = Manipulator()) manipulator->ClearSelection(true);
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, nullptr);
    auto* batch = new tesUndoBatch("Delete global layer");
    // Made before RemoveGlobalLayer, while the layer is still global. The batch thus holds the
    // change to local first and the destruction second, in the order they happen.
    batch->Add(new tesUndoMakeLocal(scene, layer));
    m_app->GetStoryManager().RemoveGlobalLayer(layer, scene);
    // The layer leaves the whole story here, so its assets are released without the test for a
    // global layer that OnDeleteLayer makes.
    for (tesObject* object : layer->GetObjects()) tesObjectFactory::Get()->ReleaseDependencies(object);
    layer->UpdateMarkup();
    layer->UnloadObjects();
    batch->Add(new tesUndoDestroyLayer(scene, layer));
    scene->RemoveLayer(layer, false);
    Push(batch);
    ReloadPage();
    m_list->DeselectAll();
    RefreshLayers();
}

void LayersPane::OnGlobalizeLayer()
{
    tesSceneLayer* layer = m_list->IsLayerSelected() ? m_list->GetSelectedLayer() : nullptr;
    if (layer == nullptr) return;
    // Nothing is recorded when the story refuses the layer. On success its objects stay as they
    // are, so a repaint is enough and the page is not reloaded.
    const int result = m_app->GetStoryManager().AddGlobalLayer(layer);
    if (result < 0) return ShowError("Failed to add global layer", "Failed");
    if (result > 0)
        return ShowError(Format("Another global layer named '%s' already exists or name is null", layer->GetName()),
                         "Failed");
    Push(new tesUndoMakeGlobal(CurrentScene(), layer));
    m_list->Refresh();
}

void LayersPane::OnLocalizeLayer()
{
    tesSceneLayer* layer = m_list->IsLayerSelected() ? m_list->GetSelectedLayer() : nullptr;
    if (layer == nullptr) return;
    if (!Ask(Format("Make '%s' local to this page?\nThis will remove the layer from all other pages that are "
                    "currently using it.", layer->GetName()),
             "Layer", false))
        return;
    // The step is made while the layer is still global, and the unique_ptr deletes it if the
    // removal fails; release hands it over just on success.
    auto command = std::make_unique<tesUndoMakeLocal>(CurrentScene(), layer);
    if (m_app->GetStoryManager().RemoveGlobalLayer(layer, CurrentScene()) < 0)
        return ShowError("Failed to add local layer", "Failed");
    Push(command.release());
    m_list->Refresh();
}

void LayersPane::OnToggleAddToNewPages()
{
    tesSceneLayer* layer = m_list->IsLayerSelected() ? m_list->GetSelectedLayer() : nullptr;
    if (layer == nullptr || !layer->IsGlobal()) return;
    // The flag is flipped before the step is made, so the step is built from a layer already in
    // its new state.
    layer->SetSignificant(!layer->IsSignificant());
    Push(new tesUndoSignificantLayer(layer));
    m_list->Refresh();
}

void LayersPane::OnLockToggled(wxCommandEvent& event)
{
    tesSceneLayer* layer = m_list->GetLayerAt(event.GetInt());
    if (layer == nullptr) return;
    // The list has changed the lock before sending the event, so the present state names the step:
    // a locked layer was just locked.
    if (layer->IsLocked())
        Push(new tesUndoLockLayer(layer));
    else
        Push(new tesUndoUnlockLayer(layer));
    if (tesScene* scene = CurrentScene()) m_list->SetTargetLayer(scene->GetTargetLayer());
    m_list->Refresh();
}

void LayersPane::OnLayerRenamed(wxCommandEvent&)
{
    tesSceneLayer* layer = m_list->GetRenameLayer();
    if (layer == nullptr) return;
    // The list has already given the layer its new name, so a rejected one is answered by putting
    // the old name back, without an undo step.
    const std::string before = m_list->GetNameBeforeRename();
    const std::string name = layer->GetName();
    if (name == before) return;
    switch (CheckLayerName(m_app->GetStoryManager(), layer, name)) {
    case LayerNameCheck::Blank:
        layer->SetName(before);
        m_list->Refresh();
        return;
    case LayerNameCheck::TakenByGlobalLayer:
        // Pages find their global layers by name: a second one of that name would be lost at the next load.
        layer->SetName(before);
        m_list->Refresh();
        ShowError(Format("Another global layer is already named '%s'.", name), "Rename layer");
        return;
    case LayerNameCheck::Ok: break;
    }
    Push(new tesUndoRenameLayer(layer, before, name));
}

void LayersPane::OnMoveUp()
{
    m_list->EndRename();
    if (m_list->IsLayerSelected())
        MoveSelectedLayer(true);
    else
        MoveObjects(true);
}

void LayersPane::OnMoveDown()
{
    if (m_list->IsLayerSelected())
        MoveSelectedLayer(false);
    else
        MoveObjects(false);
}

void LayersPane::MoveSelectedLayer(bool up)
{
    tesScene* scene = CurrentScene();
    if (!SceneIsBuilt()) return;
    tesSceneLayer* layer = m_list->GetSelectedLayer();
    scene->UpdateMarkup();
    const int32_t index = scene->GetLayerIndex(layer);
    const int32_t last = int32_t(scene->GetLayerCount()) - 1;
    // Up means towards the higher index. Of three layers, the one at 1 moves up to 2 and down to
    // 0; the one at 2 cannot go up, nor the one at 0 down, and then no step is pushed.
    if (up && index >= 0 && index < last) {
        Push(new tesUndoOrderLayer(scene, layer, index, index + 1));
        scene->MoveLayerLater(layer);
    } else if (!up && index > 0) {
        Push(new tesUndoOrderLayer(scene, layer, index, index - 1));
        scene->MoveLayerEarlier(layer);
    }
    ReloadPage();
    RefreshLayers();
    SelectLayerRow(layer);
}

void LayersPane::OnDropBegin(wxCommandEvent&)
{
    // A step left from an earlier drop is discarded, and the flag keeps object notifications from
    // updating the list while rows are being moved.
    m_dropStep.reset();
    m_batchingObjects = true;
}

void LayersPane::OnListObjectMoved(wxCommandEvent&)
{
    // The list reports the moves of a drop once, after the last: they become one step that undoes them all
    // and announces the change once.
    m_dropStep = std::make_unique<tesUndoChangeLayers>("Drag objects", CurrentScene(), m_list->GetLastMoves());
}

void LayersPane::OnDropEnd(wxCommandEvent&)
{
    // Cleared before the push, so notifications that follow update the list again.
    m_batchingObjects = false;
    // A drop that moved nothing has no step or an empty one; neither reaches the undo stack, and
    // reset deletes the empty one.
    if (m_dropStep != nullptr && m_dropStep->GetCount() > 0) Push(m_dropStep.release());
    m_dropStep.reset();
}
