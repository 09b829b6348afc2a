#pragma once
// A reusable piece of a story kept in an asset library (resource kind "Prefab"): loose objects, named layers
// with their flags and objects, named screens, the script modules the objects need and further prefabs to
// apply with it. The resource keeps the prefab's element and, on request, parses it into object wrappers
// without engine objects, grouped the way they are to be placed. Applying the lists is PrefabApplication's.
#include "engine/assets/hcResource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class hcXML;
class tesObject;

class tesPrefab : public hcResource
{
public:
    struct PrefabLayer
    {
        std::string name;
        bool bottom = false;
        bool global = false;
        bool significant = false;
        bool locked = false;
        bool exclusive = false;
        bool closed = false;
        std::vector<tesObject*> objects;
    };

    struct PrefabScreen
    {
        std::string name;
        std::vector<tesObject*> objects;
        std::vector<PrefabLayer> layers;
    };

    // The creator registered for the kind "Prefab".
    static hcResource* Create();

    tesPrefab();
    // Frees the wrappers of a parse that no layer took.
    ~tesPrefab() override;

    std::string GetTypeName() const override { return "Prefab"; }
    // Keeps a copy of the element at the cursor; its "name" names the resource.
    bool Load(hcXML* xml) override;
    // The kept element written back as it was read; without one only "name".
    void Save(hcXML* xml) override;

    // Fills the lists from the kept element (false without one). Wrappers an earlier parse made that no layer
    // took are freed first.
    bool ParseContent();
    // Empties the lists. Every listed wrapper that no layer holds is freed, whatever the flag: nothing else
    // owns it. A wrapper a layer took is the layer's.
    void ClearContent(bool destroy);

    bool HasMarkup() const { return m_markup != nullptr; }
    const std::vector<PrefabLayer>& GetLayers() const { return m_layers; }
    const std::vector<PrefabScreen>& GetScreens() const { return m_screens; }
    const std::vector<tesObject*>& GetObjects() const { return m_objects; }
    const std::vector<tesObject*>& GetAllObjects() const { return m_allObjects; }
    const std::vector<std::string>& GetMissingScripts() const { return m_missingScripts; }
    const std::vector<std::string>& GetLinkedPrefabs() const { return m_linkedPrefabs; }

private:
    // A wrapper for the element at the cursor, listed in allObjects; null for a tag that is not an object's
    // or a failed read.
    tesObject* MakeObject(hcXML& xml);
    // A "Layer" element at the cursor; its objects only when it has a name.
    PrefabLayer ReadLayer(hcXML& xml);
    void ReadScreen(hcXML& xml);
    void FreeUnplacedObjects();
    // Calls the visitor with the cursor on each child element of the kept element in turn.
    void ForEachChild(const std::function<void(hcXML&)>& visit);

    std::unique_ptr<hcXML> m_markup;
    std::vector<PrefabLayer> m_layers;
    std::vector<PrefabScreen> m_screens;
    std::vector<tesObject*> m_objects;
    std::vector<tesObject*> m_allObjects;
    std::vector<std::string> m_missingScripts;
    std::vector<std::string> m_linkedPrefabs;
};
