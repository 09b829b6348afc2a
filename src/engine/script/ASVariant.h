#pragma once
// The dynamic value of game variables and scripts: a text together with four numbers, with no type tag.
// Every setter writes both, so a variant set from a number also carries its text and one set from a text
// carries the numbers read out of it. Scripts hold handles to it (reference-counted) and objects bound to
// a game variable follow it as observers.
#include "engine/core/Conversions.h"
#include "engine/core/hcObservable.h"

#include <cstdint>
#include <string>

namespace AngelScript {
class asIScriptEngine;
}

class ASVariant;

template <>
class hcObserver<ASVariant> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnVariantChanged(ASVariant* variant) { (void)variant; }
    // The variant is being deleted: the observer must drop its pointer.
    virtual void OnVariantDestroyed(ASVariant* variant) { (void)variant; }
};

class ASVariant : public hcObservable<ASVariant>
{
public:
    ASVariant() = default;
    // Copies the value; the copy starts with its own reference count and no observers.
    ASVariant(const ASVariant& other);
    explicit ASVariant(float number);
    explicit ASVariant(const std::string& text);
    explicit ASVariant(const Vector2& v);
    explicit ASVariant(const Vector3& v);
    explicit ASVariant(const Vector4& v);
    virtual ~ASVariant();

    // Copies the value and tells no observer.
    ASVariant& operator=(const ASVariant& other);

    void AddRef() { ++m_refCount; }
    // Deletes the variant when the last reference goes.
    void Release();
    int32_t GetRefCount() const { return m_refCount; }

    void SetNumber(float number);
    void SetBool(bool value);
    void SetVector(float a, float b, float c, float d);
    void SetString(const std::string& text);

    float GetNumber() const { return m_x; }
    float GetY() const { return m_y; }
    float GetZ() const { return m_z; }
    float GetW() const { return m_w; }
    // The number truncated toward zero, saturated at the 32-bit limits (0 for NaN).
    int32_t GetInt() const;
    std::string GetText() const { return m_text; }
    const std::string& GetTextRef() const { return m_text; }

    // True when the number is not 0, or the text is neither empty nor "false" in any mix of case.
    bool ToBool() const;
    bool Equals(const ASVariant& other) const;

    // Comparisons as scripts see them: the number, the int value or the number widened to double.
    bool EqualsFloat(float value) const { return m_x == value; }
    bool EqualsInt(int32_t value) const { return GetInt() == value; }
    bool EqualsDouble(double value) const { return double(m_x) == value; }
    bool EqualsString(const std::string& value) const { return m_text == value; }
    bool EqualsBool(bool value) const { return ToBool() == value; }
    int32_t CompareFloat(float value) const;
    int32_t CompareInt(int32_t value) const;
    int32_t CompareDouble(double value) const;

    // New variants (reference count 1, owned by the caller) holding a sum or a difference.
    ASVariant* NewConcat(const std::string& text) const;
    ASVariant* NewSumFloat(float value) const;
    ASVariant* NewSumInt(int32_t value) const;
    ASVariant* NewSumDouble(double value) const;
    // Adds the vector's first `components` components (2 to 4); the rest of the result is 0.
    ASVariant* NewSumVector(const Vector4& v, int components) const;
    ASVariant* NewDifferenceFloat(float value) const;
    ASVariant* NewDifferenceInt(int32_t value) const;
    ASVariant* NewDifferenceDouble(double value) const;
    ASVariant* NewDifferenceVector(const Vector4& v, int components) const;

    // In-place arithmetic; each tells the observers through the setter it ends with.
    void AppendText(const std::string& text);
    void AddFloat(float value);
    void AddInt(int32_t value);
    void AddDouble(double value);
    void AddVector(const Vector4& v, int components);
    void SubtractFloat(float value);
    void SubtractInt(int32_t value);
    void SubtractDouble(double value);
    void SubtractVector(const Vector4& v, int components);
    void Multiply(double factor);
    // Division by 0 reports "Division by Zero" to the current script engine and sets the vector 0.
    void Divide(double divisor);

    // Arithmetic with another variant, component by component, in single precision. Add and Subtract
    // use all four numbers. Multiply and Divide follow the other's dimension (its last non-zero number):
    // a single number scales all four; otherwise each component pairs with the other's and those beyond
    // the dimension become 0. A zero divisor gives 0 for that component, silently. The result is stored
    // through SetVector, so the text becomes the number form.
    void Add(const ASVariant& other);
    void Subtract(const ASVariant& other);
    void Multiply(const ASVariant& other);
    void Divide(const ASVariant& other);

    // Reads up to four numbers out of a text (separators "," and "x"; only the first 255 bytes count).
    static void ParseNumbers(const std::string& text, float numbers[4]);

private:
    void NotifyChanged();

    std::string m_text;
    float m_x = 0;
    float m_y = 0;
    float m_z = 0;
    float m_w = 0;
    int32_t m_refCount = 1;
};

// Registers the script type "Variant" with its factories, reference behaviours, methods and implicit
// conversions. The vector types must be registered first. Does nothing without an engine.
void RegisterVariantType(AngelScript::asIScriptEngine* engine);
