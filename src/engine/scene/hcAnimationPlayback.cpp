#include "engine/scene/hcAnimationPlayer.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"

#include <algorithm>
#include <cmath>

void hcAnimationPlayer::SetAnimation(hcAnimation* animation)
{
    m_frameChanged = true;
    m_finished = false;
    m_frame = 0;
    m_counter = 0;
    m_frameCount = 0;
    if (m_animation != animation) {
        hcAssetManager* manager = hcAssetManager::Get();
        manager->Release(m_animation);
        manager->AddRef(animation);
    }
    m_animation = animation;
    m_sequence = nullptr;
    m_texture = nullptr;
    if (animation != nullptr && animation->GetDefaultSequence() != nullptr)
        Select(animation->GetDefaultSequence(), false);
}

void hcAnimationPlayer::SetSequence(const std::string& name, bool restart)
{
    (void)restart;
    if (m_animation == nullptr) return;
    hcAnimationSequence* sequence = m_animation->FindSequence(name);
    if (sequence == nullptr) sequence = m_animation->GetDefaultSequence();
    if (sequence != nullptr) Select(sequence, false);
}

void hcAnimationPlayer::Select(hcAnimationSequence* sequence, bool start)
{
    m_direction = 0;
    m_sequence = sequence;
    m_texture = sequence != nullptr ? sequence->GetTexture() : nullptr;
    m_frame = 0;
    m_counter = 0;
    m_frameChanged = true;
    m_finished = false;
    m_frameCount = sequence != nullptr ? static_cast<int>(sequence->GetFrames().size()) : 0;
    if (start) Play();
}

void hcAnimationPlayer::Play()
{
    m_direction = 0;
    if (!m_playing && m_sequence != nullptr) m_playing = true;
}

void hcAnimationPlayer::Advance(float seconds)
{
    if (m_animation == nullptr || m_sequence == nullptr || !m_playing) return;
    // A frame index restored from markup may be anything: out of range starts the sequence again.
    if (m_frame < 0 || m_frame >= m_frameCount) {
        m_frame = 0;
        return;
    }
    m_counter += seconds;
    const float duration = m_sequence->GetFrames()[static_cast<size_t>(m_frame)].time;
    if (m_frameCount < 2 || duration == 0) {
        m_playing = false;
        m_frame = 0;
        return;
    }
    if (m_counter < duration) return;
    m_frameChanged = true;
    // Bounded: an absurd or negative frame time must not overflow the step count.
    const double steps = std::clamp(std::trunc(static_cast<double>(m_counter) / duration), 0.0, 1e6);
    m_counter = 0;
    const bool loops = m_sequence->IsLooping();
    if (m_direction == 0) {
        m_frame += static_cast<int>(steps);
        if (m_frame >= m_frameCount) {
            if (!loops) {
                m_finished = true;
                m_playing = false;
                m_frame = m_frameCount - 1;
            } else if (m_sequence->IsReverse()) {
                m_direction = 1;
                m_frame -= 1;
            } else {
                m_frame %= m_frameCount;
            }
        }
    } else {
        m_frame -= static_cast<int>(steps);
        if (m_frame <= 0) {
            if (!loops) m_finished = true;
            m_direction = 0;
            m_frame = 1;
        }
    }
    m_frame = std::clamp(m_frame, 0, m_frameCount - 1);
}

bool hcAnimationPlayer::TakeFrameChanged()
{
    const bool changed = m_frameChanged;
    m_frameChanged = false;
    return changed;
}

bool hcAnimationPlayer::GetFrameRect(hcRect& rect) const
{
    if (m_sequence == nullptr || m_frame >= m_frameCount || m_frame < 0) return false;
    rect = m_sequence->GetFrames()[static_cast<size_t>(m_frame)].rect;
    return true;
}

void hcAnimationPlayer::LoadState(hcXML* xml)
{
    if (xml == nullptr) return;
    if (xml->HasAttribute("reverse")) m_direction = xml->GetBool("reverse") ? 1 : 0;
    if (xml->HasAttribute("counter")) m_counter = xml->GetFloat("counter");
    if (xml->HasAttribute("frame")) m_frame = xml->GetInt("frame");
    if (xml->HasAttribute("animating")) m_playing = xml->GetBool("animating");
    if (xml->HasAttribute("at-end")) m_finished = xml->GetBool("at-end");
    m_frameChanged = true;
}

void hcAnimationPlayer::SaveState(hcXML* xml) const
{
    if (xml == nullptr) return;
    xml->SetBool("animating", m_playing);
    xml->SetFloat("counter", m_counter);
    xml->SetInt("frame", m_frame);
    xml->SetBool("reverse", m_direction == 1);
    xml->SetBool("at-end", m_finished);
}
