#pragma once
// The asset library pane: a notebook with the browsers "All assets" (the whole library by kind) and "Used"
// (the project's assets). From a browser's context menu or by activating an asset the author places objects
// in the scene being edited, applies prefabs, sets the page background, adds actors to the cast, listens to
// audio, imports scripts, adds assets to or removes them from the project's resources, copies an asset's
// name and opens its library file in the markup design tool. Every change to the story is one undo step.
//
// The browsers rebuild when a project is created or loaded, when the asset library changes
// (AssetLibraryNotifier, announced by EditorApp::RebuildAssetLibrary and by imports; assets added one at a time
// through the asset manager are gathered into one rebuild) and when the project's asset uses change.
#include "editor/app/AssetLibraryNotifier.h"
#include "editor/app/EditorApp.h"
#include "engine/assets/hcAssetNotifier.h"
#include "story/model/tesDependencyNotifier.h"

#include <wx/window.h>

#include <string>

class tesObject;
class tesPrefab;
class tesScene;
class wxAuiNotebook;
class wxCommandEvent;
class wxDefaultAssetBrowser;
class wxMenu;
class wxProjectAssetBrowser;

class ResourcePane : public wxWindow,
                     public hcObserver<EditorApp>,
                     public hcObserver<tesDependencyNotifier>,
                     public hcObserver<hcAssetNotifier>,
                     public hcObserver<AssetLibraryNotifier>
{
public:
    enum Ids {
        IdLibrary = 1,
        IdProject = 2,
        IdAddToScene = 10,
        IdRefreshLibrary = 11,
        IdEditSource = 12,
        IdAddToProject = 13,
        IdRemoveFromProject = 14,
        IdRefreshDependencies = 15,
        IdAddActorToCast = 16,
        IdCopyAssetName = 17,
        IdSetAsBackground = 18,
        IdListen = 19,
    };

    ResourcePane(wxWindow* parent, EditorApp* app);
    ~ResourcePane() override;

    // "All assets" from every definition of the library and the project.
    void RefreshLibraryBrowser();
    // "Used" from the assets the project counts as used and its own resources.
    void RefreshProjectBrowser();

    // Places the selected asset of a browser in the scene being edited (objects, the native text object,
    // prefabs); scripts and audio are added to the project instead.
    void PlaceInScene(bool fromLibrary);
    // Applies a prefab to the scene being edited as one undo step "Apply prefab".
    void ApplyPrefab(tesPrefab* prefab);

    // The context menus as the browsers' requests build them (the caller owns the menu).
    wxMenu* BuildLibraryMenu();
    wxMenu* BuildProjectMenu();

    wxDefaultAssetBrowser* GetLibraryBrowser() const { return m_library; }
    wxProjectAssetBrowser* GetProjectBrowser() const { return m_project; }
    wxAuiNotebook* GetNotebook() const { return m_notebook; }

    // hcObserver<EditorApp>
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnProjectLoaded() override;
    void OnProjectCreated() override;
    // hcObserver<AssetLibraryNotifier>
    void OnAssetLibraryChanged() override;
    // hcObserver<hcAssetNotifier>
    void OnAssetDefinitionAdded(hcAssetDefinition definition) override;
    // hcObserver<tesDependencyNotifier>
    void OnDependenciesChanged(int code) override;

private:
    void OnLibraryMenu(wxCommandEvent& event);
    void OnProjectMenu(wxCommandEvent& event);
    void OnAssetActivated(wxCommandEvent& event);
    void OnAddToScene(wxCommandEvent& event);
    void OnRefreshLibrary(wxCommandEvent& event);
    void OnEditSource(wxCommandEvent& event);
    void OnAddToProject(wxCommandEvent& event);
    void OnRemoveFromProject(wxCommandEvent& event);
    void OnRefreshDependencies(wxCommandEvent& event);
    void OnAddActorToCast(wxCommandEvent& event);
    void OnCopyAssetName(wxCommandEvent& event);
    void OnSetAsBackground(wxCommandEvent& event);
    void OnListen(wxCommandEvent& event);

    // The commands on a given asset.
    void AddToProject(const std::string& kind, const std::string& name);
    void AddActorToCast(const std::string& kind, const std::string& name);
    void SetAsBackground(const std::string& name);
    void Listen(const std::string& name);
    // Puts a new wrapper on the scene's target layer ("Scene layer" is made in a scene without layers),
    // selects it and records it; a wrapper no layer takes is freed. False when nothing was placed.
    bool PlaceObject(tesObject* object, tesScene* scene);
    void Push(class tesUndo* step);
    void Message(const std::string& text, const std::string& caption, long style);
    // A rebuild of "All assets" / "Used" once the current batch of events is handled.
    void ScheduleLibraryRefresh();
    void ScheduleProjectRefresh();

    EditorApp* m_app;
    wxAuiNotebook* m_notebook = nullptr;
    wxDefaultAssetBrowser* m_library = nullptr;
    wxProjectAssetBrowser* m_project = nullptr;
    std::string m_actorName;
    std::string m_actorKind;
    std::string m_backgroundName;
    std::string m_audioName;
    bool m_libraryRefreshPending = false;
    bool m_projectRefreshPending = false;
};
