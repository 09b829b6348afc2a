/*
 * Gives scripts the type "__Scene" and the functions behind it: listing and ordering layers,
 * finding objects, and making new ones. Layers go out as counted ASSceneLayer handles and objects
 * as ASObject handles, while the scene itself travels as a bare pointer. The factories come in
 * pairs, with a layer argument and without. Both forms settle on a layer through TargetLayer, get
 * an engine object in CreateByName, CreateByType or CreateFromMarkup, and finish in Complete,
 * which wraps it and puts it on the layer. A layer handle taken as an argument carries a reference
 * that must be given back here.
 */
#include "script/ASScene.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResource.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptValueTypes.h"
#include "script/ASSceneLayer.h"
#include "script/ASStoryCommon.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace AngelScript;
using namespace asstory;

namespace {

// Markup nested deeper than this is refused before any object is made of it: every level is loaded by a
// nested call, and a hostile text must not exhaust the stack.
constexpr int kMaxMarkupDepth = 128;

void LogError(const std::string& text) { hcDebug::Get()->Write(text.c_str(), hcDebug::Error, true); }

// Backs the script function "__SCENE" and the Active flag in AsString. Without a story it gives
// null, so scripts can receive a null scene.
tesScene* SceneOnShow()
{
    tesStoryManager* story = Story();
    return story != nullptr ? story->GetCurrentScene() : nullptr;
}

// ---- Layers ---------------------------------------------------------------------------------------------

Vector2 GetSize(const tesScene*)
{
    // The size is the project's canvas size and the scene argument is not read, so two scenes of
    // one project report the same size.
    const hcPoint size = tesProjectManager::Get()->GetCanvasSize();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

void EnumerateLayers(tesScene* self, CScriptArray* array)
{
    if (array == nullptr) return;
    const std::vector<tesSceneLayer*>& layers = self->GetLayers();
    // Emptying first makes the array release the handles it held, and growing it again gives null
    // slots. The raw writes below release nothing, so an old handle left in a slot would leak its
    // reference. A handle from Make already holds the one reference that the array takes over.
    array->Resize(0);
    array->Resize(static_cast<asUINT>(layers.size()));
    for (asUINT i = 0; i < layers.size(); ++i)
        *static_cast<ASSceneLayer**>(array->At(i)) = ASSceneLayer::Make(self, layers[i]);
}

// Make turns a missing layer into a null handle, so the lookups here pass their result on
// unchecked.
ASSceneLayer* GetLayerAt(tesScene* self, uint32_t index) { return ASSceneLayer::Make(self, self->GetLayer(index)); }
ASSceneLayer* GetLayerNamed(tesScene* self, const std::string& name) { return ASSceneLayer::Make(self, self->FindLayer(name)); }
ASSceneLayer* GetLayerByUID(tesScene* self, uint32_t uid)
{
    // Script uids are unsigned and the scene's are signed. The cast keeps the bits, so 4294967295
    // looks for the layer with uid -1.
    return ASSceneLayer::Make(self, self->FindLayerByUID(static_cast<int32_t>(uid)));
}
// The same layer that the factories use when the script names none.
ASSceneLayer* GetDefaultLayer(tesScene* self) { return ASSceneLayer::Make(self, self->GetTargetLayer()); }
uint32_t GetLayerCount(const tesScene* self) { return self->GetLayerCount(); }

// The layer a handle names when it is one of this scene's layers; gives the handle's reference back.
tesSceneLayer* OwnLayer(const tesScene* self, ASSceneLayer* handle, const char* member)
{
    if (handle == nullptr) return nullptr;
    // Resolve must come before Release, which may delete the handle. The layer pointer stays good
    // afterwards, since the handle does not own the layer.
    tesSceneLayer* layer = handle->Resolve(member);
    handle->Release();
    // A negative index means the layer belongs to some other scene; it is then treated like no
    // layer at all.
    return layer != nullptr && self->GetLayerIndex(layer) >= 0 ? layer : nullptr;
}

uint32_t GetLayerOrder(const tesScene* self, ASSceneLayer* handle)
{
    const tesSceneLayer* layer = OwnLayer(self, handle, "GetLayerOrder");
    // A null handle, a vanished layer and a layer of another scene all give kInvalidIndex, so a
    // script must test for that value before using the result as a position.
    return layer != nullptr ? ToIndex(self->GetLayerIndex(layer)) : kInvalidIndex;
}

void OrderLayer(tesScene* self, ASSceneLayer* handle, uint32_t position)
{
    tesSceneLayer* layer = OwnLayer(self, handle, "OrderLayer");
    // Valid positions run from 0 to the count minus one. With three layers, position 3 is ignored,
    // not clamped to 2.
    if (layer != nullptr && position < self->GetLayerCount()) self->MoveLayer(layer, position);
}

// ---- Objects --------------------------------------------------------------------------------------------

void EnumerateObjects(const tesScene* self, CScriptArray* array)
{
    std::vector<tesObject*> objects;
    self->CollectObjectsOfKind(std::string(), objects);
    FillObjectArray(array, objects);
}

void EnumerateObjectsByName(const tesScene* self, const std::string& name, CScriptArray* array)
{
    // Goes through the layers in their order and through the objects of each, comparing names
    // exactly, case included. Names need not be unique, so the array can receive several objects
    // where GetObject(name) gives one.
    std::vector<tesObject*> objects;
    for (const tesSceneLayer* layer : self->GetLayers())
        for (tesObject* object : layer->GetObjects())
            if (object->GetName() == name) objects.push_back(object);
    FillObjectArray(array, objects);
}

ASObject* GetObjectNamed(const tesScene* self, const std::string& name) { return HandleOf(self->FindObject(name)); }
ASObject* GetObjectByUID(const tesScene* self, uint32_t uid) { return HandleOf(self->FindObjectByUID(static_cast<int32_t>(uid))); }

// ---- Factories ------------------------------------------------------------------------------------------

// Gives the new engine object a wrapper on the layer and hands out a handle of it. During play the object is
// transient: no saved game or project file holds it.
ASObject* Complete(tesScene* self, tesSceneLayer* layer, hcObject* engineObject)
{
    // The three creators call this with a layer and an engine object they have already found to be
    // non-null; neither is checked again here.
    auto* object = new tesObject();
    object->SetEngineObject(engineObject, true);
    object->SetPersistent(!IsPlaying());
    // A layer of another scene gets only the markup: its own scene builds the object when it is built.
    if (self->GetLayerIndex(layer) < 0) object->ReleaseEngineObject();
    layer->AddObject(object);
    return new ASObject(object);
}

// The layer a factory works on: the handle's (its reference given back), or the scene's default layer.
tesSceneLayer* TargetLayer(tesScene* self, ASSceneLayer* handle, bool useDefault, const char* member)
{
    // The flag tells an omitted layer from a null one. The short overloads get the default layer,
    // while a script that passes null gets no layer and therefore no object.
    if (useDefault) return self->GetTargetLayer();
    if (handle == nullptr) return nullptr;
    // Unlike OwnLayer, this lets a layer of another scene through; Complete has its own branch for
    // that case.
    tesSceneLayer* layer = handle->Resolve(member);
    handle->Release();
    return layer;
}

// Finds out from the asset manager which kind of asset bears the name, then makes an object of
// that kind. The name must lead to exactly one kind; none or several are logged and give null.
ASObject* CreateByName(tesScene* self, const std::string& name, tesSceneLayer* layer)
{
    if (layer == nullptr) return nullptr;
    hcAssetManager* assets = hcAssetManager::Get();
    std::vector<std::string> kinds;
    assets->EnumerateKindsOfName(name, kinds);
    // The same asset in both catalogues is still one kind of asset.
    std::sort(kinds.begin(), kinds.end());
    // std::unique drops only equal neighbours, hence the sort before it. Kinds A, B, A become A, B
    // and are refused as ambiguous; A, A becomes A and passes.
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    if (kinds.size() > 1) {
        LogError("Script: CreateObjectByName: More than one assets of different types are named " + name);
        return nullptr;
    }
    if (kinds.empty()) {
        LogError("Script: CreateObjectByName: Can not find asset named " + name);
        return nullptr;
    }
    hcObject* engineObject = assets->CreateObjectFromAsset(kinds.front(), name);
    if (engineObject == nullptr) {
        // Second try when the asset manager makes no object itself: the resource of that kind and
        // name is asked for one. If this fails as well, the script gets null and nothing is logged
        // here.
        if (hcResource* resource = assets->GetResource(kinds.front(), name)) engineObject = resource->CreateObject();
    }
    return engineObject != nullptr ? Complete(self, layer, engineObject) : nullptr;
}

ASObject* CreateByType(tesScene* self, const std::string& type, tesSceneLayer* layer)
{
    if (layer == nullptr) return nullptr;
    hcObject* engineObject = CreateObjectByTag(type);
    if (engineObject == nullptr) {
        LogError("Script: CreateObjectByType: " + type + " is not a valid object type");
        return nullptr;
    }
    // The object starts out named after its type, so several objects made from one type share a
    // name until a script renames them.
    engineObject->SetName(type);
    return Complete(self, layer, engineObject);
}

// How deeply the elements of the text nest, counted without parsing; stops counting past the limit.
int MarkupDepth(const std::string& text)
{
    // An opening tag adds a level, a closing tag takes one away, and deepest keeps the peak. For
    // "<a><b/><c></c></a>" the depth runs 1, 1, 2, 1, 0 and the result is 2.
    int depth = 0, deepest = 0;
    // Writing the bound as i + 1 < size keeps text[i + 1] in range and avoids the unsigned wrap
    // that size - 1 would have on empty text. The loop ends once deepest reaches 129, which is
    // enough to fail the caller's test.
    for (size_t i = 0; i + 1 < text.size() && deepest <= kMaxMarkupDepth; ++i) {
        if (text[i] != '<') continue;
        const char next = text[i + 1];
        if (next == '/') {
            --depth;
        } else if (next != '!' && next != '?') {
            const size_t end = text.find('>', i);
            // An unfinished tag ends the count with what was found so far; whether such text is
            // acceptable is left to the parser.
            if (end == std::string::npos) break;
            if (text[end - 1] != '/') deepest = std::max(deepest, ++depth);
            // Resumes behind the tag, so a '<' within it does not count as another element.
            i = end;
        }
    }
    return deepest;
}

ASObject* CreateFromMarkup(tesScene* self, const std::string& text, tesSceneLayer* layer)
{
    if (layer == nullptr) return nullptr;
    hcXML xml;
    hcObject* engineObject = nullptr;
    // The order matters: the depth test has to pass before Parse sees the text, and the factory
    // needs a cursor to read from. Whichever step fails, engineObject stays null and the one
    // message below covers it.
    if (MarkupDepth(text) <= kMaxMarkupDepth && xml.Parse(text) && xml.HasCursor())
        engineObject = tesObjectFactory::Get()->CreateEngineObject(&xml);
    if (engineObject == nullptr) {
        LogError("Script: CreateObjectFromTML: TessivoML is invalid");
        return nullptr;
    }
    return Complete(self, layer, engineObject);
}

ASObject* CreateObjectByName(tesScene* self, const std::string& name, ASSceneLayer* layer)
{
    return CreateByName(self, name, TargetLayer(self, layer, false, "CreateObjectByName"));
}
ASObject* CreateObjectByNameDefault(tesScene* self, const std::string& name)
{
    // With the default flag set, TargetLayer returns before it reads the handle or the label, so
    // both may be null.
    return CreateByName(self, name, TargetLayer(self, nullptr, true, nullptr));
}
ASObject* CreateObjectByType(tesScene* self, const std::string& type, ASSceneLayer* layer)
{
    return CreateByType(self, type, TargetLayer(self, layer, false, "CreateObjectByType"));
}
ASObject* CreateObjectByTypeDefault(tesScene* self, const std::string& type)
{
    return CreateByType(self, type, TargetLayer(self, nullptr, true, nullptr));
}
ASObject* CreateObjectFromTML(tesScene* self, const std::string& text, ASSceneLayer* layer)
{
    return CreateFromMarkup(self, text, TargetLayer(self, layer, false, "CreateObjectFromTML"));
}
ASObject* CreateObjectFromTMLDefault(tesScene* self, const std::string& text)
{
    return CreateFromMarkup(self, text, TargetLayer(self, nullptr, true, nullptr));
}

std::string AsString(const tesScene* self)
{
    // The scene on show gives "[Scene] (Active = true)"; any other scene gives false.
    return std::string("[Scene] (Active = ") + (self == SceneOnShow() ? "true" : "false") + ")";
}

// AngelScript expects add-reference and release behaviours on a reference type registered with
// plain asOBJ_REF. Empty ones satisfy it while script handles leave the scene's lifetime alone.
void NoCount(tesScene*) {}

} // namespace

void RegisterSceneScriptType(asIScriptEngine* engine)
{
    const char* type = "__Scene";
    // The type has to exist before its methods. SceneLayer, Object, UID, Vector2, string and array
    // must also be known to the engine by now, because AngelScript rejects a declaration that
    // names an unknown type.
    int r = engine->RegisterObjectType(type, 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    Counting(engine, type, asFUNCTION(NoCount), asFUNCTION(NoCount));
    Method(engine, type, "const Vector2 get_size() const", asFUNCTION(GetSize));
    Method(engine, type, "void EnumerateLayers(array<SceneLayer@>& inout) const", asFUNCTION(EnumerateLayers));
    Method(engine, type, "void EnumerateObjects(array<Object@>& inout) const", asFUNCTION(EnumerateObjects));
    Method(engine, type, "void EnumerateObjectsByName(const string &in name, array<Object@>& inout) const",
           asFUNCTION(EnumerateObjectsByName));
    Method(engine, type, "Object@ GetObject(const string& in) const", asFUNCTION(GetObjectNamed));
    Method(engine, type, "Object@ GetObject(UID) const", asFUNCTION(GetObjectByUID));
    Method(engine, type, "SceneLayer@ GetLayer(uint) const", asFUNCTION(GetLayerAt));
    Method(engine, type, "SceneLayer@ GetLayer(const string& in) const", asFUNCTION(GetLayerNamed));
    Method(engine, type, "SceneLayer@ GetLayerByUID(UID) const", asFUNCTION(GetLayerByUID));
    Method(engine, type, "SceneLayer@ GetDefaultLayer()", asFUNCTION(GetDefaultLayer));
    Method(engine, type, "uint GetLayerCount() const", asFUNCTION(GetLayerCount));
    Method(engine, type, "uint GetLayerOrder(SceneLayer@) const", asFUNCTION(GetLayerOrder));
    Method(engine, type, "void OrderLayer(SceneLayer@, uint)", asFUNCTION(OrderLayer));
    // Scripts see two overloads of one name, but the C++ functions are named apart because
    // asFUNCTION cannot choose among overloads.
    Method(engine, type, "Object@ CreateObjectByName(const string& in, SceneLayer@ layer)", asFUNCTION(CreateObjectByName));
    Method(engine, type, "Object@ CreateObjectByName(const string& in)", asFUNCTION(CreateObjectByNameDefault));
    Method(engine, type, "Object@ CreateObjectByType(const string& in, SceneLayer@ layer)", asFUNCTION(CreateObjectByType));
    Method(engine, type, "Object@ CreateObjectByType(const string& in)", asFUNCTION(CreateObjectByTypeDefault));
    Method(engine, type, "Object@ CreateObjectFromTML(const string& in, SceneLayer@ layer)", asFUNCTION(CreateObjectFromTML));
    Method(engine, type, "Object@ CreateObjectFromTML(const string& in)", asFUNCTION(CreateObjectFromTMLDefault));
    // The inner parentheses stop the macro from splitting the template arguments at their comma.
    Method(engine, type, "string AsString() const", asFUNCTION((TextOf<tesScene, AsString>)), asCALL_GENERIC);
    r = engine->RegisterGlobalFunction("__Scene@ __SCENE()", asFUNCTION(SceneOnShow), asCALL_CDECL);
    HC_SCRIPT_ASSERT(r);
}
