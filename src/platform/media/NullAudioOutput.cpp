/*
 * Drives the mixer without a sound card, on the calling thread. Advance turns elapsed seconds into
 * whole frames, and AdvanceFrames feeds and mixes them block by block, keeping the samples only
 * while m_capture is set.
 */
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Mixer.h"

#include <cmath>

namespace platform::media {

bool NullAudioOutput::Open(Mixer& mixer, std::string*)
{
    m_mixer = &mixer;
    m_remainder = 0.0;
    return true;
}

void NullAudioOutput::Advance(double seconds)
{
    // Written as a negated comparison so that NaN is turned away too.
    if (!(seconds > 0.0))
        return;
    // Fractions of a frame are carried over, so many small steps add up to the exact total.
    const double exact = seconds * kRate + m_remainder;
    // Rounds to the nearest frame, so the remainder may be negative: 100.6 renders 101 and carries
    // -0.4.
    const double whole = std::floor(exact + 0.5);
    m_remainder = exact - whole;
    AdvanceFrames(static_cast<long long>(whole));
}

void NullAudioOutput::AdvanceFrames(long long frames)
{
    if (!m_mixer)
        return;
    float block[kBlockFrames * 2];
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long long>(frames, kBlockFrames));
        m_mixer->FillBuffers();
        m_mixer->Render(block, n);
        if (m_capture)
            m_captured.insert(m_captured.end(), block, block + n * 2);
        m_framesRendered += n;
        frames -= n;
    }
}

} // namespace platform::media
