/*
 * Applies a prefab and everything it links to, breadth first, to one scene and its story. Each
 * prefab is parsed, its links are queued, its objects and layers are placed, and its content is
 * then cleared. Scripts are imported and object dependencies registered only after the queue has
 * run out. New layers get their objects while still outside the scene and join it in a fixed order
 * afterwards. Every step writes to the shared report, which is also the work list for the final
 * script and dependency passes.
 */
#include "story/model/PrefabApplication.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcScript.h"
#include "engine/core/hcDebug.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"

#include <cstddef>

PrefabApplication::Report PrefabApplication::Apply(tesPrefab* prefab, tesScene* scene, tesStoryManager* story)
{
    if (prefab == nullptr || scene == nullptr || story == nullptr) return {};
    PrefabApplication application(*scene, *story);
    application.Run(*prefab);
    return application.m_report;
}

void PrefabApplication::Run(tesPrefab& first)
{
    std::vector<tesPrefab*> queue{&first};
    // The first prefab counts as seen from the start, so a link back to it is skipped.
    m_seen.insert(first.GetName());
    // The queue grows inside the loop, so it is walked by index. It holds pointers, which keeps
    // the prefab reference valid when a push moves the storage. If A links B and C, and B links D,
    // the order is A, B, C, D.
    for (size_t next = 0; next < queue.size(); ++next) {
        tesPrefab& prefab = *queue[next];
        // Recorded before parsing, so a prefab whose content cannot be parsed is still reported as
        // applied, though neither its links nor its content are used.
        m_report.applied.push_back(prefab.GetName());
        if (!prefab.ParseContent()) continue;
        QueueLinks(prefab, queue);
        ApplyContent(prefab);
        // Copied before the content is cleared, as the import runs only after the last prefab.
        m_report.scripts.insert(m_report.scripts.end(), prefab.missingScripts.begin(),
                                prefab.missingScripts.end());
        // The placed wrappers are their layers' now; the ones left over are freed.
        prefab.ClearContent();
    }
    ImportScripts();
    for (tesObject* object : m_report.placedObjects) tesObjectFactory::Get()->RegisterDependencies(object);
    if (!m_report.Changed() && m_report.scripts.empty())
        LogWarning(hcDebug::Get(), "Prefab: Nothing was added or changed.");
}

void PrefabApplication::QueueLinks(const tesPrefab& prefab, std::vector<tesPrefab*>& queue)
{
    // A name is marked as seen before it is looked up, so a missing prefab linked twice logs one
    // error and then one repeated-link warning.
    for (const std::string& name : prefab.linkedPrefabs) {
        // A prefab linking itself, or two linking each other, would otherwise be applied without end.
        if (!m_seen.insert(name).second) {
            LogWarning(hcDebug::Get(), "Prefab %s is applied only once; the repeated link is skipped", name.c_str());
            continue;
        }
        auto* linked = dynamic_cast<tesPrefab*>(hcAssetManager::Get()->GetResource("Prefab", name));
        if (linked == nullptr) {
            LogError(hcDebug::Get(), "%s", name.c_str());
            continue;
        }
        queue.push_back(linked);
    }
}

void PrefabApplication::ApplyContent(const tesPrefab& prefab)
{
    // A target layer is made only when there are loose objects to receive. This comes before the
    // prefab's layers are looked up, so a prefab layer of the same name can find the layer just
    // made.
    tesSceneLayer* receiving = prefab.objects.empty() ? nullptr : ReceivingLayer(m_scene, prefab.GetName());
    NewLayers lists;
    for (const tesPrefab::PrefabLayer& layer : prefab.layers) PlaceLayer(layer, m_scene, lists);
    for (tesObject* object : prefab.objects) Place(object, receiving);
    AddNewLayers(m_scene, lists);
    for (const tesPrefab::PrefabScreen& screen : prefab.screens) ApplyScreen(screen);
}

void PrefabApplication::ApplyScreen(const tesPrefab::PrefabScreen& prefabScreen)
{
    auto* screen = new tesScreenPage(prefabScreen.name);
    // The screen gets its UID from the story before it is added to it.
    screen->SetUID(m_story.NewPageUID());
    m_story.AddScreen(screen);
    m_report.createdScreens.push_back(screen);
    tesScene& scene = *screen->GetScene();
    NewLayers lists;
    for (const tesPrefab::PrefabLayer& layer : prefabScreen.layers) PlaceLayer(layer, scene, lists);
    // A new screen starts with a layer of its own, which takes the loose objects.
    tesSceneLayer* receiving = scene.GetTargetLayer();
    for (tesObject* object : prefabScreen.objects) Place(object, receiving);
    AddNewLayers(scene, lists);
}

tesSceneLayer* PrefabApplication::ReceivingLayer(tesScene& scene, const std::string& name)
{
    if (tesSceneLayer* target = scene.GetTargetLayer()) return target;
    auto* layer = new tesSceneLayer(name);
    scene.AddLayer(layer);
    scene.SetTargetLayer(layer);
    m_report.createdLayers.push_back(layer);
    return layer;
}

void PrefabApplication::PlaceLayer(const tesPrefab::PrefabLayer& prefabLayer, tesScene& scene, NewLayers& lists)
{
    // A layer without a name is skipped together with its objects.
    if (prefabLayer.name.empty()) return;
    tesSceneLayer* target = scene.FindLayer(prefabLayer.name);
    // The scene's own layer wins; the story's global layers are searched only when the scene has
    // none of that name.
    tesSceneLayer* global = target == nullptr ? m_story.FindGlobalLayer(prefabLayer.name) : nullptr;
    if ((target != nullptr || global != nullptr) && prefabLayer.exclusive) return;
    // An existing global layer is shared only if the prefab layer is itself flagged global.
    // Otherwise the scene gets a new layer of its own with the same name.
    if (target == nullptr && global != nullptr && prefabLayer.global) {
        scene.AddLayer(global);
        if (prefabLayer.bottom) scene.MoveLayerFirst(global);
        // These two lists grow in step: entry i of one is the layer, entry i of the other the
        // scene that took it.
        m_report.importedLayers.push_back(global);
        m_report.importScenes.push_back(&scene);
        target = global;
    } else if (target == nullptr) {
        target = new tesSceneLayer(prefabLayer.name);
        target->SetLocked(prefabLayer.locked);
        target->SetClosed(prefabLayer.closed);
        target->SetSignificant(prefabLayer.significant);
        // Bottom is tested first, so a layer flagged both bottom and global goes in the bottom
        // list and is not offered to the story as a global one.
        if (prefabLayer.bottom)
            lists.bottom.push_back(target);
        else if (prefabLayer.global)
            lists.global.push_back(target);
        else
            lists.normal.push_back(target);
        m_report.createdLayers.push_back(target);
    }
    for (tesObject* object : prefabLayer.objects) Place(object, target);
}

void PrefabApplication::AddNewLayers(tesScene& scene, NewLayers& lists)
{
    for (tesSceneLayer* layer : lists.bottom) {
        scene.AddLayer(layer);
        // Each bottom layer is moved to the front in turn, so A followed by B ends up as B, A.
        scene.MoveLayerFirst(layer);
    }
    for (tesSceneLayer* layer : lists.normal) scene.AddLayer(layer);
    for (tesSceneLayer* layer : lists.global) {
        // A name the story already uses for a global layer keeps this one the scene's own.
        if (m_story.AddGlobalLayer(layer) == 0) m_report.madeGlobal.push_back(layer);
        scene.AddLayer(layer);
    }
}

void PrefabApplication::Place(tesObject* object, tesSceneLayer* layer)
{
    // Without a layer the object is neither placed nor reported, so it stays with the prefab's
    // content.
    if (object == nullptr || layer == nullptr) return;
    layer->AddObject(object);
    m_report.placedObjects.push_back(object);
}

void PrefabApplication::ImportScripts()
{
    hcScriptEngine* engine = hcScriptEngineHolder::Get()->GetEngine();
    for (const std::string& name : m_report.scripts) {
        const auto* script = dynamic_cast<const hcScript*>(hcAssetManager::Get()->GetResource("Script", name));
        // The tests run in this order so that no module is created without both a script and an
        // engine. With no engine, each named script is logged as an error and the rest of the
        // report still stands.
        if (script == nullptr || engine == nullptr || !engine->AddModule(script->CreateScriptModule(), true)) {
            LogError(hcDebug::Get(), "%s", name.c_str());
            continue;
        }
        m_report.importedScripts.push_back(name);
    }
}
