#pragma once
// Applying a prefab to the scene being edited and to its story: loose objects go to the scene's target layer
// (a layer named after the prefab when there is none), the prefab's layers are found by name or made
// following their flags, screens are added, the scripts it names and the project lacks are imported, and
// the prefabs it links are applied too, each once. There is no undo here: the editor records its own step
// from the report and rebuilds the scene.
#include "story/model/tesPrefab.h"

#include <set>
#include <string>
#include <vector>

class tesObject;
class tesScene;
class tesSceneLayer;
class tesScreenPage;
class tesStoryManager;

class PrefabApplication
{
public:
    // What one application changed, in the order it happened.
    struct Report
    {
        // The prefabs applied, the given one first.
        std::vector<std::string> applied;
        // New layers, in the scene or in a new screen's scene; those that became global layers of the story
        // are also in madeGlobal.
        std::vector<tesSceneLayer*> createdLayers;
        std::vector<tesSceneLayer*> madeGlobal;
        // Global layers the story had that a scene lists from now on, and that scene for each. A layer made
        // global by this application may be created in one scene and imported into another.
        std::vector<tesSceneLayer*> importedLayers;
        std::vector<tesScene*> importScenes;
        std::vector<tesScreenPage*> createdScreens;
        std::vector<tesObject*> placedObjects;
        // The script modules the prefabs named and the project lacked, and those of them that were imported.
        std::vector<std::string> scripts;
        std::vector<std::string> importedScripts;

        bool Changed() const
        {
            return !createdLayers.empty() || !importedLayers.empty() || !createdScreens.empty() ||
                   !placedObjects.empty();
        }
    };

    // Nothing happens without a prefab, a scene or a story.
    static Report Apply(tesPrefab* prefab, tesScene* scene, tesStoryManager* story);

private:
    // New layers waiting to join a scene once a prefab's layers have all been looked at.
    struct NewLayers
    {
        std::vector<tesSceneLayer*> bottom;
        std::vector<tesSceneLayer*> normal;
        std::vector<tesSceneLayer*> global;
    };

    PrefabApplication(tesScene& scene, tesStoryManager& story) : m_scene(scene), m_story(story) {}

    void Run(tesPrefab& first);
    // Queues the prefabs this one links that were neither applied nor queued yet.
    void QueueLinks(const tesPrefab& prefab, std::vector<tesPrefab*>& queue);
    void ApplyContent(const tesPrefab& prefab);
    void ApplyScreen(const tesPrefab::PrefabScreen& screen);
    // The scene's target layer, else a new one of that name made the target.
    tesSceneLayer* ReceivingLayer(tesScene& scene, const std::string& name);
    // Finds the prefab layer's layer in the scene or among the story's global layers, or makes it; puts the
    // layer's objects on it. An exclusive layer whose name is taken is skipped with its objects.
    void PlaceLayer(const tesPrefab::PrefabLayer& layer, tesScene& scene, NewLayers& lists);
    void AddNewLayers(tesScene& scene, NewLayers& lists);
    void Place(tesObject* object, tesSceneLayer* layer);
    void ImportScripts();

    tesScene& m_scene;
    tesStoryManager& m_story;
    std::set<std::string> m_seen;
    Report m_report;
};
