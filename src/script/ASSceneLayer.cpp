/*
 * Implements the layer handle that scripts hold and the functions of the type "SceneLayer". Make
 * records uids instead of the layer's address, and Resolve turns them back into a layer by way of
 * ResolveScene: page uid to page, page to scene, scene to layer. The script functions begin with
 * that step and must not keep the pointer beyond the call, as the layer may be replaced in
 * between. When the layer is gone they return null, zero, false, an empty text or kInvalidIndex,
 * after Resolve has reported it.
 */
#include "script/ASSceneLayer.h"

#include "engine/core/Conversions.h"
#include "engine/scene/hcObject.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/ScriptValueTypes.h"
#include "script/ASStoryCommon.h"
#include "story/model/ASObject.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <string>
#include <vector>

using namespace AngelScript;
using namespace asstory;

namespace {

// The page or screen whose scene this is, or none.
tesPage* PageOfScene(const tesScene* scene)
{
    tesStoryManager* story = Story();
    if (story == nullptr || scene == nullptr) return nullptr;
    // Scenes are matched by address, first against the pages of all chapters and then against the
    // screens. The search is linear and runs again for each handle made, so listing many layers
    // repeats it.
    for (tesChapter* chapter : story->GetChapters())
        for (tesPage* page : chapter->GetPages())
            if (page->GetScene() == scene) return page;
    for (tesScreenPage* screen : story->GetScreens())
        if (screen->GetScene() == scene) return screen;
    return nullptr;
}

} // namespace

ASSceneLayer::ASSceneLayer(tesScene* scene, uint32_t pageUid, int32_t layerUid)
    : m_scene(scene), m_pageUid(pageUid), m_layerUid(layerUid)
{
}

ASSceneLayer* ASSceneLayer::Make(tesScene* scene, tesSceneLayer* layer)
{
    if (layer == nullptr) return nullptr;
    tesPage* page = PageOfScene(scene);
    // For a page's scene the pointer is left null and the page's uid is stored, so later calls go
    // through the page. The scene pointer is stored only when no page or screen claims the scene,
    // and the scene must then outlive the handle.
    return new ASSceneLayer(page != nullptr ? nullptr : scene, page != nullptr ? page->GetUID() : 0, layer->GetUID());
}

void ASSceneLayer::Release()
{
    // The last release deletes the handle, so a caller must not touch it after giving its
    // reference back.
    if (--m_refCount == 0) delete this;
}

tesScene* ASSceneLayer::ResolveScene() const
{
    // Without a page uid the stored scene is the answer. Otherwise the page is looked up again,
    // and a missing story or page gives null.
    if (m_pageUid == tesPageUID::kNone) return m_scene;
    tesStoryManager* story = Story();
    tesPage* page = story != nullptr ? story->GetPageByUID(tesPageUID::ToReference(m_pageUid)) : nullptr;
    return page != nullptr ? page->GetScene() : nullptr;
}

tesSceneLayer* ASSceneLayer::Resolve(const char* member) const
{
    const tesScene* scene = ResolveScene();
    tesSceneLayer* layer = scene != nullptr ? scene->FindLayerByUID(m_layerUid) : nullptr;
    // A null member asks quietly: the answer is the same but nothing is reported. With "locked"
    // the report is labelled "SceneLayer.locked".
    if (layer == nullptr && member != nullptr) ReportError(std::string("SceneLayer.") + member, "The layer no longer exists");
    return layer;
}

namespace {

// ---- Members: each finds its layer first; a handle whose layer has gone gives the default. ----------------

std::string GetName(const ASSceneLayer* self)
{
    const tesSceneLayer* layer = self->Resolve("name");
    return layer != nullptr ? layer->GetName() : std::string();
}

bool GetLocked(const ASSceneLayer* self)
{
    const tesSceneLayer* layer = self->Resolve("locked");
    return layer != nullptr && layer->IsLocked();
}

// Written straight into the layer, without telling anyone.
void SetLocked(ASSceneLayer* self, bool locked)
{
    if (tesSceneLayer* layer = self->Resolve("locked")) layer->SetLocked(locked);
}

ASObject* GetRootObject(const ASSceneLayer* self)
{
    const tesSceneLayer* layer = self->Resolve("GetRootObject");
    // Null has two causes here: the layer is gone, which is reported, or it has no container,
    // which is not.
    return layer != nullptr && layer->GetContainer() != nullptr ? new ASObject(layer->GetContainer()) : nullptr;
}

uint32_t GetUID(const ASSceneLayer* self)
{
    const tesSceneLayer* layer = self->Resolve("GetUID");
    // For a layer that is gone the result is kInvalidIndex, not 0.
    return layer != nullptr ? static_cast<uint32_t>(layer->GetUID()) : kInvalidIndex;
}

void EnumerateObjects(const ASSceneLayer* self, CScriptArray* array)
{
    const tesSceneLayer* layer = self->Resolve("EnumerateObjects");
    // A vanished layer passes an empty list on to FillObjectArray, so the script's array is still
    // handled in the usual way.
    FillObjectArray(array, layer != nullptr ? layer->GetObjects() : std::vector<tesObject*>());
}

uint32_t GetObjectCount(const ASSceneLayer* self)
{
    const tesSceneLayer* layer = self->Resolve("GetObjectCount");
    return layer != nullptr ? layer->GetObjectCount() : 0;
}

ASObject* GetObjectNamed(const ASSceneLayer* self, const std::string& name)
{
    const tesSceneLayer* layer = self->Resolve("GetObject");
    // An empty name is turned away before the search, so it cannot be used to pick out an object
    // without a name.
    return layer != nullptr && !name.empty() ? HandleOf(layer->FindObject(name)) : nullptr;
}

ASObject* GetObjectAtIndex(const ASSceneLayer* self, uint32_t index)
{
    const tesSceneLayer* layer = self->Resolve("GetObject");
    return layer != nullptr ? HandleOf(layer->GetObject(index)) : nullptr;
}

ASObject* GetObjectByUID(const ASSceneLayer* self, uint32_t uid)
{
    const tesSceneLayer* layer = self->Resolve("GetObjectByUID");
    return layer != nullptr ? HandleOf(layer->FindObjectByUID(static_cast<int32_t>(uid))) : nullptr;
}

ASObject* GetObjectAt(const ASSceneLayer* self, float x, float y)
{
    const tesSceneLayer* layer = self->Resolve("GetObjectAt");
    // Coordinates are checked before the hit test; if AllFinite turns them down, the answer is
    // null, as for a point with no object.
    if (layer == nullptr || !AllFinite("SceneLayer.GetObjectAt", {x, y})) return nullptr;
    return HandleOf(layer->ObjectAt(x, y));
}

ASObject* GetObjectAtVector(const ASSceneLayer* self, const Vector2& point) { return GetObjectAt(self, point.x, point.y); }

void EnumerateObjectsWithin(const ASSceneLayer* self, CScriptArray* array, const Vector4& rect)
{
    const tesSceneLayer* layer = self->Resolve("EnumerateObjectsWithin");
    std::vector<tesObject*> objects;
    // The script gives x, y, width and height, while hcRectF takes two corners: (10, 20, 30, 40)
    // becomes 10, 20, 40, 60. A gone layer or a rejected number leaves the list empty.
    if (layer != nullptr && AllFinite("SceneLayer.EnumerateObjectsWithin", {rect.x, rect.y, rect.z, rect.w}))
        layer->CollectObjectsInRect(hcRectF{rect.x, rect.y, rect.x + rect.z, rect.y + rect.w}, objects);
    FillObjectArray(array, objects);
}

uint32_t GetObjectOrder(const ASSceneLayer* self, ASObject* handle)
{
    const tesSceneLayer* layer = self->Resolve("GetObjectOrder");
    // The owner is read before the handle is released, since the release may be the handle's last.
    // Releasing ahead of the null tests gives the reference back on every path.
    const tesObject* owner = handle != nullptr ? handle->GetOwner() : nullptr;
    ReleaseHandle(handle);
    if (layer == nullptr || owner == nullptr) return kInvalidIndex;
    return ToIndex(layer->GetObjectIndex(owner));
}

bool OrderObject(ASSceneLayer* self, ASObject* handle, uint32_t position)
{
    tesSceneLayer* layer = self->Resolve("OrderObject");
    tesObject* owner = handle != nullptr ? handle->GetOwner() : nullptr;
    ReleaseHandle(handle);
    // The position is not checked here; MoveObject judges it and its result goes back to the
    // script.
    return layer != nullptr && owner != nullptr && layer->MoveObject(owner, position);
}

std::string AsString(const ASSceneLayer* self)
{
    const tesSceneLayer* layer = self->Resolve("AsString");
    if (layer == nullptr) return std::string();
    // An unlocked layer named "Front" gives "Front [SceneLayer] (Locked = false)".
    return layer->GetName() + " [SceneLayer] (Locked = " + (layer->IsLocked() ? "true" : "false") + ")";
}

// Free functions around the members, because the behaviours are registered through asFUNCTION,
// which takes plain functions.
void AddRef(ASSceneLayer* self) { self->AddRef(); }
void Release(ASSceneLayer* self) { self->Release(); }

} // namespace

void RegisterSceneLayerScriptType(asIScriptEngine* engine)
{
    const char* type = "SceneLayer";
    // Object, UID, Vector2, Vector4, string and array must be registered before this, and this
    // before any declaration that uses SceneLayer, such as those of "__Scene".
    const int r = engine->RegisterObjectType(type, 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    Counting(engine, type, asFUNCTION(AddRef), asFUNCTION(Release));
    Method(engine, type, "string get_name() const", asFUNCTION((TextOf<ASSceneLayer, GetName>)), asCALL_GENERIC);
    Method(engine, type, "bool get_locked() const", asFUNCTION(GetLocked));
    Method(engine, type, "void set_locked(bool)", asFUNCTION(SetLocked));
    Method(engine, type, "Object@ GetRootObject() const", asFUNCTION(GetRootObject));
    Method(engine, type, "UID GetUID()", asFUNCTION(GetUID));
    Method(engine, type, "void EnumerateObjects(array<Object@>& inout) const", asFUNCTION(EnumerateObjects));
    Method(engine, type, "uint GetObjectCount() const", asFUNCTION(GetObjectCount));
    Method(engine, type, "Object@ GetObject(const string& in) const", asFUNCTION(GetObjectNamed));
    Method(engine, type, "Object@ GetObject(uint) const", asFUNCTION(GetObjectAtIndex));
    Method(engine, type, "Object@ GetObjectByUID(UID) const", asFUNCTION(GetObjectByUID));
    Method(engine, type, "Object@ GetObjectAt(float x, float y) const", asFUNCTION(GetObjectAt));
    Method(engine, type, "Object@ GetObjectAt(const Vector2& in) const", asFUNCTION(GetObjectAtVector));
    Method(engine, type, "void EnumerateObjectsWithin(array<Object@>& inout, const Vector4 &in) const",
           asFUNCTION(EnumerateObjectsWithin));
    Method(engine, type, "uint GetObjectOrder(Object@) const", asFUNCTION(GetObjectOrder));
    Method(engine, type, "bool OrderObject(Object@, uint)", asFUNCTION(OrderObject));
    Method(engine, type, "string AsString() const", asFUNCTION((TextOf<ASSceneLayer, AsString>)), asCALL_GENERIC);
}
