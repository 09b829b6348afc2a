#pragma once
// Steps through the frames of one sequence of an animation resource: forward, backward for sequences that
// loop in reverse, stopping at the end of sequences that do not loop.
#include "engine/core/Conversions.h"

#include <string>

class hcAnimation;
class hcAnimationSequence;
class hcTexture;
class hcXML;

class hcAnimationPlayer
{
public:
    hcAnimationPlayer() = default;
    hcAnimationPlayer(const hcAnimationPlayer&) = delete;
    hcAnimationPlayer& operator=(const hcAnimationPlayer&) = delete;
    ~hcAnimationPlayer() {}

    // Takes the animation (counting a use of it in the asset manager) and selects its default sequence.
    void SetAnimation(hcAnimation* animation);
    // The sequence of that name, else the default one; never starts playing.
    void SetSequence(const std::string& name, bool restart);
    void Select(hcAnimationSequence* sequence, bool start);
    void Play();
    void Advance(float seconds);
    bool TakeFrameChanged();
    bool GetFrameRect(hcRect& rect) const;
    void LoadState(hcXML* xml);
    void SaveState(hcXML* xml) const;

    hcAnimation* GetAnimation() const { return m_animation; }
    hcAnimationSequence* GetSequence() const { return m_sequence; }
    hcTexture* GetSequenceTexture() const { return m_texture; }
    int GetFrameIndex() const { return m_frame; }
    bool IsPlaying() const { return m_playing; }
    bool IsFinished() const { return m_finished; }
    bool IsReversed() const { return m_direction == 1; }

private:
    hcAnimation* m_animation = nullptr;
    hcAnimationSequence* m_sequence = nullptr;
    hcTexture* m_texture = nullptr;
    int m_direction = 0;
    float m_counter = 0;
    int m_frame = 0;
    bool m_frameChanged = false;
    int m_frameCount = 0;
    bool m_playing = false;
    bool m_finished = false;
};
