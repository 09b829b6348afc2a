/*
 * Gives the object kinds their script types and the casts between them, all working on the one C++
 * record ASObject. Registration goes from type to members to casts, because a declaration can only
 * name types the script engine already knows; "Object" itself must therefore be registered before
 * any kind. At run time the checked cast asks the handle's engine object first and its owner only
 * when there is none, while the Stored and Store helpers go to the owner alone.
 */
#include "script/ASObjectKind.h"

#include "engine/core/hcDebug.h"
#include "engine/scene/hcObject.h"
#include "engine/script/ScriptRegistration.h"
#include "script/ASObject.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"

#include <angelscript.h>

#include <string>

using namespace AngelScript;

namespace {

// An engine object decides alone: if it is of another kind the answer is false, even when the
// owner's type name would match.
bool IsOfKind(const ASObject* handle, const char* engineKind)
{
    if (const hcObject* object = handle->GetObject()) return object->IsKindOf(engineKind);
    if (const tesObject* owner = handle->GetOwner()) return owner->GetTypeName() == engineKind;
    return false;
}

std::string TypeOf(const ASObject* handle)
{
    if (const hcObject* object = handle->GetObject()) return object->GetTypeName();
    if (const tesObject* owner = handle->GetOwner()) return owner->GetTypeName();
    return std::string();
}

// The kinds' casts run through the generic interface, which carries the kind along.
void ExplicitCast(asIScriptGeneric* generic)
{
    // This is the address given to RegisterObjectKindCast, so that ASObjectKind must stay alive
    // for as long as scripts can run the cast.
    const auto* kind = static_cast<const ASObjectKind*>(generic->GetAuxiliary());
    auto* handle = static_cast<ASObject*>(generic->GetObject());
    if (handle == nullptr) {
        generic->SetReturnAddress(nullptr);
        return;
    }
    if (!IsOfKind(handle, kind->engineKind)) {
        // The kind's message is itself the format string, so it must take exactly two strings, the
        // name first and the type second.
        LogWarning(hcDebug::Get(), kind->castMessage, handle->GetName().c_str(), TypeOf(handle).c_str());
        generic->SetReturnAddress(nullptr);
        return;
    }
    // A handle returned to a script carries a reference that the script later releases; without
    // this the count would fall one too low.
    handle->AddRef();
    generic->SetReturnAddress(handle);
}

void ImplicitConversion(asIScriptGeneric* generic)
{
    // Null passes through as null, and a real handle gains the reference that the returned one
    // will give back.
    auto* handle = static_cast<ASObject*>(generic->GetObject());
    if (handle != nullptr) handle->AddRef();
    generic->SetReturnAddress(handle);
}

} // namespace

void RegisterObjectKindType(asIScriptEngine* engine, const ASObjectKind& kind)
{
    const int r = engine->RegisterObjectType(kind.type, 0, asOBJ_REF);
    HC_SCRIPT_ASSERT(r);
    RegisterObjectMembers(engine, kind.type);
}

void RegisterObjectKind(asIScriptEngine* engine, const ASObjectKind& kind, std::initializer_list<ScriptMethod> methods)
{
    RegisterObjectKindType(engine, kind);
    RegisterScriptMethods(engine, kind.type, methods);
    RegisterObjectKindCast(engine, "Object", kind);
    RegisterObjectKindConversion(engine, kind.type, "Object");
}

void RegisterObjectKindCast(asIScriptEngine* engine, const char* from, const ASObjectKind& kind)
{
    const std::string declaration = std::string(kind.type) + "@ opCast()";
    // The auxiliary parameter is a plain void pointer, hence the const_cast; ExplicitCast turns it
    // back to const and only reads it. For the kind "Image" the declaration becomes "Image@
    // opCast()" on the source type.
    const int r = engine->RegisterObjectMethod(from, declaration.c_str(), asFUNCTION(ExplicitCast), asCALL_GENERIC,
                                               const_cast<ASObjectKind*>(&kind));
    HC_SCRIPT_ASSERT(r);
}

void RegisterObjectKindConversion(asIScriptEngine* engine, const char* type, const char* base)
{
    const std::string declaration = std::string(base) + "@ opImplCast()";
    const int r = engine->RegisterObjectMethod(type, declaration.c_str(), asFUNCTION(ImplicitConversion), asCALL_GENERIC);
    HC_SCRIPT_ASSERT(r);
}

// Stricter than the script cast: a handle with only an owner yields null here even if its type
// name matches, which tells the caller to use the stored attributes instead.
hcObject* ObjectOfKind(const ASObject* handle, const char* engineKind)
{
    hcObject* object = handle->GetObject();
    return object != nullptr && object->IsKindOf(engineKind) ? object : nullptr;
}

bool HasEngineObject(const ASObject* handle) { return handle->GetObject() != nullptr; }

// Without an owner the call stops before the lookup, so the caller's text keeps the value it had;
// the three readers below work the same way.
bool StoredText(const ASObject* handle, const char* attribute, std::string& text)
{
    const tesObject* owner = handle->GetOwner();
    return owner != nullptr && owner->GetMarkupString(attribute, text);
}

bool StoredFloat(const ASObject* handle, const char* attribute, float& value)
{
    const tesObject* owner = handle->GetOwner();
    return owner != nullptr && owner->GetMarkupFloat(attribute, value);
}

bool StoredBool(const ASObject* handle, const char* attribute, bool& value)
{
    const tesObject* owner = handle->GetOwner();
    return owner != nullptr && owner->GetMarkupBool(attribute, value);
}

bool StoredVector2(const ASObject* handle, const char* attribute, Vector2& value)
{
    const tesObject* owner = handle->GetOwner();
    return owner != nullptr && owner->GetMarkupVector2(attribute, value);
}

void StoreText(ASObject* handle, const char* attribute, const std::string& text)
{
    if (tesObject* owner = handle->GetOwner()) owner->SetMarkupAttributeLater(attribute, text);
}
