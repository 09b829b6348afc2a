#pragma once
// Our software mixer: voices (one decoded sound each) mixed into groups, with volume, pan, pause and loops.
//
// Three sides touch it. The GUI thread calls the public control functions; they update a mirror of the live
// voices at once (so their answers are immediate) and queue commands for the output. The feeder (FillBuffers)
// decodes ahead into a ring per voice. The output (Render) applies queued commands at the start of a block,
// mixes, and reports voices that ran out of data. Render never decodes or touches files.
#include "platform/media/AudioSource.h"
#include "platform/media/SampleRing.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform::media {

using VoiceId = uint32_t;
using GroupId = uint16_t;

constexpr VoiceId kNoVoice = 0;
constexpr GroupId kMasterGroup = 0; // voices outside any created group
constexpr int kMaxGroups = 32;
constexpr int kBlockFrames = 1024;

class Mixer
{
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Groups: ids from 1; 0 is returned when all kMaxGroups - 1 slots are taken.
    GroupId CreateGroup(const std::string& name);
    void SetGroupVolume(GroupId group, float volume);
    void SetGroupPaused(GroupId group, bool paused);
    // Stops every voice of the group at once; returns the stopped voices (they are not reported as ended).
    std::vector<VoiceId> StopGroup(GroupId group);

    // Starts a voice. loops: -1 forever, 0 once, n plays n more times. When the voice limit is reached the
    // oldest voice of a stealable group is stopped first and returned through *stolen (kNoVoice otherwise).
    VoiceId Start(std::unique_ptr<AudioSource> source, float volume, float pan, int loops, GroupId group,
                  bool paused = false, VoiceId* stolen = nullptr);
    bool Stop(VoiceId voice);
    bool SetPaused(VoiceId voice, bool paused);
    bool SetVolume(VoiceId voice, float volume);
    bool SetPan(VoiceId voice, float pan);
    bool MoveToGroup(VoiceId voice, GroupId group);
    bool IsLive(VoiceId voice) const { return m_live.count(voice) != 0; }
    size_t LiveCount() const { return m_live.size(); }

    void SetVoiceLimit(size_t limit) { m_voiceLimit = limit; }
    void SetStealable(GroupId group, bool stealable);

    // Commands issued between BeginBatch and EndBatch reach the output together, in the same block.
    void BeginBatch();
    void EndBatch();

    // Voices that played to their natural end since the last call (GUI thread).
    void DrainEnded(std::vector<VoiceId>& ended);

    // Feeder side: decode into every voice's ring until it is full or its sound has ended.
    void FillBuffers();
    // Feeder side: true when a voice was started or a ring gained room for a top-up since FillBuffers last ran.
    bool NeedsFeeding() const { return m_needsFeeding.load(std::memory_order_acquire); }
    // Called (on the GUI or the output's thread) when NeedsFeeding turns true, so that a feeder can sleep
    // until there is work. Set before the output starts pulling and cleared after it stopped.
    void SetFeedRequest(std::function<void()> request) { m_feedRequest = std::move(request); }
    // Output side: mix `frames` stereo frames into lr (overwritten).
    void Render(float* lr, int frames);

private:
    struct Voice;
    struct Command;
    struct GroupState
    {
        float volume = 1.0f;
        bool paused = false;
    };
    struct LiveVoice
    {
        GroupId group = kMasterGroup;
    };

    void Push(Command command);
    bool PushForLiveVoice(VoiceId voice, Command& command);
    void Publish();
    void Apply(Command& command);
    void RenderBlock(float* lr, int frames);
    void Feed(Voice& voice);
    void Retire(size_t index);
    void RequestFeeding();

    // GUI side.
    VoiceId m_nextVoice = 1;
    std::map<VoiceId, LiveVoice> m_live;
    std::vector<std::string> m_groupNames;
    std::set<GroupId> m_stealable;
    size_t m_voiceLimit = 64;
    int m_batchDepth = 0;
    std::vector<Command> m_staged;

    // Handed from the GUI to the output.
    std::mutex m_commandMutex;
    std::vector<Command> m_queue;

    // Handed from the GUI to the feeder.
    std::mutex m_incomingMutex;
    std::vector<std::shared_ptr<Voice>> m_incoming;

    // Feeder side.
    std::atomic<bool> m_needsFeeding{false};
    std::function<void()> m_feedRequest;
    std::mutex m_feedMutex;
    std::vector<std::shared_ptr<Voice>> m_feeding;

    // Output side.
    std::vector<Command> m_applying;
    std::vector<Voice*> m_active;
    GroupState m_groups[kMaxGroups];

    // Handed from the output to the GUI.
    std::mutex m_endedMutex;
    std::vector<VoiceId> m_ended;
};

} // namespace platform::media
