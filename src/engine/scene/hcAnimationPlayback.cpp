/*
 * Steps through the frames of one sequence by elapsed time. Choosing an animation or a sequence
 * rewinds to frame 0 and reads the frame count; Advance then adds time, moves the frame and raises
 * the changed flag, which TakeFrameChanged hands over once. The asset manager's use count follows
 * the animation pointer through SwapReference. LoadState has to come after the sequence is chosen,
 * because choosing one resets the frame, counter and direction.
 */
#include "engine/scene/hcAnimationPlayback.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"

#include <algorithm>
#include <cmath>

namespace {

// Setting the same animation again returns early, so its use is not given back before being taken
// anew. Without an asset manager nothing is counted.
void SwapReference(hcAnimation* previous, hcAnimation* next)
{
    if (previous == next || !hcAssetManager::Exists()) return;
    hcAssetManager* manager = hcAssetManager::Get();
    manager->Release(previous);
    manager->AddRef(next);
}

} // namespace

// Ends with the changed flag down and playing off, whereas SetAnimation(nullptr) raises the flag
// and leaves playing as it was.
void hcAnimationPlayback::Reset()
{
    SwapReference(m_animation, nullptr);
    m_animation = nullptr;
    m_sequence = nullptr;
    m_direction = Forward;
    m_counter = 0;
    m_frame = 0;
    m_frameChanged = false;
    m_frameCount = 0;
    m_animating = false;
    m_atEnd = false;
}

void hcAnimationPlayback::SetAnimation(hcAnimation* animation)
{
    m_frameChanged = true;
    m_atEnd = false;
    m_frame = 0;
    m_counter = 0;
    m_frameCount = 0;
    SwapReference(m_animation, animation);
    m_animation = animation;
    SelectSequence(animation != nullptr ? animation->GetDefaultSequence() : nullptr, false);
}

void hcAnimationPlayback::SelectSequenceByName(const std::string& name)
{
    if (m_animation == nullptr) return;
    hcAnimationSequence* sequence = m_animation->FindSequence(name);
    SelectSequence(sequence != nullptr ? sequence : m_animation->GetDefaultSequence(), false);
}

// With play false the playing flag is left alone, so a sequence chosen during playback runs on
// from its first frame.
void hcAnimationPlayback::SelectSequence(hcAnimationSequence* sequence, bool play)
{
    m_direction = Forward;
    m_sequence = sequence;
    m_frame = 0;
    m_counter = 0;
    m_frameChanged = true;
    m_atEnd = false;
    m_frameCount = sequence != nullptr ? static_cast<int>(sequence->GetFrames().size()) : 0;
    if (sequence != nullptr && play) Play();
}

hcTexture* hcAnimationPlayback::GetSequenceTexture() const
{
    return m_sequence != nullptr ? m_sequence->GetTexture() : nullptr;
}

// The frame, counter and at-end flag stay as they are; without a sequence only the direction
// changes.
void hcAnimationPlayback::Play()
{
    m_direction = Forward;
    if (!m_animating && m_sequence != nullptr) m_animating = true;
}

void hcAnimationPlayback::Stop()
{
    if (m_animating && m_sequence != nullptr) m_animating = false;
}

// Does nothing when already stopped, so the frame then stays where it is.
void hcAnimationPlayback::StopAndRewind()
{
    if (!m_animating || m_sequence == nullptr) return;
    m_animating = false;
    m_frame = 0;
    m_frameChanged = true;
}

void hcAnimationPlayback::Advance(float seconds)
{
    if (m_animation == nullptr || m_sequence == nullptr || !m_animating) return;
    // A frame index restored from a saved game may be anything, negative too: out of range starts again.
    if (m_frame < 0 || m_frame >= m_frameCount) {
        // An empty sequence ends here too, so its frame list is not indexed below. The seconds
        // passed are not counted.
        m_frame = 0;
        return;
    }
    m_counter += seconds;
    const float duration = m_sequence->GetFrames()[static_cast<size_t>(m_frame)].time;
    if (m_frameCount < 2 || duration == 0) {
        m_animating = false;
        m_frame = 0;
        return;
    }
    if (m_counter < duration) return;
    m_frameChanged = true;
    // Bounded: a tiny or negative frame time must not overflow the step count. Any count beyond the
    // sequence's length ends on the same frame after the clamp below.
    // NaN (a frame time or counter read as "nan") makes no step.
    const int steps = std::clamp(SaturatingCast<int>(static_cast<double>(m_counter) / duration), 0, 1000000);
    // Time left over is dropped: with 0.5 per frame and 1.25 counted, two steps are taken and 0.25
    // is discarded.
    m_counter = 0;
    const bool loops = m_sequence->IsLooping();
    if (m_direction == Forward) {
        m_frame += steps;
        if (m_frame >= m_frameCount) {
            if (!loops) {
                m_atEnd = true;
                m_animating = false;
                m_frame = m_frameCount - 1;
                return;
            }
            // With four frames, one step from 3 gives 4, which becomes 3 again with the direction
            // turned.
            if (m_sequence->IsReverse()) {
                m_direction = Backward;
                m_frame -= 1;
            } else {
                // One lap is taken off: with four frames, 3 plus 2 steps is 5 and wraps to 1,
                // while 3 plus 10 leaves 9, which the clamp below turns into 3.
                m_frame -= m_frameCount;
            }
        }
    } else {
        m_frame -= steps;
        if (m_frame <= 0) {
            if (!loops) m_atEnd = true;
            m_direction = Forward;
            m_frame = 1;
        }
    }
    m_frame = std::clamp(m_frame, 0, m_frameCount - 1);
}

bool hcAnimationPlayback::TakeFrameChanged()
{
    const bool changed = m_frameChanged;
    m_frameChanged = false;
    return changed;
}

// On false the rect is untouched. The range check matters because LoadState accepts any frame
// number.
bool hcAnimationPlayback::GetFrameRect(hcRect& rect) const
{
    if (m_sequence == nullptr || m_frame >= m_frameCount || m_frame < 0) return false;
    rect = m_sequence->GetFrames()[static_cast<size_t>(m_frame)].rect;
    return true;
}

void hcAnimationPlayback::LoadState(hcXML* xml)
{
    if (xml == nullptr) return;
    if (xml->HasAttribute("reverse")) m_direction = xml->GetBool("reverse") ? Backward : Forward;
    if (xml->HasAttribute("counter")) m_counter = xml->GetFloat("counter");
    if (xml->HasAttribute("frame")) m_frame = xml->GetInt("frame", 0);
    if (xml->HasAttribute("animating")) m_animating = xml->GetBool("animating");
    if (xml->HasAttribute("at-end")) m_atEnd = xml->GetBool("at-end", false);
    m_frameChanged = true;
}

// The sequence is not among these attributes, so the caller has to choose it again before
// LoadState.
void hcAnimationPlayback::SaveState(hcXML* xml) const
{
    if (xml == nullptr) return;
    xml->SetBool("animating", m_animating);
    xml->SetFloat("counter", m_counter);
    xml->SetInt("frame", m_frame);
    xml->SetBool("reverse", m_direction == Backward);
    xml->SetBool("at-end", m_atEnd);
}
