#include "engine/audio/hcAudioStreamBase.h"

#include <cmath>

namespace {

// A fade that ends below this level on its way down ends the sound instead of leaving it inaudible.
constexpr float kSilentLevel = 0.1f;

} // namespace

hcAudioStreamBase::~hcAudioStreamBase() = default;

void hcAudioStreamBase::SetVolume(float volume)
{
    ApplyVolume(volume);
    m_volume = volume;
}

void hcAudioStreamBase::FadeTo(float target, float seconds)
{
    if (!(seconds > 0.0f)) {
        if (target == 0.0f)
            Stop();
        return;
    }
    m_fadeStart = m_volume;
    m_fadeTarget = target;
    m_fading = true;
    m_fadeProgress = 0.0f;
    m_fadeSpeed = 1.0f / seconds;
}

void hcAudioStreamBase::Update(float elapsed)
{
    if (!m_fading)
        return;
    m_fadeProgress += elapsed * m_fadeSpeed;
    if (m_fadeProgress >= 1.0f || std::isnan(m_fadeProgress)) {
        SetVolume(m_fadeTarget);
        m_fading = false;
        // Only a fade downwards stops: a fade-in to a quiet level (a music cross-fade at a low volume) must
        // keep playing.
        if (m_fadeTarget < kSilentLevel && m_fadeTarget < m_fadeStart)
            Stop();
        return;
    }
    SetVolume(m_fadeStart + (m_fadeTarget - m_fadeStart) * m_fadeProgress);
}
