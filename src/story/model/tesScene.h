#pragma once
// What a page or screen shows: an ordered list of layers (the first drawn at the back), each holding object
// wrappers. The scene is a model; its engine objects exist only while it is built into an engine container
// (one active container per layer). It owns its layers except the global ones, which the story manager owns
// and which the scene lists and writes by name only. It also keeps the agent registry through which the
// story traits tell the dialogue action which objects show the phrase, the speaker's name and the portrait.
#include "engine/core/Conversions.h"
#include "engine/scene/tesTraitStoryAgent.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class hcAssetDependencySet;
class hcObject;
class hcXML;
class tesObject;
class tesSceneLayer;

class tesScene
{
public:
    // A new scene holds one layer, "Untitled layer", which is also its target layer.
    tesScene();
    virtual ~tesScene();
    tesScene(const tesScene&) = delete;
    tesScene& operator=(const tesScene&) = delete;

    // Deletes the layers it owns and forgets the rest, the agents, the target layer and the container.
    void Clear();
    // Reads the "Scene" element at the cursor. Imports of global layers the story does not have are dropped.
    bool Load(hcXML* xml);
    bool Save(hcXML* xml) const;
    // The saved-game form: every layer by name and uid with its persistent objects' run-time state.
    bool SaveState(hcXML* xml);
    // Puts saved objects back in place by uid; new ones are made; a layer's objects that the save does not list
    // (a script destroyed them before it) are removed. Saves without the list remove nothing.
    bool LoadState(hcXML* xml);
    // Asks the editors to commit what they are editing, then makes every stored markup match its live object.
    void UpdateMarkup();

    // Builds one active container per layer into the container, and every wrapper's engine object into it.
    bool Build(hcObject* container);
    bool Rebuild();
    // Builds the engine objects straight into the container: as the wrappers' own with the bind flag, as
    // unowned copies without it. The objects of global layers are always copies: they stay the page's.
    bool BuildInto(hcObject* container, bool bind);
    // Unowned copies into one group per layer (thumbnails).
    bool BuildCopy(hcObject* container);
    void Unload();
    // Every wrapper forgets its engine object without deleting it; the agent registry is emptied with them.
    void DetachAllObjects();
    // The same for the layers this scene owns only (a screen closing): global layers keep their objects.
    void DetachOwnObjects();
    // 0 create, 1 destroy, 2 update with the seconds; wrappers removed by a script meanwhile are skipped.
    void FireObjectEvent(int code, float seconds);

    // Layers.
    const std::vector<tesSceneLayer*>& GetLayers() const { return m_layers; }
    uint32_t GetLayerCount() const { return static_cast<uint32_t>(m_layers.size()); }
    tesSceneLayer* GetLayer(uint32_t index) const;
    tesSceneLayer* FindLayer(const std::string& name) const;
    tesSceneLayer* FindLayerByUID(int32_t uid) const;
    int32_t GetLayerIndex(const tesSceneLayer* layer) const;
    int32_t GetLayerIndexByName(const std::string& name) const;
    void AddLayer(tesSceneLayer* layer);
    // Takes the layer out (deleting it when asked and it is not global); its objects and container stay.
    void RemoveLayer(tesSceneLayer* layer, bool destroy);
    void MoveLayer(tesSceneLayer* layer, uint32_t index);
    void MoveLayerFirst(tesSceneLayer* layer);
    void MoveLayerEarlier(tesSceneLayer* layer);
    void MoveLayerLater(tesSceneLayer* layer);
    // A locked layer is refused.
    void SetTargetLayer(tesSceneLayer* layer);
    // The target layer, else the last layer that is not locked (remembered); none when all are locked.
    tesSceneLayer* GetTargetLayer();

    // Objects.
    bool AddObject(tesObject* object, bool fallback);
    void RemoveObject(tesObject* object, bool destroy);
    tesObject* FindObject(const std::string& name) const;
    tesObject* FindObjectByUID(int32_t uid) const;
    // Every wrapper that is of the kind (every wrapper for an empty kind), layer by layer.
    void CollectObjectsOfKind(const std::string& kind, std::vector<tesObject*>& objects) const;
    void CollectObjectsByName(const std::string& name, std::vector<tesObject*>& objects) const;
    void CollectObjectsInRect(const hcRectF& rect, std::vector<tesObject*>& objects) const;
    tesObject* ObjectAt(float x, float y) const;
    int32_t GetObjectOrder(const tesObject* object) const;

    // Agent registry.
    void RegisterAgent(int32_t role, hcObject* object);
    void UnregisterAgent(hcObject* object);
    void CollectAgents(int32_t role, std::vector<hcObject*>& agents) const;
    // The first agent of the role of that kind; for an empty kind the first of the role.
    hcObject* FindAgent(int32_t role, const std::string& kind) const;
    // What the story traits register with while this scene is the current one.
    tesAgentList* GetAgentList() { return &m_agentList; }

    // What the story manager and the project use.
    // The assets of every object on the layers the scene owns.
    void AddDependencies(hcAssetDependencySet& set) const;
    bool ImportsLayer(const std::string& name) const;
    // Drops that global layer from the list; other layers of the same name stay.
    void RemoveImportedLayer(const tesSceneLayer* layer);
    // A layer that stopped being global is the scene's own from now on (listed when it was not yet).
    void AdoptLayer(tesSceneLayer* layer);
    // Names of the objects of that type (every object for an empty type) from the stored markup, layer by layer.
    void CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const;
    // The type of the first object of that name, empty when there is none.
    std::string FindObjectType(const std::string& name) const;

    hcObject* GetContainer() const { return m_container; }

private:
    // Removes (and deletes) the layer's wrappers whose uid the comma-separated list does not name.
    static void RemoveUnlisted(tesSceneLayer* layer, const std::string& uids);
    // The traits' view of the registry: the engine interface names object and role the other way round.
    class AgentList : public tesAgentList
    {
    public:
        explicit AgentList(tesScene& scene) : m_scene(scene) {}
        void RegisterAgent(hcObject* object, int role) override { m_scene.RegisterAgent(role, object); }
        void UnregisterAgent(hcObject* object) override { m_scene.UnregisterAgent(object); }

    private:
        tesScene& m_scene;
    };

    // Makes the wrapper's engine object from its markup (its own or a copy); logs a failure.
    hcObject* Instantiate(tesObject* object, bool replace) const;
    void DeleteOwnedLayers();
    void DetachObjects(bool globalLayers);

    std::vector<tesSceneLayer*> m_layers;
    std::vector<std::pair<int32_t, hcObject*>> m_agents;
    hcObject* m_container = nullptr;
    tesSceneLayer* m_targetLayer = nullptr;
    AgentList m_agentList{*this};
};
