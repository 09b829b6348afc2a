/*
 * Runs the clock of a transition and holds the two page pictures it draws from. A caller hands
 * over the pictures, calls Restart and then Update with each time step; Update advances the
 * elapsed time and from it sets the phase and the finished flag, while GetProgress turns the same
 * time into a fraction for drawing. SetSource and SetTarget remember the render target and pass it
 * through a virtual call, so a derived class can take the picture in its own way. The texture
 * wrappers belong to this object, the surfaces do not.
 */
#include "story/transitions/tesPageTransition.h"

#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/tesRenderTarget.h"

#include <algorithm>
#include <cmath>

namespace {

// A new texture showing the surface; deleting it leaves the surface with its owner.
hcTexture* WrapSurface(tesRenderTarget* target)
{
    hcDXRenderSurface* surface = target != nullptr ? target->GetSurface() : nullptr;
    if (surface == nullptr) return nullptr;
    auto* texture = new hcTexture();
    texture->SetHardwareTexture(surface, false);
    return texture;
}

// Colour components are packed as bytes later: keep them where packing is defined.
float ClampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

} // namespace

tesPageTransition::tesPageTransition(int32_t flags)
    : m_flags(flags), m_device(hcDirectXDevice::Get()->GetD3DDevice())
{
}

tesPageTransition::~tesPageTransition()
{
    DropSourceTexture();
    DropTargetTexture();
}

float tesPageTransition::EffectiveDuration() const
{
    // An infinite duration would never be reached, so it becomes 0 just like a negative one or
    // NaN.
    return (m_duration > 0.0f && std::isfinite(m_duration)) ? m_duration : 0.0f;
}

float tesPageTransition::GetProgress() const
{
    const float duration = EffectiveDuration();
    // Returning here also keeps 0 / 0 out of the division below.
    if (duration <= 0.0f) return 1.0f;
    const float p = m_elapsed / duration;
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
}

bool tesPageTransition::IsFirstHalf() const
{
    const float duration = EffectiveDuration();
    // The exact middle belongs to the second half, matching the >= in Update: with a duration of
    // 2, an elapsed time of 1 gives false.
    return duration > 0.0f && m_elapsed < duration * 0.5f;
}

void tesPageTransition::Update(float seconds)
{
    // A NaN added once would stay in m_elapsed, fail every comparison below and keep the
    // transition from finishing.
    if (!std::isnan(seconds)) m_elapsed += seconds;
    const float duration = EffectiveDuration();
    // The else-if makes phase 1 last until the following Update, however large the step, so the
    // midpoint can be seen. With a duration of 1 and steps of 0.6, the first call gives phase 1
    // and the second gives phase 2 and finishes.
    if (SwitchesAtMidpoint()) {
        if (m_phase == 0 && m_elapsed >= duration * 0.5f)
            m_phase = 1;
        else if (m_phase == 1)
            m_phase = 2;
    }
    if (m_elapsed >= duration) {
        m_elapsed = duration;
        m_finished = true;
    }
}

void tesPageTransition::Restart()
{
    m_elapsed = 0.0f;
    m_finished = false;
    m_phase = 0;
    // Comes last because an OnStart may build its first mesh from GetProgress, which must already
    // see the time at zero.
    OnStart();
}

void tesPageTransition::SetColor(float red, float green, float blue, float alpha)
{
    m_color = hcColor(ClampUnit(red), ClampUnit(green), ClampUnit(blue), ClampUnit(alpha));
}

void tesPageTransition::SetTarget(tesRenderTarget* target)
{
    m_target = target;
    SetTargetImage(target);
}

void tesPageTransition::SetSource(tesRenderTarget* target)
{
    m_source = target;
    SetSourceImage(target);
}

void tesPageTransition::UnbindMaskStage()
{
    if (gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice()) device->SetTexture(1, nullptr);
}

bool tesPageTransition::TakeDeviceChange()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == m_device) return false;
    // Remembering the new device makes the next call return false, so a caller must act on the
    // true it gets.
    m_device = device;
    return true;
}

void tesPageTransition::DropSourceTexture()
{
    delete m_sourceTexture;
    // Cleared so that a later drop, or the destructor's, deletes null instead of the same texture
    // twice.
    m_sourceTexture = nullptr;
}

void tesPageTransition::DropTargetTexture()
{
    delete m_targetTexture;
    m_targetTexture = nullptr;
}

void tesPageTransition::SetSourceImage(tesRenderTarget* target)
{
    // A second hand-over replaces the first wrapper rather than leaking it.
    DropSourceTexture();
    m_sourceTexture = WrapSurface(target);
}

void tesPageTransition::SetTargetImage(tesRenderTarget* target)
{
    DropTargetTexture();
    m_targetTexture = WrapSurface(target);
}
