/*
 * Turns objects and layers into markup text and back. Copying refreshes the stored markup, saves
 * it into a temporary document and returns the root's children as text. Pasting walks a parsed
 * document twice, creating objects and layers straight in the scene while PasteRecords gathers
 * their creation steps; these end up in one batch that is returned to the caller, not pushed onto
 * the undo stack here.
 */
#include "editor/panes/layers/LayerClipboard.h"

#include "editor/app/SceneUndo.h"
#include "engine/core/hcXML.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesUndoBatch.h"

#include <algorithm>

std::string CopyObjectsMarkup(const tesScene& scene, const std::vector<tesObject*>& objects)
{
    std::vector<std::pair<int32_t, tesObject*>> ordered;
    for (tesObject* object : objects) {
        // A negative order marks an object outside the scene: orders 5, -1 and 2 leave the objects
        // at 2 and 5, in that sequence.
        const int32_t order = scene.GetObjectOrder(object);
        if (order >= 0) ordered.emplace_back(order, object);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    hcXML document("Clipboard");
    for (const auto& [order, object] : ordered) {
        (void)order;
        object->UpdateMarkup(false);
        object->Save(&document, false);
    }
    return document.ChildrenToString();
}

std::string CopyLayerMarkup(tesSceneLayer& layer)
{
    layer.UpdateMarkup();
    hcXML document("Tessivo");
    // AddChild leaves the cursor on the new element, so Save fills the layer and Leave returns to
    // the root before its children are written out.
    document.AddChild("Layer");
    layer.Save(&document, false);
    document.Leave();
    return document.ChildrenToString();
}

bool ParseClipboardMarkup(const std::string& text, hcXML& document)
{
    return document.ParseBody("Clipboard", text);
}

namespace {

// Collects the creations of one paste, so the announce flags and the name are settled at the end.
struct PasteRecords
{
    std::vector<tesUndo*> steps;
    std::vector<tesUndoCreateObject*> creations;

    void AddCreation(tesObject* object, tesScene& scene)
    {
        auto* step = new tesUndoCreateObject(object, &scene);
        creations.push_back(step);
        steps.push_back(step);
    }
};

void PasteLayer(tesScene& scene, hcXML& element, PasteRecords& records, LayerPasteResult& result)
{
    auto* layer = new tesSceneLayer(element.GetString("name", "Untitled layer"));
    layer->Load(&element, false);
    layer->NewUID();
    // The layer's step goes in ahead of those of its objects.
    records.steps.push_back(new tesUndoCreateLayer(&scene, layer));
    if (element.EnterFirstChild()) {
        do {
            tesObject* object = tesObjectFactory::Get()->CreateFromMarkup(&element, false);
            if (object == nullptr) {
                ++result.skipped;
                // In a do-while loop, continue still evaluates the condition, so NextElement moves
                // past the skipped element.
                continue;
            }
            object->NewUID();
            layer->AddObject(object);
            result.objects.push_back(object);
            tesObjectFactory::Get()->RegisterDependencies(object);
            records.AddCreation(object, scene);
        } while (element.NextElement());
        // Leave pairs with the successful EnterFirstChild; without it the caller's NextElement
        // would run among the layer's children.
        element.Leave();
    }
    scene.AddLayer(layer);
    scene.SetTargetLayer(layer);
    result.layers.push_back(layer);
}

} // namespace

LayerPasteResult PasteClipboardMarkup(tesScene& scene, hcXML& document)
{
    LayerPasteResult result;
    PasteRecords records;
    // Objects first (onto the target layer as it is now), then layers, as two passes over the elements.
    for (int pass = 0; pass < 2; ++pass) {
        if (!document.EnterFirstChild()) break;
        do {
            const bool isLayer = document.GetTag() == "Layer";
            if (pass == 1) {
                if (isLayer) PasteLayer(scene, document, records, result);
                continue;
            }
            if (isLayer) continue;
            tesObject* object = tesObjectFactory::Get()->CreateFromMarkup(&document, true);
            if (object == nullptr) {
                ++result.skipped;
                continue;
            }
            object->NewUID();
            if (!scene.AddObject(object, false)) {
                // The refused object belongs to nobody, so its engine object is released and it is
                // deleted here, before it gets a record or a dependency count.
                object->ReleaseEngineObject();
                delete object;
                continue;
            }
            // The stored markup is the element the engine object was just made from: nothing to refresh.
            tesObjectFactory::Get()->RegisterDependencies(object);
            result.objects.push_back(object);
            records.AddCreation(object, scene);
        } while (document.NextElement());
        document.Leave();
    }
    // Four creations get true, false, false, true; a single one is both first and last and gets
    // true.
    for (size_t i = 0; i < records.creations.size(); ++i)
        records.creations[i]->SetAnnounce(i == 0 || i + 1 == records.creations.size());
    if (records.steps.empty()) return result;
    result.batch = std::make_unique<tesUndoBatch>(records.steps.size() > 1 ? "Paste objects" : "Paste layer");
    for (tesUndo* step : records.steps) result.batch->Add(step);
    return result;
}
