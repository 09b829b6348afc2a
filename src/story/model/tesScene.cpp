/*
 * Manages the ordered layers of one scene and the engine objects built from them. Wrappers live in
 * the layers and outlast any build; Build turns them into engine objects inside one container per
 * layer, and detaching lets these go again without touching the wrappers. The scene deletes its
 * own layers but only refers to global ones, which several scenes may share, and most methods that
 * save, detach or delete make that distinction. Load or AddLayer comes first, then Build, and only
 * then can AddObject work, since it needs the layer's container. The last layer counts as the
 * topmost.
 */
#include "story/model/tesScene.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcContainer.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesObject.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_set>

namespace {

void Announce(int code) { tesSceneNotifier::Get()->Notify(code); }

// A layer's own container: the size of the scene's container, centred on it, not clipping its objects.
hcObject* AddLayerContainer(hcObject* container, const std::string& name)
{
    const Vector2 size = container->GetSize();
    const Vector2 half(size.x / 2, size.y / 2);
    auto* box = new hcActiveContainer(nullptr, name);
    box->SetSize(size);
    // Position and pivot are the same point: in a container of 800 by 600 both are (400, 300),
    // which puts the centre of the box on the centre of its parent.
    box->SetPosition(half);
    box->SetPivot(half);
    box->SetClipChildren(false);
    container->AddChild(box);
    return box;
}

} // namespace

// A new scene has one layer of its own, already chosen as the target.
tesScene::tesScene()
{
    auto* layer = new tesSceneLayer("Untitled layer");
    m_layers.push_back(layer);
    m_targetLayer = layer;
}

tesScene::~tesScene() { Clear(); }

void tesScene::DeleteOwnedLayers()
{
    std::vector<tesSceneLayer*> layers;
    // The list is emptied before the first delete, so nothing that runs during a layer's
    // destruction finds a deleted layer in this scene. Global layers are merely dropped from the
    // list.
    layers.swap(m_layers);
    for (tesSceneLayer* layer : layers)
        if (!layer->IsGlobal()) delete layer;
}

// Only the pointers to the container and the agents are forgotten; the engine objects in the
// container are not removed here.
void tesScene::Clear()
{
    DeleteOwnedLayers();
    m_agents.clear();
    m_targetLayer = nullptr;
    m_container = nullptr;
}

// ---- Persistence ------------------------------------------------------------------------------------------

bool tesScene::Load(hcXML* xml)
{
    // The scene is emptied before the cursor is checked, so a failed load leaves it without
    // layers.
    Clear();
    if (xml == nullptr || !xml->HasCursor()) return false;
    const tesStoryManager* story = tesStoryManager::Get();
    if (xml->EnterChild("Layer")) {
        do {
            std::string name = xml->GetString("name");
            if (name.empty()) name = "Untitled layer";
            tesSceneLayer* layer = nullptr;
            if (xml->GetBool("import", false)) {
                // An imported layer is stored by name alone, so the story must have its global
                // layers before its scenes are loaded.
                layer = story != nullptr ? story->FindGlobalLayer(name) : nullptr;
                // An unknown import, or a second import of a layer already listed, is skipped;
                // continue still advances to the next sibling through the loop condition.
                if (layer == nullptr || GetLayerIndex(layer) >= 0) continue;
            } else {
                layer = new tesSceneLayer();
                layer->Load(xml, true);
                if (layer->GetName().empty()) layer->SetName(name);
            }
            m_layers.push_back(layer);
            // The first layer becomes the target even if it is locked; GetTargetLayer then moves
            // on to another.
            if (m_targetLayer == nullptr) m_targetLayer = layer;
        } while (xml->NextSibling("Layer"));
        xml->Leave();
    }
    // A successful load leaves at least one layer. The target stays null in this case, and
    // GetTargetLayer settles on this layer when first asked.
    if (m_layers.empty()) m_layers.push_back(new tesSceneLayer("Untitled layer"));
    return true;
}

bool tesScene::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    for (const tesSceneLayer* layer : m_layers) {
        xml->AddChild("Layer");
        if (layer->IsGlobal()) {
            // A global layer is written as a reference that Load resolves by name; its objects are
            // not saved with the scene.
            xml->SetString("name", layer->GetName());
            xml->SetBool("import", true);
        } else {
            layer->Save(xml, true);
        }
        xml->Leave();
    }
    return true;
}

bool tesScene::SaveState(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    for (tesSceneLayer* layer : m_layers) {
        xml->AddChild("Layer");
        xml->SetString("name", layer->GetName());
        // LoadState looks a layer up by uid first and falls back to the name, so both are written.
        xml->SetInt("uid", layer->GetUID());
        // Every wrapper the layer holds now, transient ones too: loading removes the others (objects a script
        // destroyed before the save), which the page's own markup would bring back.
        std::string uids;
        for (const tesObject* object : layer->GetObjects()) uids += (uids.empty() ? "" : ",") + std::to_string(object->GetUID());
        xml->SetString("objects", uids);
        for (tesObject* object : layer->GetObjects()) {
            // A transient object appears in the list above but has no element of its own: loading
            // keeps it if it exists and does not recreate it if it is gone.
            if (!object->IsPersistent()) continue;
            object->UpdateMarkup(true);
            object->Save(xml, true);
        }
        xml->Leave();
    }
    return true;
}

// Deletes the wrappers whose uid is not in the comma-separated list. With "12,15" only objects 12
// and 15 survive; an empty list removes every object of the layer.
void tesScene::RemoveUnlisted(tesSceneLayer* layer, const std::string& uids)
{
    std::unordered_set<int32_t> listed;
    std::stringstream stream(uids);
    for (std::string item; std::getline(stream, item, ',');) {
        char* end = nullptr;
        const long value = std::strtol(item.c_str(), &end, 10);
        // An item without leading digits leaves the end pointer where it started and is ignored
        // rather than read as uid 0.
        if (end != item.c_str()) listed.insert(static_cast<int32_t>(value));
    }
    // A copy, because RemoveObject changes the layer's own list during the loop.
    const std::vector<tesObject*> objects = layer->GetObjects();
    for (tesObject* object : objects)
        if (listed.count(object->GetUID()) == 0) layer->RemoveObject(object, true);
}

bool tesScene::LoadState(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    // A state without layers is valid and changes nothing.
    if (!xml->EnterChild("Layer")) return true;
    do {
        tesSceneLayer* layer = FindLayerByUID(xml->GetInt("uid", 0));
        if (layer == nullptr) layer = FindLayer(xml->GetString("name"));
        // Without the "objects" attribute nothing is removed, since there is no list to compare
        // with.
        if (layer != nullptr && xml->HasAttribute("objects")) RemoveUnlisted(layer, xml->GetString("objects"));
        uint32_t position = 0;
        // The cursor has not moved when a layer has no child elements, so going on without Leave
        // is right here.
        if (!xml->EnterFirstChild()) continue;
        do {
            // The search covers the whole scene, so an object is reloaded where it is now, even if
            // that is another layer or the saved layer is gone. Only objects that would have to be
            // created need the layer.
            if (tesObject* existing = FindObjectByUID(xml->GetInt("uid", 0))) {
                existing->ReloadFromMarkup(xml);
                // Existing objects count too, so a recreated one lands in its saved place: with
                // object 5 present and 9 missing, 9 is inserted at index 1.
                ++position;
                continue;
            }
            if (layer == nullptr) continue;
            auto* object = new tesObject();
            if (!object->Load(xml)) {
                // Until InsertObject hands the wrapper to the layer it belongs to this method,
                // which must free it on failure.
                delete object;
                continue;
            }
            object->InstantiateFromMarkup(true);
            // The wrapper joins its layer before its scripts are bound, the same state in which
            // Build binds them.
            layer->InsertObject(object, position++);
            object->BindScripts();
        } while (xml->NextElement());
        xml->Leave();
    } while (xml->NextSibling("Layer"));
    xml->Leave();
    return true;
}

void tesScene::UpdateMarkup()
{
    tesActionNotifier::Get()->CommitEdits();
    // Committed once for the whole scene: the objects are written back directly, not layer by layer.
    for (tesSceneLayer* layer : m_layers)
        for (tesObject* object : layer->GetObjects()) object->UpdateMarkup(false);
}

// ---- Building ---------------------------------------------------------------------------------------------

hcObject* tesScene::Instantiate(tesObject* object, bool replace) const
{
    // With replace the engine object becomes the wrapper's own; without it the caller gets a
    // separate copy and the wrapper's binding stays. A failure is logged here, so callers simply
    // skip a null result.
    hcObject* engine = object->InstantiateFromMarkup(replace);
    if (engine == nullptr)
        LogError(hcDebug::Get(), "Scene: Failed to create object from resource: %s", object->GetName().c_str());
    return engine;
}

bool tesScene::Build(hcObject* container)
{
    // Stored even when null, so that after Build(nullptr) Rebuild has nothing to build into and
    // returns false.
    m_container = container;
    if (container == nullptr) return false;
    // The wrappers forget their engine objects before the container deletes them, so none ever points at a
    // deleted one.
    DetachAllObjects();
    container->RemoveAllChildren(true);
    m_agents.clear();
    Announce(tesSceneNotifier::BuildStarting);
    for (tesSceneLayer* layer : m_layers) {
        hcObject* box = AddLayerContainer(container, layer->GetName());
        layer->SetContainer(box);
        for (tesObject* object : layer->GetObjects()) {
            hcObject* engine = Instantiate(object, true);
            // One object that cannot be created does not stop the build; its wrapper stays in the
            // layer.
            if (engine == nullptr) continue;
            object->BindScripts();
            box->AddChild(engine);
        }
    }
    Announce(tesSceneNotifier::BuildFinished);
    return true;
}

bool tesScene::Rebuild() { return m_container != nullptr && Build(m_container); }

// Builds into a container without remembering it, so Rebuild does not apply to it. With bind the
// scene is shown for real, with one box per layer; without it copies of all objects go straight
// into the container.
bool tesScene::BuildInto(hcObject* container, bool bind)
{
    if (container == nullptr) return false;
    // Only the scene's own layers let go of their engine objects, because the global ones are
    // still bound to the page showing them.
    if (bind) DetachObjects(false);
    container->RemoveAllChildren(true);
    for (tesSceneLayer* layer : m_layers) {
        // A global layer's objects stay bound to the page that shows them: a screen gets copies of them.
        const bool own = bind && !layer->IsGlobal();
        hcObject* target = container;
        if (bind) {
            // A shown scene (a screen) gets a container per layer as a page does, so that scripts can add
            // objects to its layers and reach their root objects.
            hcObject* box = AddLayerContainer(container, layer->GetName());
            if (own) layer->SetContainer(box);
            target = box;
        }
        for (tesObject* object : layer->GetObjects()) {
            hcObject* engine = Instantiate(object, own);
            if (engine == nullptr) continue;
            // Scripts are left out in one case only: a global layer in a shown scene, whose
            // wrappers belong to the page at that moment.
            if (own || !bind) object->BindScripts();
            target->AddChild(engine);
        }
    }
    return true;
}

// Makes a separate picture of the scene, one plain group per layer. Wrappers, layer containers and
// agents stay as they are and no scripts are bound, so it can be used while the scene is shown
// elsewhere.
bool tesScene::BuildCopy(hcObject* container)
{
    if (container == nullptr) return false;
    container->RemoveAllChildren(true);
    for (tesSceneLayer* layer : m_layers) {
        auto* group = new hcContainer(nullptr, layer->GetName());
        container->AddChild(group);
        for (tesObject* object : layer->GetObjects())
            if (hcObject* copy = Instantiate(object, false)) group->AddChild(copy);
    }
    return true;
}

// Deletes no engine objects; they stay with the container. The container itself is still
// remembered, so a later Rebuild uses it again.
void tesScene::Unload()
{
    for (tesSceneLayer* layer : m_layers) layer->SetContainer(nullptr);
    DetachAllObjects();
}

void tesScene::DetachAllObjects() { DetachObjects(true); }

void tesScene::DetachOwnObjects() { DetachObjects(false); }

// With false, global layers keep their engine objects. The agents are dropped in both cases.
void tesScene::DetachObjects(bool globalLayers)
{
    for (tesSceneLayer* layer : m_layers)
        if (globalLayers || !layer->IsGlobal()) layer->UnloadObjects();
    // The registered engine objects belong to the containers the scene let go of.
    m_agents.clear();
}

void tesScene::FireObjectEvent(int code, float seconds)
{
    // 0 is creation, 1 destruction and 2 an update, the only one to use the seconds; other codes
    // are ignored.
    if (code < 0 || code > 2) return;
    // Scripts may add, remove or delete wrappers while they run: the walk goes over a copy, and after any
    // removal a wrapper is called only while a layer of this scene still holds it.
    std::vector<tesObject*> objects;
    for (const tesSceneLayer* layer : m_layers) objects.insert(objects.end(), layer->GetObjects().begin(), layer->GetObjects().end());
    // The count is shared by all layers, so a removal in another scene also triggers a recheck,
    // which costs time but changes no result.
    uint64_t removals = tesSceneLayer::GetRemovalCount();
    std::unordered_set<const tesObject*> held;
    bool checking = false;
    for (tesObject* object : objects) {
        if (removals != tesSceneLayer::GetRemovalCount()) {
            removals = tesSceneLayer::GetRemovalCount();
            held.clear();
            for (const tesSceneLayer* layer : m_layers) held.insert(layer->GetObjects().begin(), layer->GetObjects().end());
            // Stays true for the rest of the walk: the held set is empty until the first removal
            // and must not be consulted before, but afterwards every remaining wrapper has to be
            // tested against it.
            checking = true;
        }
        if (checking && held.count(object) == 0) continue;
        if (code == 0)
            object->FireOnCreate();
        else if (code == 1)
            object->FireOnDestroy();
        else
            object->Update(seconds);
    }
}

// ---- Layers -----------------------------------------------------------------------------------------------

tesSceneLayer* tesScene::GetLayer(uint32_t index) const { return index < m_layers.size() ? m_layers[index] : nullptr; }

// Names need not be unique; the first match in list order wins.
tesSceneLayer* tesScene::FindLayer(const std::string& name) const
{
    for (tesSceneLayer* layer : m_layers)
        if (layer->GetName() == name) return layer;
    return nullptr;
}

tesSceneLayer* tesScene::FindLayerByUID(int32_t uid) const
{
    for (tesSceneLayer* layer : m_layers)
        if (layer->GetUID() == uid) return layer;
    return nullptr;
}

int32_t tesScene::GetLayerIndex(const tesSceneLayer* layer) const
{
    const auto found = std::find(m_layers.begin(), m_layers.end(), layer);
    return found == m_layers.end() ? -1 : static_cast<int32_t>(found - m_layers.begin());
}

// An unknown name gives a null layer, which is never listed, and so -1.
int32_t tesScene::GetLayerIndexByName(const std::string& name) const { return GetLayerIndex(FindLayer(name)); }

// A layer is listed once at most, and a new one goes to the top.
void tesScene::AddLayer(tesSceneLayer* layer)
{
    if (layer != nullptr && GetLayerIndex(layer) < 0) m_layers.push_back(layer);
}

void tesScene::RemoveLayer(tesSceneLayer* layer, bool destroy)
{
    const int32_t index = GetLayerIndex(layer);
    if (layer == nullptr || index < 0) return;
    // Must happen before the delete below, or GetTargetLayer would read a deleted layer.
    if (m_targetLayer == layer) m_targetLayer = nullptr;
    m_layers.erase(m_layers.begin() + index);
    // The container this scene built for the layer goes with the scene's next build; a shared layer shown by
    // another page keeps that page's container.
    if (m_container != nullptr && layer->GetContainer() != nullptr && layer->GetContainer()->GetParent() == m_container)
        layer->SetContainer(nullptr);
    // A global layer is never deleted here, whatever the caller asks. A layer that is not
    // destroyed is left to the caller.
    if (destroy && !layer->IsGlobal()) delete layer;
}

void tesScene::MoveLayer(tesSceneLayer* layer, uint32_t index)
{
    const int32_t from = GetLayerIndex(layer);
    if (layer == nullptr || index >= m_layers.size() || from < 0) return;
    m_layers.erase(m_layers.begin() + from);
    // The index counts places after the removal: in A, B, C, moving A to 2 gives B, C, A. Refusing
    // an index equal to the old size keeps this insertion in range.
    m_layers.insert(m_layers.begin() + index, layer);
}

void tesScene::MoveLayerFirst(tesSceneLayer* layer)
{
    const int32_t from = GetLayerIndex(layer);
    if (m_layers.size() < 2 || from <= 0) return;
    m_layers.erase(m_layers.begin() + from);
    m_layers.insert(m_layers.begin(), layer);
}

void tesScene::MoveLayerEarlier(tesSceneLayer* layer)
{
    const int32_t from = GetLayerIndex(layer);
    // Covers both a layer that is not listed (-1) and one that is already first.
    if (m_layers.size() < 2 || from <= 0) return;
    std::swap(m_layers[from], m_layers[from - 1]);
}

void tesScene::MoveLayerLater(tesSceneLayer* layer)
{
    const int32_t from = GetLayerIndex(layer);
    if (m_layers.size() < 2 || from < 0 || static_cast<size_t>(from) + 1 >= m_layers.size()) return;
    std::swap(m_layers[from], m_layers[from + 1]);
}

void tesScene::SetTargetLayer(tesSceneLayer* layer)
{
    // A locked layer is refused without an announcement. Null is accepted and leaves the choice to
    // GetTargetLayer.
    if (layer != nullptr && layer->IsLocked()) return;
    m_targetLayer = layer;
    Announce(tesSceneNotifier::TargetLayerChanged);
}

tesSceneLayer* tesScene::GetTargetLayer()
{
    // The lock is tested again because the layer may have been locked after it was chosen.
    if (m_targetLayer != nullptr && !m_targetLayer->IsLocked()) return m_targetLayer;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        if ((*it)->IsLocked()) continue;
        // The topmost unlocked layer is remembered as the new target, without an announcement:
        // with A, B and a locked C as target, B takes over. If all are locked the result is null.
        m_targetLayer = *it;
        return m_targetLayer;
    }
    return nullptr;
}

// ---- Objects ----------------------------------------------------------------------------------------------

bool tesScene::AddObject(tesObject* object, bool fallback)
{
    tesSceneLayer* layer = GetTargetLayer();
    // The fallback uses the top layer even though it is locked, for callers whose object must be
    // placed regardless.
    if (layer == nullptr && fallback && !m_layers.empty()) layer = m_layers.back();
    // A layer without a container has not been built. On false the object has been given to no
    // layer and is still the caller's.
    if (object == nullptr || layer == nullptr || layer->GetContainer() == nullptr) return false;
    layer->AddObject(object);
    Announce(tesSceneNotifier::ObjectAdded);
    return true;
}

void tesScene::RemoveObject(tesObject* object, bool destroy)
{
    for (tesSceneLayer* layer : m_layers) {
        // A layer that does not hold the object returns false, so the search goes on; the first
        // one that does ends it, with one announcement.
        if (!layer->RemoveObject(object, destroy)) continue;
        Announce(tesSceneNotifier::ObjectRemoved);
        return;
    }
}

tesObject* tesScene::FindObject(const std::string& name) const
{
    // Otherwise an empty name would match any unnamed object.
    if (name.empty()) return nullptr;
    for (const tesSceneLayer* layer : m_layers)
        if (tesObject* object = layer->FindObject(name)) return object;
    return nullptr;
}

tesObject* tesScene::FindObjectByUID(int32_t uid) const
{
    // -1 is treated as no uid and finds nothing.
    if (uid == -1) return nullptr;
    for (const tesSceneLayer* layer : m_layers)
        if (tesObject* object = layer->FindObjectByUID(uid)) return object;
    return nullptr;
}

void tesScene::CollectObjectsOfKind(const std::string& kind, std::vector<tesObject*>& objects) const
{
    // Results are appended, so the caller's list keeps what it had. An empty kind takes every
    // object.
    for (const tesSceneLayer* layer : m_layers)
        for (tesObject* object : layer->GetObjects())
            if (kind.empty() || object->IsKindOf(kind)) objects.push_back(object);
}

void tesScene::CollectObjectsByName(const std::string& name, std::vector<tesObject*>& objects) const
{
    for (const tesSceneLayer* layer : m_layers)
        for (tesObject* object : layer->GetObjects())
            if (object->GetName() == name) objects.push_back(object);
}

void tesScene::CollectObjectsInRect(const hcRectF& rect, std::vector<tesObject*>& objects) const
{
    // Locked layers are passed over, as in ObjectAt.
    for (const tesSceneLayer* layer : m_layers)
        if (!layer->IsLocked()) layer->CollectObjectsInRect(rect, objects);
}

tesObject* tesScene::ObjectAt(float x, float y) const
{
    // Searched from the last layer down, so the topmost object at the point is found first.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        if ((*it)->IsLocked()) continue;
        if (tesObject* object = (*it)->ObjectAt(x, y)) return object;
    }
    return nullptr;
}

// The object's row when all layers are listed one after another: with 3 objects in the first
// layer, the one at index 2 of the second has row 5. An object whose layer is not in this scene
// gives -1.
int32_t tesScene::GetObjectOrder(const tesObject* object) const
{
    if (object == nullptr || object->GetLayer() == nullptr) return -1;
    int32_t row = 0;
    for (const tesSceneLayer* layer : m_layers) {
        if (layer != object->GetLayer()) {
            row += static_cast<int32_t>(layer->GetObjectCount());
            continue;
        }
        const int32_t index = layer->GetObjectIndex(object);
        return index < 0 ? -1 : row + index;
    }
    return -1;
}

// ---- Agents -----------------------------------------------------------------------------------------------

void tesScene::RegisterAgent(int32_t role, hcObject* object)
{
    if (object == nullptr) return;
    for (auto& agent : m_agents)
        if (agent.second == object) {
            // An engine object has one entry only; registering it again changes its role and keeps
            // its place, which matters because FindAgent returns the first match.
            agent.first = role;
            return;
        }
    m_agents.emplace_back(role, object);
}

// Agents are plain pointers that the scene does not own, so an engine object deleted on its own
// has to be taken out here first; detaching clears the whole list.
void tesScene::UnregisterAgent(hcObject* object)
{
    const auto found = std::find_if(m_agents.begin(), m_agents.end(), [object](const auto& agent) { return agent.second == object; });
    if (found != m_agents.end()) m_agents.erase(found);
}

void tesScene::CollectAgents(int32_t role, std::vector<hcObject*>& agents) const
{
    for (const auto& agent : m_agents)
        if (agent.first == role) agents.push_back(agent.second);
}

hcObject* tesScene::FindAgent(int32_t role, const std::string& kind) const
{
    // An empty kind accepts any agent in the role.
    for (const auto& agent : m_agents)
        if (agent.first == role && (kind.empty() || agent.second == nullptr || agent.second->IsKindOf(kind))) return agent.second;
    return nullptr;
}

// ---- Story manager and project ----------------------------------------------------------------------------

void tesScene::AddDependencies(hcAssetDependencySet& set) const
{
    // Global layers are shared between scenes and would be counted once per scene;
    // RebuildAssetCounter adds them itself.
    for (const tesSceneLayer* layer : m_layers)
        if (!layer->IsGlobal()) layer->AddDependencies(set);
}

bool tesScene::ImportsLayer(const std::string& name) const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [&name](const tesSceneLayer* layer) { return layer->IsGlobal() && layer->GetName() == name; });
}

void tesScene::RemoveImportedLayer(const tesSceneLayer* layer)
{
    // Runs backwards by index because RemoveLayer erases from the list. The layer must still be
    // marked global when this is called, and it is not deleted.
    for (size_t i = m_layers.size(); i-- > 0;)
        if (m_layers[i] == layer && layer->IsGlobal()) RemoveLayer(m_layers[i], false);
}

void tesScene::AdoptLayer(tesSceneLayer* layer)
{
    if (layer == nullptr) return;
    // Clearing the flag makes the scene the owner, which deletes the layer with its others. Any
    // other scene still listing it would do the same, so those must have dropped it first. If this
    // scene already imports it, AddLayer adds nothing and the existing entry simply becomes its
    // own.
    layer->SetGlobal(false);
    AddLayer(layer);
}


// Compares the exact type name, unlike the overload that collects wrappers and uses IsKindOf.
void tesScene::CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const
{
    for (const tesSceneLayer* layer : m_layers)
        for (tesObject* object : layer->GetObjects())
            if (type.empty() || object->GetTypeName() == type) names.push_back(object->GetName());
}

// The first object with the name decides; without one the result is an empty string.
std::string tesScene::FindObjectType(const std::string& name) const
{
    for (const tesSceneLayer* layer : m_layers)
        for (tesObject* object : layer->GetObjects())
            if (object->GetName() == name) return object->GetTypeName();
    return {};
}
