#pragma once
// Four floats, each absolute or a fraction of a reference (written with "%"), for positions and sizes
// relative to a parent and pivots relative to an object's own size.
#include "engine/core/Conversions.h"
#include "engine/core/hcObservable.h"

#include <string>
#include <vector>

// Which components were written with "%". Indices beyond the end read as false.
class hcPercentFlags
{
public:
    hcPercentFlags() = default;
    explicit hcPercentFlags(size_t count) : m_flags(count) {}

    bool IsPercent(size_t index) const { return index < m_flags.size() && m_flags[index].Get(); }
    void SetPercent(size_t index, bool value)
    {
        if (index >= m_flags.size()) m_flags.resize(index + 1);
        m_flags[index].Set(value ? 1 : 0);
    }
    void Clear() { m_flags.clear(); }
    size_t Size() const { return m_flags.size(); }

private:
    std::vector<hcFlag> m_flags;
};

class hcRelativeVec4
{
public:
    float x = 0, y = 0, z = 0, w = 0;
    hcPercentFlags flags;

    hcRelativeVec4() = default;
    hcRelativeVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // All four components absolute.
    explicit hcRelativeVec4(const Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    explicit hcRelativeVec4(const std::string& text) { Parse(text); }

    // "100%": every component the whole of its reference. Parts that always fill their parent take it as
    // their relative size.
    static const hcRelativeVec4& FullSize();

    void Parse(const std::string& text);
    std::string FormatComponent(int index) const;
    // Per component: the fraction times the reference's component when it is a percent one, else the value.
    Vector4 Resolve(const Vector4& reference) const;
    Vector3 ResolveXYZ(const Vector3& reference) const;
    Vector2 ResolveXY(const Vector2& reference) const;
    float ResolveX(float reference) const;
    bool SetAbsoluteComponents(float x_, float y_, float z_, float w_);
    void ClearPercentFlags() { flags.Clear(); }
    bool IsPercent(int index) const { return index >= 0 && flags.IsPercent(static_cast<size_t>(index)); }
    void SetPercent(int index, bool value) { flags.SetPercent(static_cast<size_t>(index), value); }
    float Get(int index) const;
    void Set(int index, float value);
};
