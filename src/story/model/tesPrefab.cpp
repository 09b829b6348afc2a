/*
 * Holds a prefab as stored markup and, on request, as built objects, layers and screens. Load
 * keeps a copy of the element; ParseContent builds the lists from it, and Save writes the markup
 * back rather than the lists. Objects made on the way are recorded in allObjects, whichever list
 * they also join. The prefab frees those that have no layer when its content is cleared.
 */
#include "story/model/tesPrefab.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"

namespace {

void LogFailedObject(const hcXML& xml)
{
    LogError(hcDebug::Get(), "Failed to create object (%s.%s)", xml.GetTag().c_str(), xml.GetString("name").c_str());
}

// Without a script engine the module counts as absent, so ParseContent lists the script as
// missing.
bool HasScriptModule(const std::string& name)
{
    hcScriptEngine* engine = hcScriptEngineHolder::Get()->GetEngine();
    return engine != nullptr && engine->FindModule(name) != nullptr;
}

} // namespace

hcResource* tesPrefab::Create() { return new tesPrefab(); }

tesPrefab::tesPrefab() = default;

tesPrefab::~tesPrefab() { ClearContent(); }

bool tesPrefab::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    m_name = xml->GetString("name");
    markup = std::make_unique<hcXML>(*xml);
    return true;
}

// The stored markup replaces the whole current element, so changes to the built lists are not
// written. Only a prefab without markup falls back to writing its name.
void tesPrefab::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return;
    if (markup != nullptr && markup->HasCursor()) {
        xml->ReplaceCurrentWith(*markup);
        return;
    }
    xml->SetString("name", m_name);
}

// Recording the object here is what lets FreeUnplacedObjects find it later. Null means the factory
// made none, and reporting that is left to the caller.
tesObject* tesPrefab::MakeObject(hcXML& xml)
{
    tesObject* object = tesObjectFactory::Get()->CreateFromMarkup(&xml, false);
    if (object != nullptr) allObjects.push_back(object);
    return object;
}

tesPrefab::PrefabLayer tesPrefab::ReadLayer(hcXML& xml)
{
    PrefabLayer layer;
    layer.name = xml.GetString("name");
    layer.bottom = xml.GetBool("bottom", false);
    layer.global = xml.GetBool("global", false);
    layer.significant = xml.GetBool("significant", false);
    layer.locked = xml.GetBool("locked", false);
    layer.exclusive = xml.GetBool("exclusive", false);
    layer.closed = xml.GetBool("closed", false);
    // An unnamed layer is returned before any object is made, and the callers recognise it by the
    // empty name and drop it.
    if (layer.name.empty() || !xml.EnterFirstChild()) return layer;
    do {
        if (!IsObjectTagRegistered(xml.GetTag())) {
            LogFailedObject(xml);
            // Goes on to NextElement in the loop condition, so one unknown tag doesn't end the
            // layer.
            continue;
        }
        if (tesObject* object = MakeObject(xml)) layer.objects.push_back(object);
    } while (xml.NextElement());
    xml.Leave();
    return layer;
}

// A screen mixes layers with objects of its own, so other tags are passed over silently; only a
// registered tag that yields no object is logged. An unnamed screen is skipped before anything is
// built.
void tesPrefab::ReadScreen(hcXML& xml)
{
    PrefabScreen screen;
    screen.name = xml.GetString("name");
    if (screen.name.empty()) return;
    if (xml.EnterFirstChild()) {
        do {
            const std::string tag = xml.GetTag();
            if (tag == "Layer") {
                PrefabLayer layer = ReadLayer(xml);
                if (!layer.name.empty()) screen.layers.push_back(std::move(layer));
                continue;
            }
            if (!IsObjectTagRegistered(tag)) continue;
            if (tesObject* object = MakeObject(xml))
                screen.objects.push_back(object);
            else
                LogFailedObject(xml);
        } while (xml.NextElement());
        xml.Leave();
    }
    screens.push_back(std::move(screen));
}

// Fails only without markup, and then leaves earlier content alone. Children that can't be built
// are logged and the rest still load, so true doesn't mean that all of them were made.
bool tesPrefab::ParseContent()
{
    if (markup == nullptr || !markup->HasCursor()) return false;
    // Parsing again would otherwise add a second set of everything.
    ClearContent();
    // One walk per kind of child, so that each list (and allObjects) keeps the order of the element.
    ForEachChild([this](hcXML& xml) {
        if (!IsObjectTagRegistered(xml.GetTag())) return;
        if (tesObject* object = MakeObject(xml))
            objects.push_back(object);
        else
            LogFailedObject(xml);
    });
    ForEachChild([this](hcXML& xml) {
        if (xml.GetTag() != "Layer") return;
        PrefabLayer layer = ReadLayer(xml);
        if (!layer.name.empty()) layers.push_back(std::move(layer));
    });
    ForEachChild([this](hcXML& xml) {
        if (xml.GetTag() == "Screen") ReadScreen(xml);
    });
    ForEachChild([this](hcXML& xml) {
        if (xml.GetTag() != "Script") return;
        const std::string name = xml.GetString("name");
        if (name.empty()) return;
        if (!HasScriptModule(name)) {
            missingScripts.push_back(name);
            return;
        }
        // The project's own module of that name is the author's: it is never replaced by the library's.
        LogNotice(hcDebug::Get(), "Prefab %s: the project's script %s is kept", GetName().c_str(), name.c_str());
    });
    ForEachChild([this](hcXML& xml) {
        if (xml.GetTag() != "Prefab") return;
        const std::string name = xml.GetString("name");
        if (name.empty()) return;
        if (!hcAssetManager::Get()->HasAssetDefinition("Prefab", name, hcAssetManager::kBothCatalogues))
            LogError(hcDebug::Get(), "Unable to find linked prefab (%s)", name.c_str());
        // The name is recorded even when no definition was found, and the linked prefab itself is
        // not loaded here.
        linkedPrefabs.push_back(name);
    });
    return true;
}

// Needs markup, which ParseContent checks first. The visitor must leave the cursor on the child it
// was given, since NextElement continues from there; ReadLayer and ReadScreen do so by pairing
// each entry with a Leave.
void tesPrefab::ForEachChild(const std::function<void(hcXML&)>& visit)
{
    hcXML& xml = *markup;
    if (!xml.EnterFirstChild()) return;
    do {
        visit(xml);
    } while (xml.NextElement());
    xml.Leave();
}

// An object that has been put on a layer is left alone. The lists still hold the deleted pointers
// afterwards, so they must be emptied straight away, as ClearContent does.
void tesPrefab::FreeUnplacedObjects()
{
    for (tesObject* object : allObjects)
        if (object->GetLayer() == nullptr) delete object;
}

void tesPrefab::ClearContent()
{
    // Must come before the clearing, because allObjects is the list it walks. The layer, screen
    // and object lists hold the same pointers and delete nothing themselves.
    FreeUnplacedObjects();
    layers.clear();
    screens.clear();
    objects.clear();
    allObjects.clear();
    missingScripts.clear();
    linkedPrefabs.clear();
}
