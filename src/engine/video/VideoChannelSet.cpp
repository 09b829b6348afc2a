#include "engine/video/VideoChannelSet.h"

#include "engine/assets/hcTexture.h"

namespace {
VideoChannelSet* g_set = nullptr;
hcTexture* g_placeholder = nullptr;
} // namespace

VideoChannelSet* VideoChannelSet::Get()
{
    if (g_set == nullptr) g_set = new VideoChannelSet();
    return g_set;
}

void VideoChannelSet::Destroy()
{
    delete g_set;
    g_set = nullptr;
}

bool VideoChannelSet::Exists() { return g_set != nullptr; }

VideoChannelSet::~VideoChannelSet()
{
    // The placeholder goes first; each channel's destructor then closes it.
    SetPlaceholder(nullptr);
}

void VideoChannelSet::SetPlaceholder(hcTexture* texture)
{
    if (texture == g_placeholder) return;
    delete g_placeholder;
    g_placeholder = texture;
}

hcTexture* VideoChannelSet::GetPlaceholder() { return g_placeholder; }

hcVideoPlayer* VideoChannelSet::GetChannel(int index)
{
    if (index < 0 || index >= kChannels) return nullptr;
    return &m_channels[index];
}

void VideoChannelSet::Update()
{
    for (hcVideoPlayer& channel : m_channels) channel.Update();
}

void VideoChannelSet::PauseAll()
{
    for (int i = 0; i < kChannels; ++i) m_resume[i] = m_channels[i].Pause();
}

void VideoChannelSet::ResumeAll()
{
    for (int i = 0; i < kChannels; ++i) {
        if (!m_resume[i]) continue;
        m_channels[i].Play();
        m_resume[i] = false;
    }
}

void VideoChannelSet::StopAll(bool close)
{
    for (hcVideoPlayer& channel : m_channels) {
        channel.Stop();
        if (close) channel.Close();
    }
}

bool VideoChannelSet::IsAnyPlaying() const
{
    for (const hcVideoPlayer& channel : m_channels)
        if (channel.IsPlaying()) return true;
    return false;
}

void VideoChannelSet::RestoreAll()
{
    // The placeholder reloads itself when its own texture is reset, so it stays. Only channels that were
    // playing start again: a stopped or paused channel keeps its state through the reset.
    for (hcVideoPlayer& channel : m_channels) {
        const bool wasPlaying = channel.Pause();
        channel.RecreateTexture();
        if (wasPlaying) channel.Play();
    }
}
