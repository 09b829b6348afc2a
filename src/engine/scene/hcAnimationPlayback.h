#pragma once
// The playing state of one sequence of an animation resource inside an image: the selected sequence, the
// current frame, the time spent in it, the direction (sequences that loop in reverse come back), and the
// playing and at-end flags. Saved and restored with a saved game.
#include "engine/core/Conversions.h"

#include <string>

class hcAnimation;
class hcAnimationSequence;
class hcTexture;
class hcXML;

class hcAnimationPlayback
{
public:
    hcAnimationPlayback() = default;
    hcAnimationPlayback(const hcAnimationPlayback&) = delete;
    hcAnimationPlayback& operator=(const hcAnimationPlayback&) = delete;
    // The image that owns the playback disposes of the animation.
    ~hcAnimationPlayback() = default;

    // Back to nothing: no animation (its use is given back), no sequence, frame 0, every flag off.
    void Reset();
    // Takes the animation (counting a use of it in the asset manager) and selects its default sequence.
    void SetAnimation(hcAnimation* animation);
    // The sequence of that name, else the default one; never starts playing.
    void SelectSequenceByName(const std::string& name);
    // Rewinds to frame 0 of the sequence, forward, and plays when asked.
    void SelectSequence(hcAnimationSequence* sequence, bool play);
    // Plays on from where it is; never rewinds.
    void Play();
    void Stop();
    void StopAndRewind();
    void Advance(float seconds);
    bool TakeFrameChanged();
    bool GetFrameRect(hcRect& rect) const;
    // Only the attributes present are taken: "reverse", "counter", "frame", "animating", "at-end".
    void LoadState(hcXML* xml);
    void SaveState(hcXML* xml) const;

    hcAnimation* GetAnimation() const { return m_animation; }
    hcAnimationSequence* GetSequence() const { return m_sequence; }
    hcTexture* GetSequenceTexture() const;
    int GetFrame() const { return m_frame; }
    int GetFrameCount() const { return m_frameCount; }
    float GetCounter() const { return m_counter; }
    bool IsAnimating() const { return m_animating; }
    bool IsAtEnd() const { return m_atEnd; }
    bool IsReversed() const { return m_direction == Backward; }

private:
    enum Direction { Forward = 0, Backward = 1 };

    hcAnimation* m_animation = nullptr;
    hcAnimationSequence* m_sequence = nullptr;
    int m_direction = Forward;
    float m_counter = 0;
    int m_frame = 0;
    bool m_frameChanged = false;
    int m_frameCount = 0;
    bool m_animating = false;
    bool m_atEnd = false;
};
