#include "editor/panes/assets/PrefabUndo.h"

#include "editor/app/SceneUndo.h"
#include "editor/app/StoryUndo.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesUndoBatch.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

tesUndoBatch* MakePrefabUndo(const PrefabApplication::Report& report, tesScene* scene)
{
    if (scene == nullptr || !report.Changed()) return nullptr;
    auto* batch = new tesUndoBatch("Apply prefab");
    // The batch undoes its steps last first, so they are added in the reverse of the undo order.
    std::vector<tesScene*> scenes{scene};
    for (tesScreenPage* screen : report.createdScreens) {
        batch->Add(new tesUndoCreateScreen(screen));
        scenes.push_back(screen->GetScene());
    }
    auto sceneOf = [&scenes](const tesSceneLayer* layer) -> tesScene* {
        for (tesScene* candidate : scenes)
            if (candidate->GetLayerIndex(layer) >= 0) return candidate;
        return nullptr;
    };

    // Layers added to each scene, by the place they have now. Redone in that order, each comes back at the
    // end of its scene's list and moves to its place, which rebuilds the order exactly. A new global layer
    // may also be listed by a later screen: it counts once per scene, as created in the scene that made it
    // and as imported in the others.
    std::set<std::pair<const tesScene*, const tesSceneLayer*>> imported;
    for (size_t i = 0; i < report.importedLayers.size() && i < report.importScenes.size(); ++i)
        imported.emplace(report.importScenes[i], report.importedLayers[i]);
    for (tesScene* target : scenes) {
        std::vector<std::pair<int32_t, tesSceneLayer*>> layers;
        std::set<const tesSceneLayer*> seen;
        auto collect = [&](tesSceneLayer* layer) {
            const int32_t index = target->GetLayerIndex(layer);
            if (index >= 0 && seen.insert(layer).second) layers.emplace_back(index, layer);
        };
        for (tesSceneLayer* layer : report.createdLayers) {
            if (imported.count({target, layer}) == 0) collect(layer);
        }
        for (size_t i = 0; i < report.importedLayers.size() && i < report.importScenes.size(); ++i) {
            if (report.importScenes[i] == target) collect(report.importedLayers[i]);
        }
        std::sort(layers.begin(), layers.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const int32_t before = int32_t(target->GetLayerCount()) - int32_t(layers.size());
        for (size_t i = 0; i < layers.size(); ++i) {
            auto [index, layer] = layers[i];
            if (imported.count({target, layer}) == 0)
                batch->Add(new tesUndoCreateLayer(target, layer));
            else
                batch->Add(new tesUndoAddGlobal(target, layer));
            const int32_t end = before + int32_t(i);
            if (end != index) batch->Add(new tesUndoOrderLayer(target, layer, end, index));
        }
    }
    for (tesSceneLayer* layer : report.madeGlobal) batch->Add(new tesUndoMakeGlobal(sceneOf(layer), layer));
    for (tesObject* object : report.placedObjects)
        batch->Add(new tesUndoCreateObject(object, sceneOf(object->GetLayer())));
    return batch;
}
