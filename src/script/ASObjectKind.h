#pragma once
// What the script types of the object kinds (Image, Video, Text, Set, Button, Slider, ScrollCanvas) share: the
// handle type with the common members, the checked cast down from Object (or Image) with its warning, the
// unchecked conversion up, and the small markup helpers their members use when a handle has no engine object.
#include "engine/core/Conversions.h"
#include "engine/script/ScriptRegistration.h"

#include <angelscript.h>

#include <string>
class ASObject;
class hcObject;
class tesObject;

struct ASObjectKind
{
    // The script type, the engine kind its cast tests and the warning of a failed cast (name and type follow).
    const char* type;
    const char* engineKind;
    const char* castMessage;
};

// Registers the kind's handle type with the common Object members.
void RegisterObjectKindType(AngelScript::asIScriptEngine* engine, const ASObjectKind& kind);
// Registers a kind directly below Object: its type with the common members, then its own methods, the cast
// from Object and the conversion to Object.
void RegisterObjectKind(AngelScript::asIScriptEngine* engine, const ASObjectKind& kind, std::initializer_list<ScriptMethod> methods);
// The explicit cast "Kind@ opCast()" on the source type: the same handle when it is of the kind's engine kind
// (for a markup-backed handle, its stored tag exactly), else null and the kind's warning.
void RegisterObjectKindCast(AngelScript::asIScriptEngine* engine, const char* from, const ASObjectKind& kind);
// The implicit conversion "Base@ opImplCast()" on the kind: the same handle, no check.
void RegisterObjectKindConversion(AngelScript::asIScriptEngine* engine, const char* type, const char* base);

// The handle's engine object when it is of that engine kind, else none.
hcObject* ObjectOfKind(const ASObject* handle, const char* engineKind);
// Whether the handle has an engine object (of any kind).
bool HasEngineObject(const ASObject* handle);
// The stored attribute of the handle's wrapper; false without wrapper or attribute.
bool StoredText(const ASObject* handle, const char* attribute, std::string& text);
bool StoredFloat(const ASObject* handle, const char* attribute, float& value);
bool StoredBool(const ASObject* handle, const char* attribute, bool& value);
bool StoredVector2(const ASObject* handle, const char* attribute, Vector2& value);
// Writes the attribute of the handle's wrapper when its markup is next read; nothing without one.
void StoreText(ASObject* handle, const char* attribute, const std::string& text);

// A member returning a text, registered through the generic interface: the script engine keeps value returns
// on its own stack, which is aligned to 4 bytes only, so the engine copies the text into place itself.
template <std::string (*Read)(const ASObject*)>
void TextGeneric(AngelScript::asIScriptGeneric* generic)
{
    std::string text = Read(static_cast<const ASObject*>(generic->GetObject()));
    generic->SetReturnObject(&text);
}
