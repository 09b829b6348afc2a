/*
 * Each Update adds the frame's seconds to the counter, turns the share of the time into a value
 * between start and end and gives it to the subclass's Apply. Overloads of Interpolate, Read and
 * Write let one template serve all three value types. The option bits a subclass passes in decide
 * whether easing is loaded and saved and what a zero time does.
 */
#include "engine/scene/hcObjectModTween.h"

#include "engine/core/hcXML.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;

float Interpolate(float start, float end, float t) { return start + (end - start) * t; }

Vector2 Interpolate(const Vector2& start, const Vector2& end, float t)
{
    return {Interpolate(start.x, end.x, t), Interpolate(start.y, end.y, t)};
}

hcColor Interpolate(const hcColor& start, const hcColor& end, float t) { return hcColor::Lerp(start, end, t); }

// What an absent attribute reads as: zero, and transparent black for colours.
template <class Value>
Value MarkupDefault()
{
    return Value{};
}

template <>
hcColor MarkupDefault<hcColor>()
{
    return hcColor(0, 0, 0, 0);
}

} // namespace

template <class Value>
bool hcObjectModTween<Value>::Update(float seconds, hcObject* target)
{
    if (target == nullptr) return true;
    // Without this option a zero time goes on to the next test and applies the end value in a
    // single update.
    if ((m_options & kZeroTimeUnchanged) != 0 && m_time <= 0) return true;
    m_counter += seconds;
    // Tested before the division, so a long frame lands on the end value instead of overshooting
    // it.
    if (m_time <= m_counter) {
        Apply(*target, m_end);
        return true;
    }
    float t = m_counter / m_time;
    // A quarter of the time gives about 0.146, half gives 0.5 and three quarters about 0.854.
    if (m_sine) t = 0.5f - 0.5f * std::cos(kPi * t);
    Apply(*target, Interpolate(m_start, m_end, t));
    return false;
}

namespace {

void Write(hcXML* xml, const char* name, float value) { xml->SetFloat(name, value); }
void Write(hcXML* xml, const char* name, const Vector2& value) { xml->SetVector2(name, value); }
void Write(hcXML* xml, const char* name, const hcColor& value) { xml->SetColor(name, value); }

} // namespace

template <class Value>
void hcObjectModTween<Value>::Load(hcXML* xml)
{
    m_start = Read(xml, "start", MarkupDefault<Value>());
    m_end = Read(xml, "end", MarkupDefault<Value>());
    LoadTiming(xml);
    if ((m_options & kSine) != 0) m_sine = xml->GetBool("sine", false);
}

template <class Value>
void hcObjectModTween<Value>::Save(hcXML* xml, int flag)
{
    Write(xml, "start", m_start);
    Write(xml, "end", m_end);
    SaveTime(xml);
    if ((m_options & kSine) != 0) xml->SetBool("sine", m_sine);
    SaveCounter(xml, flag);
}

// The member definitions are in this file, so a further value type needs an instantiation here and
// its extern declaration in the header.
template class hcObjectModTween<float>;
template class hcObjectModTween<Vector2>;
template class hcObjectModTween<hcColor>;
