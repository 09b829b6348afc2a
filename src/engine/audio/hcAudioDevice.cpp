#include "engine/audio/hcAudioDevice.h"

// Streams and groups still held are deleted here, so that nothing leaks; back ends whose streams need the back
// end itself release them in their own destructor first.
hcAudioDevice::~hcAudioDevice() = default;

void hcAudioDevice::Shutdown()
{
    m_groups.clear();
}

void hcAudioDevice::Update(float elapsed)
{
    for (auto& [id, stream] : m_streams)
        stream->Update(elapsed);
}

int hcAudioDevice::RegisterStream(hcAudioStreamBase* stream)
{
    if (!stream)
        return -1;
    const int32_t id = m_nextStreamId++;
    m_streams[id].reset(stream);
    return id;
}

hcAudioStreamBase* hcAudioDevice::FindStream(int id) const
{
    auto it = m_streams.find(id);
    return it == m_streams.end() ? nullptr : it->second.get();
}

bool hcAudioDevice::StopAllStreams()
{
    bool all = true;
    for (auto& [id, stream] : m_streams)
        all = stream->Stop() && all;
    return all;
}

void hcAudioDevice::ReleaseStreams(bool onlyFinished)
{
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        if (onlyFinished && it->second->IsPlaying()) {
            ++it;
            continue;
        }
        it->second->Stop();
        it = m_streams.erase(it);
    }
}

bool hcAudioDevice::AddGroup(hcAudioGroup* group)
{
    if (!group || m_groups.count(group->GetName()) != 0)
        return false;
    m_groups[group->GetName()].reset(group);
    return true;
}

void hcAudioDevice::RemoveStream(hcAudioStreamBase* stream, bool destroy)
{
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it) {
        if (it->second.get() != stream)
            continue;
        stream->Stop();
        if (!destroy)
            it->second.release();
        m_streams.erase(it);
        return;
    }
}

void hcAudioDevice::ReleaseAllStreams()
{
    for (auto& [id, stream] : m_streams)
        stream->Stop();
    m_streams.clear();
}

hcAudioGroup* hcAudioDevice::FindGroup(const std::string& name) const
{
    auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : it->second.get();
}
