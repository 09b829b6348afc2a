#include "engine/script/ScriptValueTypes.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/script/ScriptRegistration.h"

#include <angelscript.h>

#include <new>
#include <string>

using namespace AngelScript;

namespace {

// Constructors write into memory the script engine provides.
void Vector2Default(void* memory) { new (memory) Vector2(); }
void Vector2Copy(const Vector2& other, void* memory) { new (memory) Vector2(other); }
void Vector2Values(float x, float y, void* memory) { new (memory) Vector2(x, y); }
void Vector3Default(void* memory) { new (memory) Vector3(); }
void Vector3Copy(const Vector3& other, void* memory) { new (memory) Vector3(other); }
void Vector3Values(float x, float y, float z, void* memory) { new (memory) Vector3(x, y, z); }
void Vector4Default(void* memory) { new (memory) Vector4(); }
void Vector4Copy(const Vector4& other, void* memory) { new (memory) Vector4(other); }
void Vector4Values(float x, float y, float z, float w, void* memory) { new (memory) Vector4(x, y, z, w); }

void ColorDefault(void* memory) { new (memory) hcColor(0, 0, 0, 1); }
void ColorCopy(const hcColor& other, void* memory) { new (memory) hcColor(other); }
void ColorRGB(float r, float g, float b, void* memory) { new (memory) hcColor(r, g, b, 1); }
void ColorRGBA(float r, float g, float b, float a, void* memory) { new (memory) hcColor(r, g, b, a); }
void ColorText(const std::string& text, void* memory) { new (memory) hcColor(text); }
hcColor& ColorAssignText(hcColor* self, const std::string& text)
{
    *self = hcColor(text);
    return *self;
}

template <class T>
bool Equal(const T* self, const T& other) { return *self == other; }

template <class T>
void RegisterValueType(asIScriptEngine* engine, const char* name)
{
    const int r = engine->RegisterObjectType(name, sizeof(T), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS_ALLFLOATS | asGetTypeTraits<T>());
    HC_SCRIPT_ASSERT(r);
}

void Constructor(asIScriptEngine* engine, const char* type, const char* declaration, const asSFuncPtr& function)
{
    const int r = engine->RegisterObjectBehaviour(type, asBEHAVE_CONSTRUCT, declaration, function, asCALL_CDECL_OBJLAST);
    HC_SCRIPT_ASSERT(r);
}

void Method(asIScriptEngine* engine, const char* type, const char* declaration, const asSFuncPtr& function)
{
    const int r = engine->RegisterObjectMethod(type, declaration, function, asCALL_CDECL_OBJFIRST);
    HC_SCRIPT_ASSERT(r);
}

void Property(asIScriptEngine* engine, const char* type, const char* declaration, int offset)
{
    const int r = engine->RegisterObjectProperty(type, declaration, offset);
    HC_SCRIPT_ASSERT(r);
}

template <class T>
T& Assign(T* self, const T& other)
{
    *self = other;
    return *self;
}

} // namespace

void RegisterVector2Type(asIScriptEngine* engine)
{
    RegisterValueType<Vector2>(engine, "Vector2");
    Constructor(engine, "Vector2", "void f()", asFUNCTION(Vector2Default));
    Constructor(engine, "Vector2", "void f(const Vector2& in)", asFUNCTION(Vector2Copy));
    Constructor(engine, "Vector2", "void f(const float, const float)", asFUNCTION(Vector2Values));
    Method(engine, "Vector2", "Vector2& opAssign(const Vector2 &in)", asFUNCTION(Assign<Vector2>));
    Method(engine, "Vector2", "bool opEquals(const Vector2 &in) const", asFUNCTION(Equal<Vector2>));
    Property(engine, "Vector2", "float x", asOFFSET(Vector2, x));
    Property(engine, "Vector2", "float y", asOFFSET(Vector2, y));
}

void RegisterVector3Type(asIScriptEngine* engine)
{
    RegisterValueType<Vector3>(engine, "Vector3");
    Constructor(engine, "Vector3", "void f()", asFUNCTION(Vector3Default));
    Constructor(engine, "Vector3", "void f(const Vector3& in)", asFUNCTION(Vector3Copy));
    Constructor(engine, "Vector3", "void f(const float, const float, const float)", asFUNCTION(Vector3Values));
    Method(engine, "Vector3", "Vector3& opAssign(const Vector3 &in)", asFUNCTION(Assign<Vector3>));
    Method(engine, "Vector3", "bool opEquals(const Vector3 &in) const", asFUNCTION(Equal<Vector3>));
    Property(engine, "Vector3", "float x", asOFFSET(Vector3, x));
    Property(engine, "Vector3", "float y", asOFFSET(Vector3, y));
    Property(engine, "Vector3", "float z", asOFFSET(Vector3, z));
}

void RegisterVector4Type(asIScriptEngine* engine)
{
    RegisterValueType<Vector4>(engine, "Vector4");
    Constructor(engine, "Vector4", "void f()", asFUNCTION(Vector4Default));
    Constructor(engine, "Vector4", "void f(const Vector4& in)", asFUNCTION(Vector4Copy));
    Constructor(engine, "Vector4", "void f(const float, const float, const float, const float)", asFUNCTION(Vector4Values));
    Method(engine, "Vector4", "Vector4& opAssign(const Vector4 &in)", asFUNCTION(Assign<Vector4>));
    Method(engine, "Vector4", "bool opEquals(const Vector4 &in) const", asFUNCTION(Equal<Vector4>));
    Property(engine, "Vector4", "float x", asOFFSET(Vector4, x));
    Property(engine, "Vector4", "float y", asOFFSET(Vector4, y));
    Property(engine, "Vector4", "float z", asOFFSET(Vector4, z));
    Property(engine, "Vector4", "float w", asOFFSET(Vector4, w));
}

void RegisterColorType(asIScriptEngine* engine)
{
    RegisterValueType<hcColor>(engine, "Color");
    Constructor(engine, "Color", "void f()", asFUNCTION(ColorDefault));
    Constructor(engine, "Color", "void f(const Color& in)", asFUNCTION(ColorCopy));
    Constructor(engine, "Color", "void f(float, float, float)", asFUNCTION(ColorRGB));
    Constructor(engine, "Color", "void f(float, float, float, float)", asFUNCTION(ColorRGBA));
    Constructor(engine, "Color", "void f(const string& in)", asFUNCTION(ColorText));
    Method(engine, "Color", "Color& opAssign(const Color &in)", asFUNCTION(Assign<hcColor>));
    Method(engine, "Color", "Color& opAssign(const string &in)", asFUNCTION(ColorAssignText));
    Method(engine, "Color", "bool opEquals(const Color &in) const", asFUNCTION(Equal<hcColor>));
}
