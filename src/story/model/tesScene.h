#pragma once
// What a page shows: its ordered layers of objects. Until the scene's layers and object wrappers are modelled
// here, the "Scene" element is kept as it was read and written back unchanged; layers that import a global
// layer refer to it by name. Building engine objects from it is not done yet: a built scene is empty.
#include "story/model/StoredMarkup.h"

#include <memory>
#include <string>
#include <vector>

class hcAssetDependencySet;
class hcContainer;
class hcObject;
class hcXML;
class tesSceneLayer;

class tesScene
{
public:
    // A new scene holds one layer, "Untitled layer".
    tesScene();
    virtual ~tesScene();
    tesScene(const tesScene&) = delete;
    tesScene& operator=(const tesScene&) = delete;

    bool Load(hcXML* xml);
    bool Save(hcXML* xml) const;

    // Asks the editors to commit what they are editing, then refreshes the stored markup.
    void UpdateMarkup();
    void Unload() {}
    bool Build(hcContainer* container) { return (void)container, false; }
    void FireObjectEvent(int code, float seconds) { (void)code, (void)seconds; }
    void CollectAgents(int role, std::vector<hcObject*>& agents) { (void)role, (void)agents; }
    hcObject* FindAgent(int role, const std::string& kind) { return (void)role, (void)kind, nullptr; }

    // The references of every object on the layers that are not global.
    void AddDependencies(hcAssetDependencySet& set);
    bool ImportsLayer(const std::string& name) const;
    // Drops every import of the global layer of that name.
    void RemoveImportedLayer(const std::string& name);
    // The global layer becomes a plain layer of this scene, written in full in place of its import; the
    // scene owns it from now on.
    void AdoptLayer(tesSceneLayer* layer);
    // A layer this scene owns becomes global: the scene imports it by name and gives up owning it.
    bool ReleaseLayer(tesSceneLayer* layer);

    // Names of the objects of that type (every object for an empty type), layer by layer.
    void CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const;
    std::string FindObjectType(const std::string& name) const;

private:
    // Enters the first layer element whose name and import mark match; false when there is none.
    bool EnterLayer(const std::string& name, bool imported);
    // The kept "Scene" element; a scene that was never read gets its one "Untitled layer" on first use.
    hcXML& Markup() const;

    mutable StoredMarkup m_markup;
    std::vector<std::unique_ptr<tesSceneLayer>> m_adopted;
};
