/*
 * Turns library assets and markup elements into story wrappers or bare engine objects, and passes
 * a wrapper's asset uses on to the project manager. A wrapper is built either from an engine
 * object that already exists, whose state becomes its markup, or from markup, with the engine
 * object optionally made afterwards. The maker functions hand the result to the caller without
 * putting it in a layer or counting its assets, so RegisterDependencies is a separate call. Tags
 * are looked up in a shared registry, so ObjectTypeRegistration has to run before markup using the
 * story's tags is read.
 */
#include "story/model/tesObjectFactory.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResource.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/hcXML.h"
#include "engine/dynamic/tesSystemText.h"
#include "engine/dynamic/tesText.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/scene/tesButton.h"
#include "engine/scene/tesClickableRegion.h"
#include "engine/scene/tesSlider.h"
#include "engine/scene/tesTraitStoryAgent.h"
#include "story/model/tesDependencyNotifier.h"
#include "story/model/tesObject.h"
#include "story/model/tesPrefab.h"
#include "story/model/tesProjectManager.h"

namespace {
tesObjectFactory* g_factory = nullptr;
} // namespace

tesObjectFactory* tesObjectFactory::Get()
{
    if (g_factory == nullptr) g_factory = new tesObjectFactory();
    return g_factory;
}

void tesObjectFactory::Destroy()
{
    delete g_factory;
    // Cleared so that a later Get makes a new factory instead of returning the deleted one.
    g_factory = nullptr;
}

tesObject* tesObjectFactory::CreateFromAsset(const std::string& kind, const std::string& assetName,
                                             const std::string& objectName)
{
    hcAssetManager* assets = hcAssetManager::Get();
    hcObject* engineObject = nullptr;
    if (hcResource* resource = assets->GetResource(kind, assetName)) engineObject = resource->CreateObject();
    // Also reached when the resource exists but makes no object of its own.
    if (engineObject == nullptr) engineObject = assets->CreateObjectFromAsset(kind, assetName);
    if (engineObject == nullptr) return nullptr;
    // The name is set before attaching, because SetEngineObject rewrites the wrapper's markup from
    // the engine object and so stores the name with it.
    engineObject->SetName(objectName);
    auto* object = new tesObject();
    object->SetEngineObject(engineObject, true);
    return object;
}

tesObject* tesObjectFactory::CreateFromMarkup(hcXML* xml, bool instantiate)
{
    if (xml == nullptr || !xml->HasCursor() || !IsObjectTagRegistered(xml->GetTag())) return nullptr;
    auto* object = new tesObject();
    if (!object->Load(xml)) {
        delete object;
        return nullptr;
    }
    // The result is not checked: if no engine object could be made, the caller still gets a
    // wrapper, holding markup alone.
    if (instantiate) object->InstantiateFromMarkup(true);
    return object;
}

hcObject* tesObjectFactory::CreateEngineObject(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return nullptr;
    hcObject* object = CreateObjectByTag(xml->GetTag());
    if (object == nullptr) return nullptr;
    if (!object->Load(xml)) {
        delete object;
        return nullptr;
    }
    return object;
}

bool tesObjectFactory::RegisterDependencies(tesObject* object)
{
    if (object == nullptr) return false;
    hcAssetDependencySet set;
    object->CollectDependencies(&set);
    const bool used = tesProjectManager::Get()->AddDependencies(set);
    if (used) tesDependencyNotifier::Get()->Notify(tesDependencyNotifier::Counted);
    return used;
}

bool tesObjectFactory::ReleaseDependencies(tesObject* object)
{
    if (object == nullptr) return false;
    hcAssetDependencySet set;
    // The set is collected afresh, not remembered from RegisterDependencies, so the counts balance
    // only if the wrapper still uses the same assets as when it was registered.
    object->CollectDependencies(&set);
    const bool unused = tesProjectManager::Get()->RemoveDependencies(set);
    if (unused) tesDependencyNotifier::Get()->Notify(tesDependencyNotifier::Uncounted);
    return unused;
}

void ObjectTypeRegistration()
{
    // The story's audio plays through the story's audio manager.
    RegisterResourceKind("Audio", &tesAudio::Create, true);
    RegisterResourceKind("Prefab", &tesPrefab::Create, false);
    RegisterObjectTag("Button", &CreateStoryButton, true);
    RegisterObjectTag("Hotspot", &CreateClickableRegion, false);
    // The story's text expands game variables.
    RegisterObjectTag("Text", &tesText::Create, true);
    RegisterObjectTag("SystemText", &tesSystemText::Create, true);
    RegisterObjectTag("Slider", &CreateStorySlider, true);
    RegisterStoryTraits();
}
