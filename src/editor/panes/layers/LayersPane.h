#pragma once
// The "Scene" page of the story window: the layers of the page being edited and their objects
// (wxLayerListBox), a toolbar, and the layer and object commands. The list's selection follows the scene
// view's (the scene manipulator) and the other way round. Every change goes through the story model, is
// recorded on the undo stack and marks the project modified; commands that read, remove or rebuild objects
// commit the scene's pending edits first.
#include "editor/app/EditorApp.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"

#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

class hcObject;
class tesObject;
class tesScene;
class tesSceneLayer;
class tesUndo;
class tesUndoBatch;
class tesUndoChangeLayers;
class wxBitmap;
class wxLayerListBox;
class wxMenu;
class wxToolBar;

class LayersPane : public wxPanel,
                   public hcObserver<tesSceneManipulator>,
                   public hcObserver<tesStoryManager>,
                   public hcObserver<EditorApp>,
                   public hcObserver<tesSceneNotifier>
{
public:
    // Command ids of the toolbar and the fixed menu items.
    enum Id {
        IdMoveUpTool = 10, IdMoveDownTool = 11, IdRemove = 12, IdAddGlobalLayer = 13, IdAddLayer = 14,
        IdNewGlobalLayer = 15,
        IdCreateText = 20, IdCreateVideo = 21, IdCreateHotspot = 22, IdCreateThumbnail = 23, IdImageFromFile = 24,
        IdNewFromMarkup = 25,
        IdObjectDown = 31, IdObjectUp = 32, IdMoveToTop = 33, IdMoveToBottom = 34, IdDelete = 35, IdCopyObjects = 36,
        IdCutObjects = 37, IdPasteObjects = 38, IdLayerUp = 39, IdLayerDown = 40, IdCopyLayer = 41, IdCutLayer = 42,
        IdPaste = 43, IdDeleteLayer = 44, IdGlobalize = 45, IdLocalize = 46, IdRename = 47, IdAddToNewPages = 48,
        IdDeleteGlobalLayer = 49, IdSetToBackground = 50, IdCenterInScene = 51, IdDialogueTrait = 52,
        IdNameTrait = 53, IdSizeToScene = 54, IdCreateActor = 55, IdEditMarkup = 56, IdCopyUniqueID = 57,
        IdSquare = 200,
    };

    LayersPane(wxWindow* parent, EditorApp* app);
    ~LayersPane() override;

    wxLayerListBox* GetList() const { return m_list; }
    wxToolBar* GetToolBar() const { return m_toolbar; }

    // Runs a command as its menu item or tool would (tests and the menus share it).
    void RunCommand(int id);
    void RefreshLayers();
    // The menus as they would pop up now (the caller owns them).
    wxMenu* BuildObjectMenu();
    wxMenu* BuildLayerMenu();
    wxMenu* BuildCreateMenu();
    wxMenu* BuildGlobalLayerMenu();
    // The ids the last built menus gave the global layers, shapes and traits (allocated, never fixed).
    const std::vector<int>& GetGlobalLayerIds() const { return m_globalLayerIds; }
    const std::vector<int>& GetShapeIds() const { return m_shapeIds; }
    const std::vector<int>& GetTraitIds() const { return m_traitMenuIds; }

    // Where new objects go: the scene view's last pointer position on the canvas.
    Vector2 PointerPosition() const;
    // Places a new engine object on the target layer, recorded and selected; false (object deleted) when no
    // layer takes it.
    bool PlaceNewObject(hcObject* engine);
    // The image import after the file was chosen (the file dialog's part is separate).
    bool ImportImage(const std::string& path);

    // Clipboard text (tests read and write the clipboard through these too).
    bool CanPaste() const;

    // Hooks.
    void OnSelectionChanged() override;
    void OnContextMenuRequested() override;
    void OnDeleteRequested() override;
    void OnCopyRequested() override;
    void OnCutRequested() override;
    void OnPasteRequested() override;
    void OnPageRemoved(tesPage* page) override;
    void OnPageSelected(tesPage* page) override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnProjectCreated() override;
    void OnProjectLoaded() override;
    void OnSceneNotification(int code, void* data) override;
    void OnLayerRemoved(tesSceneLayer* layer) override;
    void OnLayerAdded(tesSceneLayer* layer) override;

private:
    tesScene* CurrentScene() const;
    tesPage* CurrentPage() const;
    tesSceneManipulator* Manipulator() const;
    bool IsPlaying() const;
    bool SceneIsBuilt() const;
    // Writes the inspector's and the action preview's pending state and refreshes the stored markup.
    void CommitScene();
    void Push(tesUndo* command);
    void ReloadPage();
    void SelectLayerRow(tesSceneLayer* layer);
    void ShowError(const std::string& text, const std::string& caption);
    bool Ask(const std::string& text, const std::string& caption, bool exclamation);
    void PopUp(wxMenu* menu);

    // List events.
    void OnListSelect(wxCommandEvent& event);
    void OnRowContextMenu(wxCommandEvent& event);
    void OnLockToggled(wxCommandEvent& event);
    void OnLayerRenamed(wxCommandEvent& event);
    void OnDropBegin(wxCommandEvent& event);
    void OnListObjectMoved(wxCommandEvent& event);
    void OnDropEnd(wxCommandEvent& event);
    void OnToggleVisible(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

    // Layer commands.
    void OnAddLayer();
    void OnAddGlobalLayerMenu();
    void OnNewGlobalLayer();
    void OnAddExistingGlobalLayer(size_t n);
    void OnDeleteLayer();
    void OnDeleteGlobalLayer();
    void OnGlobalizeLayer();
    void OnLocalizeLayer();
    void OnToggleAddToNewPages();
    void OnMoveUp();
    void OnMoveDown();
    void MoveSelectedLayer(bool up);

    // Object commands.
    void OnCreateObject(int id, const std::string& shape);
    void OnImageFromFile();
    void OnNewObjectFromMarkup();
    void OnDeleteObjects();
    void OnDeleteKey();
    void MoveObjects(bool up);
    void MoveObjectsToEnd(bool top);
    void OnCenterInScene();
    void OnSizeToScene();
    void OnSetToBackground();
    void OnEditMarkup();
    void OnCopyUniqueID();
    void OnCreateActor();
    void OnToggleNamedTrait(const std::string& key);
    void OnToggleTrait(size_t n);
    void AppendTraitsMenu(wxMenu* menu, hcObject* object);
    std::vector<tesObject*> SelectionInSceneOrder() const;
    void FitToCanvas(tesObject* object, bool scale);

    // Clipboard.
    void OnCopyObjects();
    void OnCutObjects();
    void OnCopyLayer();
    void OnCutLayer();
    void OnPaste();
    bool PutText(const std::string& text);

    EditorApp* m_app;
    wxToolBar* m_toolbar = nullptr;
    wxLayerListBox* m_list = nullptr;
    bool m_ignoreManipulatorSelection = false;
    bool m_sceneRebuilding = false;
    // Set while the pane itself adds or removes objects in bulk: one list rebuild at the end.
    bool m_batchingObjects = false;
    // The undo step of the drop being carried out.
    std::unique_ptr<tesUndoChangeLayers> m_dropStep;
    std::vector<std::string> m_traitKeys;
    std::vector<int> m_traitMenuIds;
    std::vector<int> m_globalLayerIds;
    std::vector<int> m_shapeIds;
    std::vector<std::string> m_shapeNames;
};
