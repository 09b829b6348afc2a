#include "story/model/ASObject.h"

#include "engine/core/hcDebug.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/script/ScriptRegistration.h"
#include "story/model/tesObject.h"

#include <angelscript.h>

#include <cstdint>

ASObject::ASObject(tesObject* owner) : m_owner(owner), m_object(owner != nullptr ? owner->GetEngineObject() : nullptr) {}

ASObject::ASObject(hcObject* object) : m_object(object) {}

void ASObject::Release()
{
    if (--m_refCount <= 0) delete this;
}

void ASObject::Empty()
{
    m_owner = nullptr;
    m_object = nullptr;
}

uint32_t ASObject::GetUID() const
{
    if (m_owner != nullptr) return static_cast<uint32_t>(m_owner->GetUID());
    if (m_object == nullptr) return 0;
    // Both halves of the address: stable while the object lives, distinct between live objects in practice.
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_object));
    return static_cast<uint32_t>(address ^ (address >> 32));
}

std::string ASObject::GetName() const
{
    if (m_owner != nullptr) return m_owner->GetName();
    return m_object != nullptr ? m_object->GetName() : std::string();
}

void ASObject::Destroy()
{
    const tesStoryAccess* access = tesStoryAccess::Get();
    if (access == nullptr || !access->IsPlaying()) {
        hcDebug::Get()->Write("Scripts are only allowed to destroy objects during play", hcDebug::Warning, true);
        return;
    }
    // The handle may be the wrapper's own, which the wrapper empties on the way: keep the wrapper at hand.
    tesObject* owner = m_owner;
    Empty();
    if (owner != nullptr) owner->DestroyFromScript();
}

namespace {
using namespace AngelScript;

void AddRefHandle(ASObject* handle) { handle->AddRef(); }
void ReleaseHandle(ASObject* handle) { handle->Release(); }
// The script engine keeps value returns on its own stack, which is aligned to 4 bytes only: the text is handed
// over through the generic interface, so that the engine copies it into place itself.
void HandleName(asIScriptGeneric* generic)
{
    std::string name = static_cast<const ASObject*>(generic->GetObject())->GetName();
    generic->SetReturnObject(&name);
}
uint32_t HandleUID(const ASObject* handle) { return handle->GetUID(); }
void DestroyHandle(ASObject* handle) { handle->Destroy(); }
} // namespace

void RegisterObjectScriptType(asIScriptEngine* engine)
{
    int r = engine->RegisterObjectType("Object", 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectBehaviour("Object", asBEHAVE_ADDREF, "void f()", asFUNCTION(AddRefHandle), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectBehaviour("Object", asBEHAVE_RELEASE, "void f()", asFUNCTION(ReleaseHandle), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectMethod("Object", "string get_name() const property", asFUNCTION(HandleName), asCALL_GENERIC);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectMethod("Object", "void Destroy()", asFUNCTION(DestroyHandle), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectMethod("Object", "UID GetUID() const", asFUNCTION(HandleUID), asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
}
