#include "platform/media/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform::media {

namespace {

// About a third of a second of decoded sound per voice: enough to ride out a slow feeder.
constexpr size_t kRingFrames = 16384;
// The feeder tops a ring up only once this much of it is free: decoding in large pieces lets the decoder
// write straight into the ring, and the quarter of a second still buffered covers the wait.
constexpr size_t kRefillFrames = kRingFrames / 4;

float Clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Adds `frames` stereo frames at fixed gains, four frames at a time: the steady case is nearly every block
// of every voice, so it is worth the vector form.
void MixSteady(float* dst, const float* src, int frames, float gainL, float gainR)
{
    typedef float Lanes __attribute__((vector_size(32)));
    const Lanes gains = {gainL, gainR, gainL, gainR, gainL, gainR, gainL, gainR};
    int f = 0;
    for (; f + 4 <= frames; f += 4) {
        Lanes in, out;
        std::memcpy(&in, src + 2 * f, sizeof in);
        std::memcpy(&out, dst + 2 * f, sizeof out);
        out += in * gains;
        std::memcpy(dst + 2 * f, &out, sizeof out);
    }
    for (; f < frames; ++f) {
        dst[2 * f] += src[2 * f] * gainL;
        dst[2 * f + 1] += src[2 * f + 1] * gainR;
    }
}

float ClampPan(float v)
{
    if (!(v > -1.0f))
        return -1.0f;
    return v > 1.0f ? 1.0f : v;
}

} // namespace

// The feeder owns voices (through m_incoming/m_feeding); the output only points at them and marks them retired
// when it is done, after which the feeder frees them. So no decoder is ever freed on the output thread.
struct Mixer::Voice
{
    Voice(VoiceId voiceId, std::unique_ptr<AudioSource> s, int loops)
        : id(voiceId), source(std::move(s)), loopsLeft(loops), mono(source->IsMono()), ring(kRingFrames)
    {
    }

    const VoiceId id;
    // Feeder side.
    std::unique_ptr<AudioSource> source;
    int loopsLeft;
    int64_t framesSinceRewind = 0;
    // Set from the source as it is read: a source still being opened does not know it yet.
    std::atomic<bool> mono;
    SampleRing ring;
    std::atomic<bool> sourceDone{false};
    std::atomic<bool> retired{false};
    // Output side (set by the GUI only before the voice is handed over).
    float volume = 1.0f;
    float pan = 0.0f;
    bool paused = false;
    GroupId group = kMasterGroup;
    float gainL = 0.0f;
    float gainR = 0.0f;
    bool gainsSet = false;
};

struct Mixer::Command
{
    enum Kind { Start, Stop, Pause, Volume, Pan, Move, GroupVolume, GroupPause, GroupStop };
    Kind kind = Start;
    VoiceId voice = kNoVoice;
    GroupId group = kMasterGroup;
    float value = 0.0f;
    bool flag = false;
    Voice* start = nullptr;
};

Mixer::Mixer()
{
    m_groupNames.emplace_back(); // the master slot
    m_active.reserve(128);
    m_applying.reserve(64);
}

Mixer::~Mixer() = default;

GroupId Mixer::CreateGroup(const std::string& name)
{
    if (m_groupNames.size() >= static_cast<size_t>(kMaxGroups))
        return kMasterGroup;
    m_groupNames.push_back(name);
    return static_cast<GroupId>(m_groupNames.size() - 1);
}

void Mixer::SetGroupVolume(GroupId group, float volume)
{
    if (group >= m_groupNames.size())
        return;
    Command c;
    c.kind = Command::GroupVolume;
    c.group = group;
    c.value = volume;
    Push(c);
}

void Mixer::SetGroupPaused(GroupId group, bool paused)
{
    if (group >= m_groupNames.size())
        return;
    Command c;
    c.kind = Command::GroupPause;
    c.group = group;
    c.flag = paused;
    Push(c);
}

std::vector<VoiceId> Mixer::StopGroup(GroupId group)
{
    std::vector<VoiceId> stopped;
    if (group >= m_groupNames.size())
        return stopped;
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (it->second.group == group) {
            stopped.push_back(it->first);
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    Command c;
    c.kind = Command::GroupStop;
    c.group = group;
    Push(c);
    return stopped;
}

void Mixer::SetStealable(GroupId group, bool stealable)
{
    if (stealable)
        m_stealable.insert(group);
    else
        m_stealable.erase(group);
}

VoiceId Mixer::Start(std::unique_ptr<AudioSource> source, float volume, float pan, int loops, GroupId group,
                     bool paused, VoiceId* stolen)
{
    if (stolen)
        *stolen = kNoVoice;
    if (!source)
        return kNoVoice;
    if (group >= m_groupNames.size())
        group = kMasterGroup;

    if (m_live.size() >= m_voiceLimit) {
        // Ids grow with age, so the first stealable one in the map is the oldest.
        for (const auto& [id, live] : m_live) {
            if (m_stealable.count(live.group) == 0)
                continue;
            const VoiceId victim = id;
            Stop(victim);
            if (stolen)
                *stolen = victim;
            break;
        }
    }

    VoiceId id = m_nextVoice++;
    if (id == kNoVoice)
        id = m_nextVoice++;
    auto voice = std::make_shared<Voice>(id, std::move(source), loops);
    voice->volume = volume;
    voice->pan = pan;
    voice->paused = paused;
    voice->group = group;
    m_live[id] = LiveVoice{group};
    {
        std::lock_guard<std::mutex> lock(m_incomingMutex);
        m_incoming.push_back(voice);
    }
    RequestFeeding();
    Command c;
    c.kind = Command::Start;
    c.voice = id;
    c.start = voice.get();
    Push(c);
    return id;
}

bool Mixer::Stop(VoiceId voice)
{
    if (m_live.erase(voice) == 0)
        return false;
    Command c;
    c.kind = Command::Stop;
    c.voice = voice;
    Push(c);
    return true;
}

// Sends a command about a voice that is still playing; false for a voice that has ended or never was.
bool Mixer::PushForLiveVoice(VoiceId voice, Command& c)
{
    if (!IsLive(voice))
        return false;
    c.voice = voice;
    Push(c);
    return true;
}

bool Mixer::SetPaused(VoiceId voice, bool paused)
{
    Command c;
    c.kind = Command::Pause;
    c.flag = paused;
    return PushForLiveVoice(voice, c);
}

bool Mixer::SetVolume(VoiceId voice, float volume)
{
    Command c;
    c.kind = Command::Volume;
    c.value = volume;
    return PushForLiveVoice(voice, c);
}

bool Mixer::SetPan(VoiceId voice, float pan)
{
    Command c;
    c.kind = Command::Pan;
    c.value = pan;
    return PushForLiveVoice(voice, c);
}

bool Mixer::MoveToGroup(VoiceId voice, GroupId group)
{
    auto it = m_live.find(voice);
    if (it == m_live.end() || group >= m_groupNames.size())
        return false;
    it->second.group = group;
    Command c;
    c.kind = Command::Move;
    c.voice = voice;
    c.group = group;
    Push(c);
    return true;
}

void Mixer::BeginBatch()
{
    ++m_batchDepth;
}

void Mixer::EndBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        Publish();
}

void Mixer::Push(Command command)
{
    m_staged.push_back(command);
    if (m_batchDepth == 0)
        Publish();
}

void Mixer::Publish()
{
    if (m_staged.empty())
        return;
    std::lock_guard<std::mutex> lock(m_commandMutex);
    m_queue.insert(m_queue.end(), m_staged.begin(), m_staged.end());
    m_staged.clear();
}

void Mixer::DrainEnded(std::vector<VoiceId>& ended)
{
    std::vector<VoiceId> reported;
    {
        std::lock_guard<std::mutex> lock(m_endedMutex);
        reported.swap(m_ended);
    }
    // A voice the GUI already stopped is not reported a second time.
    for (VoiceId id : reported) {
        if (m_live.erase(id) != 0)
            ended.push_back(id);
    }
}

void Mixer::RequestFeeding()
{
    if (!m_needsFeeding.exchange(true, std::memory_order_acq_rel) && m_feedRequest)
        m_feedRequest();
}

void Mixer::FillBuffers()
{
    std::lock_guard<std::mutex> feedLock(m_feedMutex);
    // Cleared before the rings are looked at: a request made while they are filled is kept for the next pass.
    m_needsFeeding.store(false, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(m_incomingMutex);
        for (auto& voice : m_incoming)
            m_feeding.push_back(std::move(voice));
        m_incoming.clear();
    }
    for (size_t i = 0; i < m_feeding.size();) {
        Voice& voice = *m_feeding[i];
        if (voice.retired.load(std::memory_order_acquire)) {
            m_feeding[i] = std::move(m_feeding.back());
            m_feeding.pop_back();
            continue;
        }
        if (!voice.sourceDone.load(std::memory_order_relaxed))
            Feed(voice);
        ++i;
    }
}

void Mixer::Feed(Voice& voice)
{
    if (voice.ring.Writable() < kRefillFrames)
        return;
    for (;;) {
        size_t room = 0;
        float* run = voice.ring.WritableRun(room);
        if (room == 0)
            return;
        // Decoded straight into the ring: large calls keep the decoder's per-call work small.
        const int want = static_cast<int>(room);
        const int got = voice.source->Read(run, want);
        if (got > 0) {
            voice.mono.store(voice.source->IsMono(), std::memory_order_relaxed);
            voice.ring.CommitWrite(static_cast<size_t>(got));
            voice.framesSinceRewind += got;
        }
        if (got == want)
            continue;
        // End of the data: loop by reopening, unless the sound is empty (it would loop without end).
        if (voice.loopsLeft != 0 && voice.framesSinceRewind > 0 && voice.source->Rewind()) {
            if (voice.loopsLeft > 0)
                --voice.loopsLeft;
            voice.framesSinceRewind = 0;
            continue;
        }
        voice.source.reset();
        voice.sourceDone.store(true, std::memory_order_release);
        return;
    }
}

void Mixer::Apply(Command& c)
{
    if (c.kind == Command::Start) {
        m_active.push_back(c.start);
        return;
    }
    if (c.kind == Command::GroupVolume) {
        m_groups[c.group].volume = c.value;
        return;
    }
    if (c.kind == Command::GroupPause) {
        m_groups[c.group].paused = c.flag;
        return;
    }
    if (c.kind == Command::GroupStop) {
        for (size_t i = m_active.size(); i-- > 0;) {
            if (m_active[i]->group == c.group)
                Retire(i);
        }
        return;
    }
    for (size_t i = 0; i < m_active.size(); ++i) {
        Voice& v = *m_active[i];
        if (v.id != c.voice)
            continue;
        switch (c.kind) {
        case Command::Stop: Retire(i); break;
        case Command::Pause: v.paused = c.flag; break;
        case Command::Volume: v.volume = c.value; break;
        case Command::Pan: v.pan = c.value; break;
        case Command::Move: v.group = c.group; break;
        default: break;
        }
        return;
    }
}

void Mixer::Retire(size_t index)
{
    m_active[index]->retired.store(true, std::memory_order_release);
    m_active.erase(m_active.begin() + static_cast<std::ptrdiff_t>(index));
}

void Mixer::Render(float* lr, int frames)
{
    if (m_commandMutex.try_lock()) {
        m_applying.swap(m_queue);
        m_commandMutex.unlock();
        for (Command& c : m_applying)
            Apply(c);
        m_applying.clear();
    }
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        RenderBlock(lr, n);
        lr += static_cast<size_t>(n) * 2;
        frames -= n;
    }
    for (const Voice* v : m_active) {
        if (!v->sourceDone.load(std::memory_order_relaxed) && v->ring.Writable() >= kRefillFrames) {
            RequestFeeding();
            break;
        }
    }
}

void Mixer::RenderBlock(float* lr, int frames)
{
    std::fill(lr, lr + static_cast<size_t>(frames) * 2, 0.0f);
    for (size_t i = m_active.size(); i-- > 0;) {
        Voice& v = *m_active[i];
        const GroupState& group = m_groups[v.group];
        if (v.paused || group.paused)
            continue;

        // A voice's gains start with its first samples: a sound still being opened learns only then whether
        // it is mono. (Reading the ring first makes the flag the feeder set before those samples visible.)
        const bool started = v.gainsSet || v.ring.Readable() > 0;
        const float gain = Clamp01(v.volume) * Clamp01(group.volume);
        const float pan = ClampPan(v.pan);
        float targetL, targetR;
        if (v.mono.load(std::memory_order_relaxed)) {
            // Equal power: the sum of the squared gains stays constant across the pan range.
            const float angle = (pan + 1.0f) * 0.78539816f;
            targetL = gain * std::cos(angle);
            targetR = gain * std::sin(angle);
        } else {
            targetL = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
            targetR = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
        }
        if (!v.gainsSet && started) {
            v.gainL = targetL;
            v.gainR = targetR;
            v.gainsSet = true;
        }
        // A volume change ramps over one block instead of jumping, which would click. The sound is mixed
        // where it lies in the ring, in at most two runs.
        const float stepL = (targetL - v.gainL) / static_cast<float>(frames);
        const float stepR = (targetR - v.gainR) / static_cast<float>(frames);
        int got = 0;
        while (started && got < frames) {
            size_t available = 0;
            const float* src = v.ring.ReadableRun(available);
            const int n = static_cast<int>(std::min<size_t>(available, static_cast<size_t>(frames - got)));
            if (n == 0)
                break;
            float* dst = lr + static_cast<size_t>(got) * 2;
            if (stepL == 0.0f && stepR == 0.0f) {
                MixSteady(dst, src, n, v.gainL, v.gainR);
            } else {
                for (int f = 0; f < n; ++f) {
                    const float k = static_cast<float>(got + f + 1);
                    dst[2 * f] += src[2 * f] * (v.gainL + stepL * k);
                    dst[2 * f + 1] += src[2 * f + 1] * (v.gainR + stepR * k);
                }
            }
            v.ring.CommitRead(static_cast<size_t>(n));
            got += n;
        }
        if (started) {
            v.gainL = targetL;
            v.gainR = targetR;
        }

        // An empty ring before the end is an underrun (silence), not an end.
        if (got < frames && v.sourceDone.load(std::memory_order_acquire) && v.ring.Readable() == 0) {
            const VoiceId id = v.id;
            Retire(i);
            std::lock_guard<std::mutex> lock(m_endedMutex);
            m_ended.push_back(id);
        }
    }
    for (int s = 0; s < frames * 2; ++s)
        lr[s] = std::clamp(lr[s], -1.0f, 1.0f);
}

} // namespace platform::media
