/*
 * Displaces the target's pivot around a resting place with a fresh random offset on each update,
 * within a reach that shrinks as the counter nears the time. Offsets are added to the recorded
 * resting pivot, not to the current one, so they don't build up from frame to frame.
 */
#include "engine/scene/hcObjectModShake.h"

#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDrawRange = 32767.0f;

// One draw from the C library's generator in 0..32767, whatever range the library itself has.
float Draw() { return static_cast<float>(std::rand() & 0x7FFF); }

} // namespace

// Records whatever pivot the target has now, so a displaced pivot has to be put back with
// RestoreRestingPivot before attaching.
void hcObjectModShake::OnAttach(hcObject* target, bool loaded)
{
    (void)loaded;
    if (target != nullptr) m_restingPivot = target->GetPivot();
    m_counter = 0;
}

bool hcObjectModShake::Update(float seconds, hcObject* target)
{
    if (target == nullptr || m_time <= 0) return true;
    m_counter += seconds;
    if (m_time <= m_counter) {
        target->SetPivot(m_restingPivot);
        return true;
    }
    // Magnitude 64 and time 1 give a reach of 48 at counter 0.25.
    const float amplitude = m_counter > 0 ? m_magnitude * (1.0f - m_counter / m_time) : m_magnitude;
    const float angle = Draw() / kDrawRange * 2.0f * kPi;
    const float radius = Draw() / kDrawRange * amplitude;
    // Truncation keeps the offsets whole: -3.7 becomes -3.
    const float dx = m_horizontal ? std::trunc(std::cos(angle) * radius) : 0.0f;
    const float dy = m_vertical ? std::trunc(-std::sin(angle) * radius) : 0.0f;
    target->SetPivot({m_restingPivot.x + dx, m_restingPivot.y + dy});
    return false;
}

void hcObjectModShake::Load(hcXML* xml)
{
    m_magnitude = Read(xml, "magnitude", 0.0f);
    LoadTiming(xml);
    m_horizontal = xml->GetBool("horizontal", true);
    m_vertical = xml->GetBool("vertical", true);
    m_restingPivot = Read(xml, "origpos", Vector2{});
}

void hcObjectModShake::Save(hcXML* xml, int flag)
{
    xml->SetFloat("magnitude", m_magnitude);
    SaveTime(xml);
    xml->SetBoolIfFalse("horizontal", m_horizontal);
    xml->SetBoolIfFalse("vertical", m_vertical);
    // With flag 0 no "origpos" is written, and RestoreRestingPivot then returns false for the
    // element.
    if (flag == 0) return;
    SaveCounter(xml, flag);
    xml->SetVector2("origpos", m_restingPivot);
}

bool hcObjectModShake::RestoreRestingPivot(hcObject& object, hcXML* xml)
{
    if (xml == nullptr || !xml->HasAttribute("origpos")) return false;
    object.SetPivot(Read(xml, "origpos", object.GetPivot()));
    return true;
}
