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
    // Empties the lists. Every listed wrapper that no layer holds is freed: nothing else owns it. A wrapper a
    // layer took is the layer's.
    void ClearContent();

    // A copy of the prefab's element; none until Load.
    std::unique_ptr<hcXML> markup;
    // What the last parse made. The wrappers are not the lists': a layer that takes one owns it.
    std::vector<PrefabLayer> layers;
    std::vector<PrefabScreen> screens;
    // Loose objects, for the scene's target layer.
    std::vector<tesObject*> objects;
    // Every wrapper the parse made, wherever it is listed.
    std::vector<tesObject*> allObjects;
    // Named script modules the project's script engine does not have.
    std::vector<std::string> missingScripts;
    // Further prefabs to apply with this one.
    std::vector<std::string> linkedPrefabs;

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
};
