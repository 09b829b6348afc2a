/*
 * Implements a script value that holds a text and four floats side by side, and registers it with
 * AngelScript as the reference type Variant. The setters write both halves together: numbers are
 * formatted into text, and text is parsed into numbers. They then notify the observers. Arithmetic
 * computes new numbers and goes back through a setter, so the text follows. The plain functions in
 * the lower half adapt the methods to the script's calling conventions, and RegisterVariantType
 * ties them to script declarations.
 */
#include "engine/script/ASVariant.h"

#include "engine/script/ScriptRegistration.h"
#include "engine/script/hcScriptEngine.h"

#include <angelscript.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Results are computed in double and stored as 32-bit floats; out-of-range values become infinities
// (a plain narrowing of such a value is undefined).
float Narrow(double value)
{
    // NaN fails both comparisons and passes through the cast as NaN.
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

int32_t Saturate(int64_t value)
{
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// 64 bytes hold the longest output of the formats used here, %g and %.16g, with sign and exponent.
std::string FormatNumber(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Compares without regard to case, lowering only A to Z, so the result does not depend on the
// locale. The text must match as a whole: "false " with a trailing space is not false.
bool IsFalseText(const std::string& text)
{
    static const char kFalse[] = "false";
    if (text.size() != 5) return false;
    for (size_t i = 0; i < 5; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kFalse[i]) return false;
    }
    return true;
}

} // namespace

// The observable base is built afresh, so the copy starts without the observers of the original.
// The reference count is not taken over either.
ASVariant::ASVariant(const ASVariant& other)
    : hcObservable<ASVariant>(), m_text(other.m_text), m_x(other.m_x), m_y(other.m_y), m_z(other.m_z), m_w(other.m_w)
{
}

ASVariant::ASVariant(float number) { SetNumber(number); }
ASVariant::ASVariant(const std::string& text) { SetString(text); }
// Missing components become 0, and SetVector derives the dimension from the values, so the vector
// (1, 0) is stored with the text "1".
ASVariant::ASVariant(const Vector2& v) { SetVector(v.x, v.y, 0, 0); }
ASVariant::ASVariant(const Vector3& v) { SetVector(v.x, v.y, v.z, 0); }
ASVariant::ASVariant(const Vector4& v) { SetVector(v.x, v.y, v.z, v.w); }

// Runs before the members are destroyed, so observers can still read the variant during the call.
// They must drop their pointer to it afterwards.
ASVariant::~ASVariant() { NotifyAll(&Observer::OnVariantDestroyed, this); }

// Copies the text and the four numbers as they are, without formatting or parsing again. Observers
// and the reference count belong to this object and stay untouched.
ASVariant& ASVariant::operator=(const ASVariant& other)
{
    if (this == &other) return *this;
    m_text = other.m_text;
    m_x = other.m_x;
    m_y = other.m_y;
    m_z = other.m_z;
    m_w = other.m_w;
    return *this;
}

// The variant may be gone when this returns, so the caller must not use it afterwards. Because of
// the delete, a counted variant has to live on the heap.
void ASVariant::Release()
{
    if (--m_refCount == 0) delete this;
}

void ASVariant::NotifyChanged() { NotifyAll(&Observer::OnVariantChanged, this); }

// Sixteen digits show the float's exact neighbourhood: 0.1f becomes "0.1000000014901161".
// SetVector formats with %g and writes "0.1" for the same number, so the two setters can leave
// different texts for one value.
void ASVariant::SetNumber(float number)
{
    m_x = number;
    m_y = m_z = m_w = 0;
    m_text = FormatNumber("%.16g", double(number));
    NotifyChanged();
}

// The text matters for reading the value back: with x at 0, ToBool looks at the text and finds
// "False".
void ASVariant::SetBool(bool value)
{
    m_x = value ? 1.0f : 0.0f;
    m_y = m_z = m_w = 0;
    m_text = value ? "True" : "False";
    NotifyChanged();
}

void ASVariant::SetVector(float a, float b, float c, float d)
{
    m_x = a;
    m_y = b;
    m_z = c;
    m_w = d;
    // The dimension follows from the trailing zero components.
    const int dimension = d != 0 ? 4 : c != 0 ? 3 : b != 0 ? 2 : 1;
    // Zeros in front of the last nonzero component are kept: (1, 0, 3, 0) has dimension 3 and
    // becomes "1,0,3". Four zeros have dimension 1 and become "0".
    const float components[4] = {a, b, c, d};
    m_text.clear();
    for (int i = 0; i < dimension; ++i) {
        if (i > 0) m_text += ',';
        m_text += FormatNumber("%g", double(components[i]));
    }
    NotifyChanged();
}

// The text is kept exactly as given and not rebuilt from the numbers: "10x20" stays so while x and
// y become 10 and 20.
void ASVariant::SetString(const std::string& text)
{
    float numbers[4];
    // Fills all four entries, so components the text does not name are reset to 0.
    ParseNumbers(text, numbers);
    m_x = numbers[0];
    m_y = numbers[1];
    m_z = numbers[2];
    m_w = numbers[3];
    m_text = text;
    NotifyChanged();
}

// Splits at commas and at a lower-case x, and takes the number at the start of each piece. "1,2x3"
// gives 1, 2, 3, 0. A piece without a number counts as 0, so plain words and the empty text give
// zeros. Since x separates, "0x10" reads as 0 and 10, not as a hexadecimal number.
void ASVariant::ParseNumbers(const std::string& text, float numbers[4])
{
    numbers[0] = numbers[1] = numbers[2] = numbers[3] = 0;
    // Only the first 255 characters are parsed; the caller's text itself is not shortened.
    const std::string head = text.substr(0, 255);
    size_t start = 0;
    int count = 0;
    // The first byte is never a separator, so a leading sign or separator stays part of the first piece.
    for (size_t i = 1; i <= head.size() && count < 4; ++i) {
        if (i < head.size() && head[i] != ',' && head[i] != 'x') continue;
        // atof works in double, so a number such as 1e60 reaches Narrow intact and becomes
        // infinity there.
        numbers[count++] = Narrow(std::atof(head.substr(start, i - start).c_str()));
        start = i + 1;
    }
}

int32_t ASVariant::GetInt() const
{
    // A plain cast of a float outside the int range would be undefined.
    return SaturatingCast<int32_t>(m_x);
}

bool ASVariant::ToBool() const
{
    // A nonzero x decides alone. Otherwise the text does: empty text and "false" in any case give
    // false, other text such as "hello" gives true.
    if (m_x != 0) return true;
    return !m_text.empty() && !IsFalseText(m_text);
}

// The text counts as well as the numbers: variants set from the strings "1" and "1.0" both have x
// = 1 but are not equal.
bool ASVariant::Equals(const ASVariant& other) const
{
    return m_text == other.m_text && m_x == other.m_x && m_y == other.m_y && m_z == other.m_z && m_w == other.m_w;
}

// Looks at x alone. If either side is NaN, both tests fail and the result is -1.
int32_t ASVariant::CompareFloat(float value) const
{
    if (m_x == value) return 0;
    return m_x > value ? 1 : -1;
}

// The result is a difference, not just -1, 0 or 1: 5 against 8 gives -3. Callers should rely on
// its sign only.
int32_t ASVariant::CompareInt(int32_t value) const
{
    // The difference is taken in 64 bits so that it keeps its sign; it is saturated to fit the result.
    return Saturate(int64_t(GetInt()) - int64_t(value));
}

int32_t ASVariant::CompareDouble(double value) const
{
    if (double(m_x) == value) return 0;
    return double(m_x) > value ? 1 : -1;
}

// This function and the New functions below leave the variant unchanged and return a heap object
// whose reference passes to the caller. The joined text is parsed again, so "1" and "2" give the
// text "12" and x = 12.
ASVariant* ASVariant::NewConcat(const std::string& text) const { return new ASVariant(m_text + text); }
ASVariant* ASVariant::NewSumFloat(float value) const { return new ASVariant(Narrow(double(m_x) + value)); }
// Goes through GetInt, so a fraction in x is dropped before adding, unlike in the float and double
// forms. The sum is taken in 64 bits, where two 32-bit values cannot overflow, and is rounded to a
// float at the end.
ASVariant* ASVariant::NewSumInt(int32_t value) const { return new ASVariant(float(int64_t(GetInt()) + value)); }
ASVariant* ASVariant::NewSumDouble(double value) const { return new ASVariant(Narrow(double(m_x) + value)); }
ASVariant* ASVariant::NewDifferenceFloat(float value) const { return new ASVariant(Narrow(double(m_x) - value)); }
ASVariant* ASVariant::NewDifferenceInt(int32_t value) const { return new ASVariant(float(int64_t(GetInt()) - value)); }
ASVariant* ASVariant::NewDifferenceDouble(double value) const { return new ASVariant(Narrow(double(m_x) - value)); }

ASVariant* ASVariant::NewSumVector(const Vector4& v, int components) const
{
    // Working on a copy lets AddVector do the sum with the same rules as the in-place operator.
    auto* result = new ASVariant(*this);
    result->AddVector(v, components);
    return result;
}

ASVariant* ASVariant::NewDifferenceVector(const Vector4& v, int components) const
{
    auto* result = new ASVariant(*this);
    result->SubtractVector(v, components);
    return result;
}

// Passes through SetString, so the numbers are parsed anew from the whole joined text.
void ASVariant::AppendText(const std::string& text) { SetString(m_text + text); }
// The scalar forms below end in SetNumber, which sets y, z and w to 0: adding 1 to (1, 2) leaves
// the single number 2.
void ASVariant::AddFloat(float value) { SetNumber(Narrow(double(m_x) + value)); }
void ASVariant::AddInt(int32_t value) { SetNumber(float(int64_t(GetInt()) + value)); }
void ASVariant::AddDouble(double value) { SetNumber(Narrow(double(m_x) + value)); }
void ASVariant::SubtractFloat(float value) { SetNumber(Narrow(double(m_x) - value)); }
void ASVariant::SubtractInt(int32_t value) { SetNumber(float(int64_t(GetInt()) - value)); }
void ASVariant::SubtractDouble(double value) { SetNumber(Narrow(double(m_x) - value)); }

// The component count comes from the script's vector type. Components beyond it are cleared, not
// kept: (1, 2, 3) plus the two-component (1, 1) gives (2, 3, 0) and the text "2,3".
void ASVariant::AddVector(const Vector4& v, int components)
{
    SetVector(Narrow(double(m_x) + v.x), Narrow(double(m_y) + v.y), components >= 3 ? Narrow(double(m_z) + v.z) : 0.0f,
              components >= 4 ? Narrow(double(m_w) + v.w) : 0.0f);
}

void ASVariant::SubtractVector(const Vector4& v, int components)
{
    SetVector(Narrow(double(m_x) - v.x), Narrow(double(m_y) - v.y), components >= 3 ? Narrow(double(m_z) - v.z) : 0.0f,
              components >= 4 ? Narrow(double(m_w) - v.w) : 0.0f);
}

// Scales all four components, so a vector stays a vector, unlike with the scalar sums. The
// products are formed in double and narrowed afterwards.
void ASVariant::Multiply(double factor)
{
    SetVector(Narrow(m_x * factor), Narrow(m_y * factor), Narrow(m_z * factor), Narrow(m_w * factor));
}

// A divisor of 0 gives zeros in all components instead of infinities, and a message if a script
// engine is current. Without an engine the result is the same but silent.
void ASVariant::Divide(double divisor)
{
    if (divisor == 0) {
        if (hcScriptEngine* engine = hcScriptEngine::GetCurrent()) engine->NotifyWithMessage(2, "Division by Zero");
        SetVector(0, 0, 0, 0);
        // Leaves before the division below, which would otherwise overwrite the zeros.
        return;
    }
    SetVector(Narrow(m_x / divisor), Narrow(m_y / divisor), Narrow(m_z / divisor), Narrow(m_w / divisor));
}

namespace {

// Uses the same rule as SetVector: the last nonzero component decides. A variant with the
// components (5, 0) therefore counts as a single number.
int Dimension(const ASVariant& v)
{
    if (v.GetW() != 0) return 4;
    if (v.GetZ() != 0) return 3;
    if (v.GetY() != 0) return 2;
    return 1;
}

// Division by zero yields 0 here without a message, so one zero component does not spoil the
// others.
float Quotient(float a, float b) { return b == 0 ? 0.0f : a / b; }

} // namespace

// Adds the numbers only and rebuilds the text from them; texts are not joined, that is done by
// AppendText.
void ASVariant::Add(const ASVariant& other)
{
    SetVector(m_x + other.m_x, m_y + other.m_y, m_z + other.m_z, m_w + other.m_w);
}

void ASVariant::Subtract(const ASVariant& other)
{
    SetVector(m_x - other.m_x, m_y - other.m_y, m_z - other.m_z, m_w - other.m_w);
}

// A one-dimensional operand scales every component. Otherwise the product is taken component by
// component, and those beyond the operand's dimension become 0: (2, 3, 4) times (5, 6) gives (10,
// 18, 0).
void ASVariant::Multiply(const ASVariant& other)
{
    const int d = Dimension(other);
    if (d == 1) {
        // The arguments are computed before SetVector writes any field, so other may be this same
        // variant.
        SetVector(m_x * other.m_x, m_y * other.m_x, m_z * other.m_x, m_w * other.m_x);
        return;
    }
    SetVector(m_x * other.m_x, m_y * other.m_y, d >= 3 ? m_z * other.m_z : 0.0f, d >= 4 ? m_w * other.m_w : 0.0f);
}

// Picks between scalar and component-wise division as the product does. A zero inside a longer
// divisor gives 0 in its place: (8, 6, 4) by (2, 0, 4) gives (4, 0, 1).
void ASVariant::Divide(const ASVariant& other)
{
    const int d = Dimension(other);
    if (d == 1) {
        const float o = other.m_x;
        SetVector(Quotient(m_x, o), Quotient(m_y, o), Quotient(m_z, o), Quotient(m_w, o));
        return;
    }
    SetVector(Quotient(m_x, other.m_x), Quotient(m_y, other.m_y), d >= 3 ? Quotient(m_z, other.m_z) : 0.0f,
              d >= 4 ? Quotient(m_w, other.m_w) : 0.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Script bindings: plain functions that take the variant first.

using namespace AngelScript;

namespace {

// The factories hand the new object's first reference to the script, which gives it back through
// Release.
ASVariant* Factory() { return new ASVariant(); }
ASVariant* FactoryCopy(const ASVariant& other) { return new ASVariant(other); }
// A float holds whole numbers exactly only up to 16777216, so larger ints may be rounded: 16777217
// becomes 16777216.
ASVariant* FactoryInt(int value) { return new ASVariant(float(value)); }
ASVariant* FactoryFloat(float value) { return new ASVariant(value); }
ASVariant* FactoryDouble(double value) { return new ASVariant(Narrow(value)); }
ASVariant* FactoryString(const std::string& text) { return new ASVariant(text); }
ASVariant* FactoryVector2(const Vector2& v) { return new ASVariant(v); }
ASVariant* FactoryVector3(const Vector3& v) { return new ASVariant(v); }
ASVariant* FactoryVector4(const Vector4& v) { return new ASVariant(v); }
// Uses SetBool so that the text is "True" or "False"; the float constructor would store "1" or
// "0".
ASVariant* FactoryBool(bool value)
{
    auto* variant = new ASVariant();
    variant->SetBool(value);
    return variant;
}

// Fills the missing components with 0 so that one Vector4 method serves all vector types; the
// count passed beside it tells how many are real.
Vector4 Widen(const Vector2& v) { return {v.x, v.y, 0, 0}; }
Vector4 Widen(const Vector3& v) { return {v.x, v.y, v.z, 0}; }

// The assignment wrappers return the variant itself by reference, as the script's Variant&
// declarations demand, so no reference is added.
ASVariant& AssignVariant(ASVariant* self, const ASVariant& other) { return *self = other; }
ASVariant& AssignFloat(ASVariant* self, const float& value) { self->SetNumber(value); return *self; }
ASVariant& AssignInt(ASVariant* self, const int& value) { self->SetNumber(float(value)); return *self; }
ASVariant& AssignDouble(ASVariant* self, const double& value) { self->SetNumber(Narrow(value)); return *self; }
ASVariant& AssignString(ASVariant* self, const std::string& value) { self->SetString(value); return *self; }
ASVariant& AssignVector2(ASVariant* self, const Vector2& v) { self->SetVector(v.x, v.y, 0, 0); return *self; }
ASVariant& AssignVector3(ASVariant* self, const Vector3& v) { self->SetVector(v.x, v.y, v.z, 0); return *self; }
ASVariant& AssignVector4(ASVariant* self, const Vector4& v) { self->SetVector(v.x, v.y, v.z, v.w); return *self; }
ASVariant& AssignBool(ASVariant* self, const bool& value) { self->SetBool(value); return *self; }

bool EqualsVariant(const ASVariant* self, const ASVariant& other) { return self->Equals(other); }
bool EqualsFloat(const ASVariant* self, float value) { return self->EqualsFloat(value); }
bool EqualsInt(const ASVariant* self, int value) { return self->EqualsInt(value); }
bool EqualsDouble(const ASVariant* self, double value) { return self->EqualsDouble(value); }
bool EqualsString(const ASVariant* self, const std::string& value) { return self->EqualsString(value); }
bool EqualsBool(const ASVariant* self, bool value) { return self->EqualsBool(value); }
int CompareFloat(const ASVariant* self, float value) { return self->CompareFloat(value); }
int CompareInt(const ASVariant* self, int value) { return self->CompareInt(value); }
int CompareDouble(const ASVariant* self, double value) { return self->CompareDouble(value); }

// These wrappers return the new object as Variant@, handing its reference to the script without a
// further AddRef.
ASVariant* AddString(const ASVariant* self, const std::string& text) { return self->NewConcat(text); }
ASVariant* AddFloat(const ASVariant* self, float value) { return self->NewSumFloat(value); }
ASVariant* AddInt(const ASVariant* self, int value) { return self->NewSumInt(value); }
ASVariant* AddDouble(const ASVariant* self, double value) { return self->NewSumDouble(value); }
ASVariant* AddVector2(const ASVariant* self, const Vector2& v) { return self->NewSumVector(Widen(v), 2); }
ASVariant* AddVector3(const ASVariant* self, const Vector3& v) { return self->NewSumVector(Widen(v), 3); }
ASVariant* AddVector4(const ASVariant* self, const Vector4& v) { return self->NewSumVector(v, 4); }
ASVariant* SubFloat(const ASVariant* self, float value) { return self->NewDifferenceFloat(value); }
ASVariant* SubInt(const ASVariant* self, int value) { return self->NewDifferenceInt(value); }
ASVariant* SubDouble(const ASVariant* self, double value) { return self->NewDifferenceDouble(value); }
ASVariant* SubVector2(const ASVariant* self, const Vector2& v) { return self->NewDifferenceVector(Widen(v), 2); }
ASVariant* SubVector3(const ASVariant* self, const Vector3& v) { return self->NewDifferenceVector(Widen(v), 3); }
ASVariant* SubVector4(const ASVariant* self, const Vector4& v) { return self->NewDifferenceVector(v, 4); }

// The compound operators change the variant in place and return it, in contrast to the binary ones
// above, which create a new one.
ASVariant& AddAssignString(ASVariant* self, const std::string& text) { self->AppendText(text); return *self; }
ASVariant& AddAssignFloat(ASVariant* self, float value) { self->AddFloat(value); return *self; }
ASVariant& AddAssignInt(ASVariant* self, int value) { self->AddInt(value); return *self; }
ASVariant& AddAssignDouble(ASVariant* self, double value) { self->AddDouble(value); return *self; }
ASVariant& AddAssignVector2(ASVariant* self, const Vector2& v) { self->AddVector(Widen(v), 2); return *self; }
ASVariant& AddAssignVector3(ASVariant* self, const Vector3& v) { self->AddVector(Widen(v), 3); return *self; }
ASVariant& AddAssignVector4(ASVariant* self, const Vector4& v) { self->AddVector(v, 4); return *self; }
ASVariant& SubAssignFloat(ASVariant* self, float value) { self->SubtractFloat(value); return *self; }
ASVariant& SubAssignInt(ASVariant* self, int value) { self->SubtractInt(value); return *self; }
ASVariant& SubAssignDouble(ASVariant* self, double value) { self->SubtractDouble(value); return *self; }
ASVariant& SubAssignVector2(ASVariant* self, const Vector2& v) { self->SubtractVector(Widen(v), 2); return *self; }
ASVariant& SubAssignVector3(ASVariant* self, const Vector3& v) { self->SubtractVector(Widen(v), 3); return *self; }
ASVariant& SubAssignVector4(ASVariant* self, const Vector4& v) { self->SubtractVector(v, 4); return *self; }
ASVariant& MulAssignFloat(ASVariant* self, float value) { self->Multiply(value); return *self; }
ASVariant& MulAssignInt(ASVariant* self, int value) { self->Multiply(float(value)); return *self; }
ASVariant& MulAssignDouble(ASVariant* self, double value) { self->Multiply(value); return *self; }
// The three division wrappers end in Divide(double), so a zero divisor is reported there and
// leaves zeros.
ASVariant& DivAssignFloat(ASVariant* self, float value) { self->Divide(value); return *self; }
ASVariant& DivAssignInt(ASVariant* self, int value) { self->Divide(float(value)); return *self; }
ASVariant& DivAssignDouble(ASVariant* self, double value) { self->Divide(value); return *self; }

float AsFloat(const ASVariant* self) { return self->GetNumber(); }
int AsInt(const ASVariant* self) { return self->GetInt(); }
double AsDouble(const ASVariant* self) { return double(self->GetNumber()); }
// Texts are returned through the generic interface: the library copies them into its own stack slot, which
// native code returning a string by value cannot rely on (that slot is aligned to 4 bytes only).
void AsString(asIScriptGeneric* generic)
{
    // The local copy only has to live until SetReturnObject has made its own copy.
    std::string text = static_cast<const ASVariant*>(generic->GetObject())->GetText();
    generic->SetReturnObject(&text);
}
// Components the variant does not use are stored as 0, so any variant can be read as any vector
// type; reading a longer one as a shorter one drops the rest.
Vector2 AsVector2(const ASVariant* self) { return {self->GetNumber(), self->GetY()}; }
Vector3 AsVector3(const ASVariant* self) { return {self->GetNumber(), self->GetY(), self->GetZ()}; }
Vector4 AsVector4(const ASVariant* self) { return {self->GetNumber(), self->GetY(), self->GetZ(), self->GetW()}; }
bool AsBool(const ASVariant* self) { return self->ToBool(); }

// One row of the registration tables. The function has to match the declaration in its parameters
// and return type, because the function pointer macro does not compare them.
struct Binding
{
    const char* declaration;
    asSFuncPtr function;
    // Suits the wrappers that take the variant as first argument; AsString overrides it with the
    // generic convention. The factory loop does not read this field.
    asDWORD convention = asCALL_CDECL_OBJFIRST;
};

} // namespace

// The declarations name string, Vector2, Vector3 and Vector4, so those types must be registered
// with the engine before this runs. Variant itself is registered first, since the behaviours and
// methods refer to it.
void RegisterVariantType(asIScriptEngine* engine)
{
    if (engine == nullptr) return;
    // A reference type is created and counted by the application, hence the size 0 and the need
    // for factories, AddRef and Release below.
    int r = engine->RegisterObjectType("Variant", 0, asOBJ_REF);
    HC_SCRIPT_CHECK(r, "r>=0");

    const Binding factories[] = {
        {"Variant@ f()", asFUNCTION(Factory)},
        {"Variant@ f(const Variant& in)", asFUNCTION(FactoryCopy)},
        {"Variant@ f(int)", asFUNCTION(FactoryInt)},
        {"Variant@ f(float)", asFUNCTION(FactoryFloat)},
        {"Variant@ f(double)", asFUNCTION(FactoryDouble)},
        {"Variant@ f(bool)", asFUNCTION(FactoryBool)},
        {"Variant@ f(const string &in)", asFUNCTION(FactoryString)},
        {"Variant@ f(const Vector2 &in)", asFUNCTION(FactoryVector2)},
        {"Variant@ f(const Vector3 &in)", asFUNCTION(FactoryVector3)},
        {"Variant@ f(const Vector4 &in)", asFUNCTION(FactoryVector4)},
    };
    for (const Binding& b : factories) {
        // Factories have no object to receive yet, so they use the plain cdecl convention instead
        // of the one in the row.
        r = engine->RegisterObjectBehaviour("Variant", asBEHAVE_FACTORY, b.declaration, b.function, asCALL_CDECL);
        HC_SCRIPT_ASSERT(r);
    }

    // These two are real member functions and are therefore called with thiscall, unlike the
    // wrappers.
    r = engine->RegisterObjectBehaviour("Variant", asBEHAVE_ADDREF, "void f()", asMETHOD(ASVariant, AddRef), asCALL_THISCALL);
    HC_SCRIPT_ASSERT(r);
    r = engine->RegisterObjectBehaviour("Variant", asBEHAVE_RELEASE, "void f()", asMETHOD(ASVariant, Release), asCALL_THISCALL);
    HC_SCRIPT_ASSERT(r);

    // Each operand type has its own overload, so the script picks the matching wrapper and, for
    // example, an int sum is computed in whole numbers.
    const Binding methods[] = {
        {"Variant& opAssign(const Variant& in)", asFUNCTION(AssignVariant)},
        {"Variant& opAssign(const float& in)", asFUNCTION(AssignFloat)},
        {"Variant& opAssign(const int& in)", asFUNCTION(AssignInt)},
        {"Variant& opAssign(const double& in)", asFUNCTION(AssignDouble)},
        {"Variant& opAssign(const string& in)", asFUNCTION(AssignString)},
        {"Variant& opAssign(const Vector2& in)", asFUNCTION(AssignVector2)},
        {"Variant& opAssign(const Vector3& in)", asFUNCTION(AssignVector3)},
        {"Variant& opAssign(const Vector4& in)", asFUNCTION(AssignVector4)},
        {"Variant& opAssign(const bool& in)", asFUNCTION(AssignBool)},
        {"bool opEquals(const Variant&) const", asFUNCTION(EqualsVariant)},
        {"bool opEquals(const float) const", asFUNCTION(EqualsFloat)},
        {"bool opEquals(const int) const", asFUNCTION(EqualsInt)},
        {"bool opEquals(const double) const", asFUNCTION(EqualsDouble)},
        {"bool opEquals(const string& in) const", asFUNCTION(EqualsString)},
        {"bool opEquals(const bool) const", asFUNCTION(EqualsBool)},
        {"int opCmp(const float)", asFUNCTION(CompareFloat)},
        {"int opCmp(const int)", asFUNCTION(CompareInt)},
        {"int opCmp(const double)", asFUNCTION(CompareDouble)},
        {"Variant@ opAdd(const string& in)", asFUNCTION(AddString)},
        {"Variant@ opAdd(const float)", asFUNCTION(AddFloat)},
        {"Variant@ opAdd(const int)", asFUNCTION(AddInt)},
        {"Variant@ opAdd(const double)", asFUNCTION(AddDouble)},
        {"Variant@ opAdd(const Vector2& in)", asFUNCTION(AddVector2)},
        {"Variant@ opAdd(const Vector3& in)", asFUNCTION(AddVector3)},
        {"Variant@ opAdd(const Vector4& in)", asFUNCTION(AddVector4)},
        {"Variant@ opSub(const float)", asFUNCTION(SubFloat)},
        {"Variant@ opSub(const int)", asFUNCTION(SubInt)},
        {"Variant@ opSub(const double)", asFUNCTION(SubDouble)},
        {"Variant@ opSub(const Vector2& in)", asFUNCTION(SubVector2)},
        {"Variant@ opSub(const Vector3& in)", asFUNCTION(SubVector3)},
        {"Variant@ opSub(const Vector4& in)", asFUNCTION(SubVector4)},
        {"Variant& opAddAssign(const string& in)", asFUNCTION(AddAssignString)},
        {"Variant& opAddAssign(const float)", asFUNCTION(AddAssignFloat)},
        {"Variant& opAddAssign(const int)", asFUNCTION(AddAssignInt)},
        {"Variant& opAddAssign(const double)", asFUNCTION(AddAssignDouble)},
        {"Variant& opAddAssign(const Vector2& in)", asFUNCTION(AddAssignVector2)},
        {"Variant& opAddAssign(const Vector3& in)", asFUNCTION(AddAssignVector3)},
        {"Variant& opAddAssign(const Vector4& in)", asFUNCTION(AddAssignVector4)},
        {"Variant& opSubAssign(const float)", asFUNCTION(SubAssignFloat)},
        {"Variant& opSubAssign(const int)", asFUNCTION(SubAssignInt)},
        {"Variant& opSubAssign(const double)", asFUNCTION(SubAssignDouble)},
        {"Variant& opSubAssign(const Vector2& in)", asFUNCTION(SubAssignVector2)},
        {"Variant& opSubAssign(const Vector3& in)", asFUNCTION(SubAssignVector3)},
        {"Variant& opSubAssign(const Vector4& in)", asFUNCTION(SubAssignVector4)},
        {"Variant& opMulAssign(const float)", asFUNCTION(MulAssignFloat)},
        {"Variant& opMulAssign(const int)", asFUNCTION(MulAssignInt)},
        {"Variant& opMulAssign(const double)", asFUNCTION(MulAssignDouble)},
        {"Variant& opDivAssign(const float)", asFUNCTION(DivAssignFloat)},
        {"Variant& opDivAssign(const int)", asFUNCTION(DivAssignInt)},
        {"Variant& opDivAssign(const double)", asFUNCTION(DivAssignDouble)},
        {"float AsFloat()", asFUNCTION(AsFloat)},
        {"int AsInt()", asFUNCTION(AsInt)},
        {"double AsDouble()", asFUNCTION(AsDouble)},
        {"string AsString()", asFUNCTION(AsString), asCALL_GENERIC},
        {"Vector2 AsVector2()", asFUNCTION(AsVector2)},
        {"Vector3 AsVector3()", asFUNCTION(AsVector3)},
        {"Vector4 AsVector4()", asFUNCTION(AsVector4)},
        {"bool AsBool()", asFUNCTION(AsBool)},
        // Implicit value conversions (the current form of the implicit value-cast behaviour).
        {"int opImplConv() const", asFUNCTION(AsInt)},
        {"float opImplConv() const", asFUNCTION(AsFloat)},
        {"double opImplConv() const", asFUNCTION(AsDouble)},
    };
    for (const Binding& b : methods) {
        // Passes the row's own convention, which AsString needs in order to be called through the
        // generic interface.
        r = engine->RegisterObjectMethod("Variant", b.declaration, b.function, b.convention);
        HC_SCRIPT_ASSERT(r);
    }
}
