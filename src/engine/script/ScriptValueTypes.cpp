/*
 * Gives scripts the vector and colour types by registering native functions that work directly on
 * the C++ objects. The vector operations are templates over a component array, so one body serves
 * two, three and four components; colours have their own functions, apart from assignment and
 * equality. Each public function registers the type name first, then constructors and methods,
 * because those declarations refer to the name. The script type "string" must already be known to
 * the engine, since every type here has a method that returns it. Nothing is stored between calls,
 * and a rejected registration ends the program.
 */
#include "engine/script/ScriptValueTypes.h"

#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script/tesAngelScriptEngine.h"

#include <angelscript.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

using namespace AngelScript;

namespace {

// The vectors are N consecutive floats; their script operations work on the components as an array.
template <class T>
constexpr int kComponents = sizeof(T) / sizeof(float);

// Indexing from x reaches the other components only while x is the first member and nothing but
// floats follows it. A member of another kind would also change kComponents, and every loop below
// with it.
template <class T>
float* Components(T& v) { return &v.x; }
template <class T>
const float* Components(const T& v) { return &v.x; }

// Without a host instance the message is dropped, but the caller still returns its zero result, so
// the outcome of a division does not depend on a host being there.
void ReportDivisionByZero()
{
    if (tesAngelScriptEngine* host = tesAngelScriptEngine::Instance()) host->ReportMessage("Division by Zero", true);
}

// Builds the result in a separate object, so a and b may be the same vector, or the one the caller
// assigns the result to afterwards.
template <class T>
T Combine(const T& a, const T& b, float (*op)(float, float))
{
    T result;
    for (int i = 0; i < kComponents<T>; ++i) Components(result)[i] = op(Components(a)[i], Components(b)[i]);
    return result;
}

// These are plain functions because Combine takes a function pointer. Division has no counterpart
// here, as it must look at the whole divisor before it computes anything.
float Plus(float a, float b) { return a + b; }
float Minus(float a, float b) { return a - b; }
float Times(float a, float b) { return a * b; }

// The operators take the object as a pointer in first place, which is what Method's default
// calling convention passes. They leave both operands unchanged and return a new value.
template <class T>
T Add(const T* self, const T& other) { return Combine(*self, other, Plus); }
template <class T>
T Sub(const T* self, const T& other) { return Combine(*self, other, Minus); }
template <class T>
T Mul(const T* self, const T& other) { return Combine(*self, other, Times); }

// The comparison is exact: negative zero counts as zero, while a tiny value such as 1e-30 does not
// and is divided by normally.
template <class T>
bool HasZero(const T& v)
{
    for (int i = 0; i < kComponents<T>; ++i)
        if (Components(v)[i] == 0.0f) return true;
    return false;
}

// A divisor with a zero component gives the zero vector and one message.
template <class T>
T Div(const T* self, const T& other)
{
    // The whole divisor is checked before the first division, so no partly divided result gets
    // out: (4, 6) / (2, 0) gives (0, 0), not (2, 0).
    if (HasZero(other)) {
        ReportDivisionByZero();
        return T();
    }
    T result;
    for (int i = 0; i < kComponents<T>; ++i) Components(result)[i] = Components(*self)[i] / Components(other)[i];
    return result;
}

// Serves both opMul(float) and opMul_r(float), so in a script v * 2 and 2 * v run the same code
// and give the same vector.
template <class T>
T MulScalar(const T* self, float s)
{
    T result = *self;
    for (int i = 0; i < kComponents<T>; ++i) Components(result)[i] *= s;
    return result;
}

// A zero scalar gives the zero vector and one message, however many components there are.
template <class T>
T DivScalar(const T* self, float s)
{
    if (s == 0.0f) {
        ReportDivisionByZero();
        return T();
    }
    T result = *self;
    for (int i = 0; i < kComponents<T>; ++i) Components(result)[i] /= s;
    return result;
}

// The compound operators compute the full result before they write to self, so v += v is sound.
// They return a reference to self, as the script declarations promise, so that the result can be
// used in a larger expression.
template <class T>
T& AddAssign(T* self, const T& other) { return *self = Add(self, other); }
template <class T>
T& SubAssign(T* self, const T& other) { return *self = Sub(self, other); }
template <class T>
T& MulAssign(T* self, const T& other) { return *self = Mul(self, other); }
template <class T>
T& MulAssignScalar(T* self, float s) { return *self = MulScalar(self, s); }

// In place, only the components whose divisor is zero become zero.
template <class T>
T& DivAssign(T* self, const T& other)
{
    // Reporting before the loop gives one message even if several components of the divisor are
    // zero. It must also come before the writes, because other may be self.
    if (HasZero(other)) ReportDivisionByZero();
    for (int i = 0; i < kComponents<T>; ++i) {
        float& c = Components(*self)[i];
        // The divisor is copied before c is written, which keeps v /= v correct. With (4, 6) /=
        // (2, 0) the result is (2, 0), where the binary operator gives (0, 0).
        const float d = Components(other)[i];
        c = d == 0.0f ? 0.0f : c / d;
    }
    return *self;
}

// Unlike DivAssign, a zero divisor here clears the whole vector, because the work is left to
// DivScalar.
template <class T>
T& DivAssignScalar(T* self, float s) { return *self = DivScalar(self, s); }

// Also used for hcColor, so it must not rely on Components or on the layout of a vector.
template <class T>
T& Assign(T* self, const T& other) { return *self = other; }

// Equality is left to the type's own operator==, so scripts and C++ agree on when two values are
// equal. hcColor uses this too.
template <class T>
bool Equal(const T* self, const T& other) { return *self == other; }

// The named methods Add, Sub and Scale are declared void in the script, so they need functions of
// their own beside the compound operators, which return a reference.
template <class T>
void AddVector(T* self, const T& other) { *self = Add(self, other); }
template <class T>
void SubVector(T* self, const T& other) { *self = Sub(self, other); }
template <class T>
void Scale(T* self, float s) { *self = MulScalar(self, s); }

// Moves self towards other by the fraction t: from 2 to 4 with t = 0.25 gives 2.5. The fraction is
// not limited, so t = 1.5 goes past the target to 5; Mix for colours does limit it.
template <class T>
void Interpolate(T* self, const T& other, float t)
{
    for (int i = 0; i < kComponents<T>; ++i) {
        float& c = Components(*self)[i];
        c = c + (Components(other)[i] - c) * t;
    }
}

// Takes no square root, which makes it the cheaper choice for comparing distances: (3, 4) gives
// 25, where Length gives 5.
template <class T>
float SquareLength(const T* self) { float sum = 0; for (int i = 0; i < kComponents<T>; ++i) sum += Components(*self)[i] * Components(*self)[i]; return sum; }
template <class T>
float Length(const T* self) { return std::sqrt(SquareLength(self)); }

template <class T>
void Normalize(T* self)
{
    // The length is taken once, before the loop changes the components it is computed from. For
    // (3, 4) it is 5 and the result is (0.6, 0.8).
    const float length = Length(self);
    // A zero vector has no direction and stays as it is, without a message; dividing by its length
    // would fill it with NaN.
    if (length == 0.0f) return;
    for (int i = 0; i < kComponents<T>; ++i) Components(*self)[i] /= length;
}

// Works on a copy, so the script can declare it const. A zero vector comes back as zero, as in
// Normalize.
template <class T>
T Normalized(const T* self)
{
    T copy = *self;
    Normalize(&copy);
    return copy;
}

template <class T>
float Dot(const T* self, const T& other) { float sum = 0; for (int i = 0; i < kComponents<T>; ++i) sum += Components(*self)[i] * Components(other)[i]; return sum; }

// In two dimensions the cross product is a single signed number: (1, 0) with (0, 1) gives 1, and
// swapping the two gives -1.
float Cross2(const Vector2* self, const Vector2& o) { return self->x * o.y - self->y * o.x; }

// Vector3's Dot and Cross take the other vector by value: through the generic interface, which hands over its
// address whatever the platform's rules for passing small structures.
void Dot3(asIScriptGeneric* generic)
{
    const auto* self = static_cast<const Vector3*>(generic->GetObject());
    generic->SetReturnFloat(Dot(self, *static_cast<const Vector3*>(generic->GetArgObject(0))));
}
// The order of the operands sets the sign: (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1), and
// the reverse gives (0, 0, -1).
void Cross3(asIScriptGeneric* generic)
{
    const auto* a = static_cast<const Vector3*>(generic->GetObject());
    const auto& b = *static_cast<const Vector3*>(generic->GetArgObject(0));
    Vector3 result(a->y * b.z - a->z * b.y, a->z * b.x - a->x * b.z, a->x * b.y - a->y * b.x);
    // The library copies the value into the return slot during this call, so handing over the
    // address of a local is fine.
    generic->SetReturnObject(&result);
}

// The loose-number forms build a temporary vector and pass it on, so their arithmetic stays the
// same as that of the vector forms. Each is a separate function because the number of parameters
// must match its script declaration.
void Set2(Vector2* self, float x, float y) { *self = Vector2(x, y); }
void Set3(Vector3* self, float x, float y, float z) { *self = Vector3(x, y, z); }
void Set4(Vector4* self, float x, float y, float z, float w) { *self = Vector4(x, y, z, w); }
void Add2(Vector2* self, float x, float y) { AddVector(self, Vector2(x, y)); }
void Add3(Vector3* self, float x, float y, float z) { AddVector(self, Vector3(x, y, z)); }
void Add4(Vector4* self, float x, float y, float z, float w) { AddVector(self, Vector4(x, y, z, w)); }
void Sub2(Vector2* self, float x, float y) { SubVector(self, Vector2(x, y)); }
void Sub3(Vector3* self, float x, float y, float z) { SubVector(self, Vector3(x, y, z)); }
void Sub4(Vector4* self, float x, float y, float z, float w) { SubVector(self, Vector4(x, y, z, w)); }

// The script engine keeps value returns on its own stack, which is aligned to 4 bytes only: texts are handed
// over through the generic interface, so that the engine copies them into place itself.
template <class T>
void VectorText(asIScriptGeneric* generic)
{
    const T* self = static_cast<const T*>(generic->GetObject());
    std::string text;
    for (int i = 0; i < kComponents<T>; ++i) {
        char buffer[32];
        // Components are joined by commas without spaces, so (1, 0.5) becomes "1,0.5". %g keeps
        // six significant digits, so reading the text back may not give exactly the same value.
        // Even the longest float with its comma fits well within the buffer.
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%g" : ",%g", static_cast<double>(Components(*self)[i]));
        text += buffer;
    }
    generic->SetReturnObject(&text);
}

// Constructors write into memory the script engine provides.
void Vector2Default(void* memory) { new (memory) Vector2(); }
// The memory is the last parameter because Constructor registers with the object-last convention
// unless told otherwise; in any other place the arguments would be mixed up.
void Vector2Copy(const Vector2& other, void* memory) { new (memory) Vector2(other); }
void Vector2Values(asIScriptGeneric* generic)
{
    // The arguments lie as two floats on the script stack.
    const auto* values = static_cast<const float*>(generic->GetAddressOfArg(0));
    // For a generic constructor, GetObject is the raw memory to build in, not yet a valid vector,
    // hence placement new rather than an assignment.
    new (generic->GetObject()) Vector2(values[0], values[1]);
}
void Vector3Default(void* memory) { new (memory) Vector3(); }
void Vector3Copy(const Vector3& other, void* memory) { new (memory) Vector3(other); }
void Vector3Values(float x, float y, float z, void* memory) { new (memory) Vector3(x, y, z); }
void Vector4Default(void* memory) { new (memory) Vector4(); }
void Vector4Copy(const Vector4& other, void* memory) { new (memory) Vector4(other); }
void Vector4Values(float x, float y, float z, float w, void* memory) { new (memory) Vector4(x, y, z, w); }

// A colour made without arguments, or from three numbers, gets an alpha of 1.
void ColorDefault(void* memory) { new (memory) hcColor(0, 0, 0, 1); }
void ColorCopy(const hcColor& other, void* memory) { new (memory) hcColor(other); }
// The numbers go to hcColor as given: Limit is applied by the setters, not on this path.
void ColorRGB(float r, float g, float b, void* memory) { new (memory) hcColor(r, g, b, 1); }
void ColorRGBA(float r, float g, float b, float a, void* memory) { new (memory) hcColor(r, g, b, a); }
// Construction and assignment from text share hcColor's text constructor, so both accept the same
// spellings.
void ColorText(const std::string& text, void* memory) { new (memory) hcColor(text); }
hcColor& ColorAssignText(hcColor* self, const std::string& text) { return *self = hcColor(text); }

float GetR(const hcColor* c) { return c->r; }
float GetG(const hcColor* c) { return c->g; }
float GetB(const hcColor* c) { return c->b; }
float GetA(const hcColor* c) { return c->a; }
// Keeps a value between 0 and 1: 1.5 becomes 1 and -0.2 becomes 0.
float Limit(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Components are written through setters, not as properties at an offset like those of the
// vectors, because a direct write would bypass Limit.
void SetR(hcColor* c, float v) { c->r = Limit(v); }
void SetG(hcColor* c, float v) { c->g = Limit(v); }
void SetB(hcColor* c, float v) { c->b = Limit(v); }
void SetA(hcColor* c, float v) { c->a = Limit(v); }

void ColorString(asIScriptGeneric* generic)
{
    std::string text = static_cast<const hcColor*>(generic->GetObject())->ToString();
    generic->SetReturnObject(&text);
}

// Blends all four components, alpha included: red 0.2 mixed with red 0.6 at t = 0.5 gives 0.4.
hcColor Mix(const hcColor* self, const hcColor& other, float t)
{
    // Limiting t keeps the result between the two colours: t = 2 gives other, and a negative t
    // gives self.
    t = Limit(t);
    return hcColor(self->r + (other.r - self->r) * t, self->g + (other.g - self->g) * t,
                   self->b + (other.b - self->b) * t, self->a + (other.a - self->a) * t);
}

// POD lets the library copy values as raw bytes and do without a destructor, so T must not own
// anything. ALLFLOATS promises that T has only float members, which some platforms' native calling
// rules depend on; a member of another type would make passing and returning by value go wrong
// there.
template <class T>
void RegisterValueType(asIScriptEngine* engine, const char* name)
{
    const int r = engine->RegisterObjectType(name, sizeof(T), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_CLASS_ALLFLOATS | asGetTypeTraits<T>());
    HC_SCRIPT_ASSERT(r);
}

// The declaration is written as "void f(...)" whatever the type: the library looks at the
// parameters, and f is just a placeholder. Generic constructors must name their convention.
void Constructor(asIScriptEngine* engine, const char* type, const char* declaration, const asSFuncPtr& function,
                 asECallConvTypes convention = asCALL_CDECL_OBJLAST)
{
    const int r = engine->RegisterObjectBehaviour(type, asBEHAVE_CONSTRUCT, declaration, function, convention);
    HC_SCRIPT_ASSERT(r);
}

// One row of a method table. The default convention suits functions that take the object first; a
// function that takes asIScriptGeneric* has to name asCALL_GENERIC in its row.
struct Method
{
    const char* declaration;
    asSFuncPtr function;
    asECallConvTypes convention = asCALL_CDECL_OBJFIRST;
};

// Taking the array by reference lets the compiler supply N, so a row can be added to a table
// without keeping a count in step.
template <size_t N>
void Methods(asIScriptEngine* engine, const char* type, const Method (&methods)[N])
{
    for (const Method& method : methods) {
        const int r = engine->RegisterObjectMethod(type, method.declaration, method.function, method.convention);
        HC_SCRIPT_ASSERT(r);
    }
}

// The offset gives scripts direct access to the member's memory, without a function call or a
// range check. It has to belong to the same C++ type that was registered under this name.
void Property(asIScriptEngine* engine, const char* type, const char* declaration, int offset)
{
    const int r = engine->RegisterObjectProperty(type, declaration, offset);
    HC_SCRIPT_ASSERT(r);
}

} // namespace

// Each asFUNCTION is paired with its declaration by hand, and the compiler cannot check that they
// agree: a wrong parameter or return type would still build and fail when a script calls it.
// Scripts also get != from opEquals.
void RegisterVector2Type(asIScriptEngine* engine)
{
    using V = Vector2;
    RegisterValueType<V>(engine, "Vector2");
    Constructor(engine, "Vector2", "void f()", asFUNCTION(Vector2Default));
    Constructor(engine, "Vector2", "void f(const Vector2& in)", asFUNCTION(Vector2Copy));
    // This constructor reads its arguments through the generic interface, unlike its counterparts
    // for Vector3 and Vector4, so the convention must be given here.
    Constructor(engine, "Vector2", "void f(const float, const float)", asFUNCTION(Vector2Values), asCALL_GENERIC);
    const Method methods[] = {
        {"Vector2& opAssign(const Vector2 &in)", asFUNCTION(Assign<V>)},
        {"Vector2 opAdd(const Vector2 &in) const", asFUNCTION(Add<V>)},
        {"Vector2 opSub(const Vector2 &in) const", asFUNCTION(Sub<V>)},
        {"Vector2 opMul(const Vector2 &in) const", asFUNCTION(Mul<V>)},
        {"Vector2 opDiv(const Vector2 &in) const", asFUNCTION(Div<V>)},
        {"Vector2 opMul(float) const", asFUNCTION(MulScalar<V>)},
        {"Vector2 opMul_r(float) const", asFUNCTION(MulScalar<V>)},
        {"Vector2 opDiv(float) const", asFUNCTION(DivScalar<V>)},
        {"Vector2& opAddAssign(const Vector2 &in)", asFUNCTION(AddAssign<V>)},
        {"Vector2& opSubAssign(const Vector2 &in)", asFUNCTION(SubAssign<V>)},
        {"Vector2& opMulAssign(const Vector2 &in)", asFUNCTION(MulAssign<V>)},
        {"Vector2& opDivAssign(const Vector2 &in)", asFUNCTION(DivAssign<V>)},
        {"Vector2& opMulAssign(float)", asFUNCTION(MulAssignScalar<V>)},
        {"Vector2& opDivAssign(float)", asFUNCTION(DivAssignScalar<V>)},
        {"bool opEquals(const Vector2 &in) const", asFUNCTION(Equal<V>)},
        {"void Set(float, float)", asFUNCTION(Set2)},
        {"void Add(const Vector2&in)", asFUNCTION(AddVector<V>)},
        {"void Add(float, float)", asFUNCTION(Add2)},
        {"void Sub(const Vector2&in)", asFUNCTION(SubVector<V>)},
        {"void Sub(float, float)", asFUNCTION(Sub2)},
        {"void Scale(float)", asFUNCTION(Scale<V>)},
        {"void Interpolate(const Vector2&in, float)", asFUNCTION(Interpolate<V>)},
        {"void Normalize()", asFUNCTION(Normalize<V>)},
        {"Vector2 Normalized() const", asFUNCTION(Normalized<V>)},
        {"float SquareLength() const", asFUNCTION(SquareLength<V>)},
        {"float Length() const", asFUNCTION(Length<V>)},
        {"float Dot(const Vector2&in) const", asFUNCTION(Dot<V>)},
        {"float Cross(const Vector2&in) const", asFUNCTION(Cross2)},
        {"string AsString() const", asFUNCTION(VectorText<V>), asCALL_GENERIC},
    };
    Methods(engine, "Vector2", methods);
    Property(engine, "Vector2", "float x", asOFFSET(Vector2, x));
    Property(engine, "Vector2", "float y", asOFFSET(Vector2, y));
}

// Dot and Cross take their argument by value here, while the other two vector types use
// references. Changing one of these declarations means changing its generic function as well.
void RegisterVector3Type(asIScriptEngine* engine)
{
    using V = Vector3;
    RegisterValueType<V>(engine, "Vector3");
    Constructor(engine, "Vector3", "void f()", asFUNCTION(Vector3Default));
    Constructor(engine, "Vector3", "void f(const Vector3& in)", asFUNCTION(Vector3Copy));
    Constructor(engine, "Vector3", "void f(const float, const float, const float)", asFUNCTION(Vector3Values));
    const Method methods[] = {
        {"Vector3& opAssign(const Vector3 &in)", asFUNCTION(Assign<V>)},
        {"Vector3 opAdd(const Vector3 &in) const", asFUNCTION(Add<V>)},
        {"Vector3 opSub(const Vector3 &in) const", asFUNCTION(Sub<V>)},
        {"Vector3 opMul(const Vector3 &in) const", asFUNCTION(Mul<V>)},
        {"Vector3 opDiv(const Vector3 &in) const", asFUNCTION(Div<V>)},
        {"Vector3 opMul(float) const", asFUNCTION(MulScalar<V>)},
        {"Vector3 opDiv(float) const", asFUNCTION(DivScalar<V>)},
        {"Vector3 opMul_r(float) const", asFUNCTION(MulScalar<V>)},
        {"Vector3& opAddAssign(const Vector3 &in)", asFUNCTION(AddAssign<V>)},
        {"Vector3& opSubAssign(const Vector3 &in)", asFUNCTION(SubAssign<V>)},
        {"Vector3& opMulAssign(const Vector3 &in)", asFUNCTION(MulAssign<V>)},
        {"Vector3& opDivAssign(const Vector3 &in)", asFUNCTION(DivAssign<V>)},
        {"Vector3& opMulAssign(float)", asFUNCTION(MulAssignScalar<V>)},
        {"Vector3& opDivAssign(float)", asFUNCTION(DivAssignScalar<V>)},
        {"bool opEquals(const Vector3 &in) const", asFUNCTION(Equal<V>)},
        {"void Set(float, float, float)", asFUNCTION(Set3)},
        {"void Add(const Vector3&in)", asFUNCTION(AddVector<V>)},
        {"void Sub(const Vector3&in)", asFUNCTION(SubVector<V>)},
        {"void Add(float, float, float)", asFUNCTION(Add3)},
        {"void Sub(float, float, float)", asFUNCTION(Sub3)},
        {"void Scale(float)", asFUNCTION(Scale<V>)},
        {"void Interpolate(const Vector3&in, float)", asFUNCTION(Interpolate<V>)},
        {"void Normalize()", asFUNCTION(Normalize<V>)},
        {"Vector3 Normalized() const", asFUNCTION(Normalized<V>)},
        {"float SquareLength() const", asFUNCTION(SquareLength<V>)},
        {"float Length() const", asFUNCTION(Length<V>)},
        {"float Dot(const Vector3) const", asFUNCTION(Dot3), asCALL_GENERIC},
        {"Vector3 Cross(const Vector3) const", asFUNCTION(Cross3), asCALL_GENERIC},
        {"string AsString() const", asFUNCTION(VectorText<V>), asCALL_GENERIC},
    };
    Methods(engine, "Vector3", methods);
    Property(engine, "Vector3", "float x", asOFFSET(Vector3, x));
    Property(engine, "Vector3", "float y", asOFFSET(Vector3, y));
    Property(engine, "Vector3", "float z", asOFFSET(Vector3, z));
}

// Follows the same pattern as the smaller vectors but has no Cross.
void RegisterVector4Type(asIScriptEngine* engine)
{
    using V = Vector4;
    RegisterValueType<V>(engine, "Vector4");
    Constructor(engine, "Vector4", "void f()", asFUNCTION(Vector4Default));
    Constructor(engine, "Vector4", "void f(const Vector4& in)", asFUNCTION(Vector4Copy));
    Constructor(engine, "Vector4", "void f(const float, const float, const float, const float)", asFUNCTION(Vector4Values));
    const Method methods[] = {
        {"Vector4& opAssign(const Vector4 &in)", asFUNCTION(Assign<V>)},
        {"Vector4 opAdd(const Vector4 &in) const", asFUNCTION(Add<V>)},
        {"Vector4 opSub(const Vector4 &in) const", asFUNCTION(Sub<V>)},
        {"Vector4 opMul(const Vector4 &in) const", asFUNCTION(Mul<V>)},
        {"Vector4 opDiv(const Vector4 &in) const", asFUNCTION(Div<V>)},
        {"Vector4 opMul(float) const", asFUNCTION(MulScalar<V>)},
        {"Vector4 opDiv(float) const", asFUNCTION(DivScalar<V>)},
        {"Vector4 opMul_r(float) const", asFUNCTION(MulScalar<V>)},
        {"Vector4& opAddAssign(const Vector4 &in)", asFUNCTION(AddAssign<V>)},
        {"Vector4& opSubAssign(const Vector4 &in)", asFUNCTION(SubAssign<V>)},
        {"Vector4& opMulAssign(const Vector4 &in)", asFUNCTION(MulAssign<V>)},
        {"Vector4& opDivAssign(const Vector4 &in)", asFUNCTION(DivAssign<V>)},
        {"Vector4& opMulAssign(float)", asFUNCTION(MulAssignScalar<V>)},
        {"Vector4& opDivAssign(float)", asFUNCTION(DivAssignScalar<V>)},
        {"bool opEquals(const Vector4 &in) const", asFUNCTION(Equal<V>)},
        {"void Set(float, float, float, float)", asFUNCTION(Set4)},
        {"void Add(const Vector4&in)", asFUNCTION(AddVector<V>)},
        {"void Sub(const Vector4&in)", asFUNCTION(SubVector<V>)},
        {"void Add(float, float, float, float)", asFUNCTION(Add4)},
        {"void Sub(float, float, float, float)", asFUNCTION(Sub4)},
        {"void Scale(float)", asFUNCTION(Scale<V>)},
        {"void Interpolate(const Vector4&in, float)", asFUNCTION(Interpolate<V>)},
        {"void Normalize()", asFUNCTION(Normalize<V>)},
        {"Vector4 Normalized() const", asFUNCTION(Normalized<V>)},
        {"float SquareLength() const", asFUNCTION(SquareLength<V>)},
        {"float Length() const", asFUNCTION(Length<V>)},
        {"float Dot(const Vector4&in) const", asFUNCTION(Dot<V>)},
        {"string AsString() const", asFUNCTION(VectorText<V>), asCALL_GENERIC},
    };
    Methods(engine, "Vector4", methods);
    Property(engine, "Vector4", "float x", asOFFSET(Vector4, x));
    Property(engine, "Vector4", "float y", asOFFSET(Vector4, y));
    Property(engine, "Vector4", "float z", asOFFSET(Vector4, z));
    Property(engine, "Vector4", "float w", asOFFSET(Vector4, w));
}

// Registers no arithmetic operators and no properties: components are reached through the get_ and
// set_ methods. The two opAssign rows let a script assign either another colour or a text.
void RegisterColorType(asIScriptEngine* engine)
{
    RegisterValueType<hcColor>(engine, "Color");
    Constructor(engine, "Color", "void f()", asFUNCTION(ColorDefault));
    Constructor(engine, "Color", "void f(const Color& in)", asFUNCTION(ColorCopy));
    Constructor(engine, "Color", "void f(float, float, float)", asFUNCTION(ColorRGB));
    Constructor(engine, "Color", "void f(float, float, float, float)", asFUNCTION(ColorRGBA));
    Constructor(engine, "Color", "void f(const string& in)", asFUNCTION(ColorText));
    const Method methods[] = {
        {"Color& opAssign(const Color &in)", asFUNCTION(Assign<hcColor>)},
        {"Color& opAssign(const string &in)", asFUNCTION(ColorAssignText)},
        {"bool opEquals(const Color &in) const", asFUNCTION(Equal<hcColor>)},
        {"float get_r() const", asFUNCTION(GetR)},
        {"float get_g() const", asFUNCTION(GetG)},
        {"float get_b() const", asFUNCTION(GetB)},
        {"float get_a() const", asFUNCTION(GetA)},
        {"void set_r(float)", asFUNCTION(SetR)},
        {"void set_g(float)", asFUNCTION(SetG)},
        {"void set_b(float)", asFUNCTION(SetB)},
        {"void set_a(float)", asFUNCTION(SetA)},
        {"string AsString() const", asFUNCTION(ColorString), asCALL_GENERIC},
        {"Color Mix(const Color& in, float) const", asFUNCTION(Mix)},
    };
    Methods(engine, "Color", methods);
}
