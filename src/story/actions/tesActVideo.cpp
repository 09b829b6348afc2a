/*
 * Plays, stops and seeks videos on numbered engine channels, as story actions. Each action keeps
 * its settings in plain fields: FillPropertySet binds them to editor rows, Load and Save carry
 * them through XML, and Execute looks up the channel's player and acts on it. A stored file name
 * stays in its project form until Execute turns it into a host path, so saving and dependency
 * collection see the stored text. Channel numbers are not checked on loading; Execute deals with a
 * channel that has no player.
 */
#include "story/actions/tesActVideo.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicListProviders.h"
#include "engine/video/VideoChannelSet.h"
#include "platform/os/StoredPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kVideoFilter = "Video Files (*.avi;*.mpg;*.mpeg;*.m1v;*.wmv)|*.avi;*.mpg;*.mpeg;*.m1v;*.wmv|"
                                     "All files (*.*)|*.*";

// The index is passed on unchecked and the result can be null, so callers test it before use.
hcVideoPlayer* Channel(int32_t index)
{
    return VideoChannelSet::Get()->GetChannel(index);
}

// "0", "1", "2" (and more choices after them) bound to a channel number; a change announces the action.
hcPropEnum* AddChannelRow(hcPropertySet* set, tesAction* action, int32_t* channel)
{
    hcPropEnum* row = set->AddEnum("Channel", channel, &tesAction::OnPropertyEdited, action);
    // Choices are added in ascending order because a choice's position is the channel number it
    // stores.
    for (int i = 0; i < VideoChannelSet::kChannels; ++i) row->AddChoice(std::to_string(i));
    return row;
}

} // namespace

// The host path of a stored video path: resolved inside the root folder like asset files. A path that would
// leave the root gives an empty result; a file that is not there keeps its joined path, so that the player
// reports why it cannot open it.
std::string ResolveVideoPath(const std::string& stored)
{
    if (stored.empty()) return {};
    const std::string resolved = ResolveAssetPath(stored);
    if (!resolved.empty()) return resolved;
    std::string relative;
    // Reached when the asset lookup found nothing. A path that cannot be normalised ends here as
    // an empty string, which Execute treats as a failure.
    if (!platform::os::NormaliseStoredPath(stored, relative)) return {};
    return platform::os::JoinPath(hcAssetManager::Get()->GetRootFolder(), relative);
}

// The player maps the volume to a level with integer arithmetic: keep it a number inside 0-1.
float PlayableVideoVolume(float volume)
{
    // The finite test comes first because std::clamp passes a NaN through. 1.7 gives 1 and -0.2
    // gives 0, but infinity gives 0, not 1.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}


// ---- Play video -------------------------------------------------------------------------------------------

void tesActPlayVideo::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    // The row starts with the current file name; the bind below ties it to m_fileName and
    // announces edits. Volume and looping have no such callback, and GetSummary shows neither.
    hcProperty* source =
        set->AddProperty(new tesPropDynamic("Video source", m_fileName, new tesPropDynamicFileProvider(kVideoFilter)));
    new hcPropertyBind<std::string>(source, &m_fileName, &tesAction::OnPropertyEdited, this);
    AddChannelRow(set, this, &m_channel);
    set->AddSlider("Volume", &m_volume, 0.0f, 1.0f);
    set->AddBool("Looping", &m_loop);
}

bool tesActPlayVideo::Load(hcXML* xml)
{
    m_fileName = xml->GetString("filename");
    m_channel = xml->GetInt("channel", 0);
    // These defaults apply to an absent attribute only; the volume is kept as read and limited
    // when the video is played.
    m_volume = xml->GetFloat("volume", 0.0f);
    m_loop = xml->GetBool("loop", true);
    return true;
}

bool tesActPlayVideo::Save(hcXML* xml)
{
    xml->SetString("filename", m_fileName);
    xml->SetInt("channel", m_channel);
    xml->SetFloat("volume", m_volume);
    xml->SetBool("loop", m_loop);
    return true;
}

void tesActPlayVideo::Execute()
{
    hcVideoPlayer* player = Channel(m_channel);
    if (player == nullptr) {
        ReportFailure("Invalid video channel");
        return;
    }
    const std::string path = ResolveVideoPath(m_fileName);
    // The empty test comes first, so Open is not called without a path. The message names the
    // stored path, as the project shows it.
    if (path.empty() || !player->Open(path, true)) {
        ReportFailure("Unable to play video: " + m_fileName);
        return;
    }
    // Volume and looping are set only after a successful open, so a failed action does not apply
    // its settings to the player.
    player->SetVolume(PlayableVideoVolume(m_volume));
    player->SetLoop(m_loop);
}

std::string tesActPlayVideo::GetSummary() const
{
    std::string summary = "Play video #LINE[" + m_fileName + "]#END in #LINE[";
    if (m_channel >= 0 && m_channel < VideoChannelSet::kChannels)
        summary += "channel " + std::to_string(m_channel) + "]#END";
    return summary;
}

void tesActPlayVideo::CollectDependencies(hcAssetDependencySet& set)
{
    // Adds the stored path, not the resolved host path; an action without a file adds nothing.
    if (!m_fileName.empty()) set.AddExternal("Video", m_fileName);
}

// ---- Stop video -------------------------------------------------------------------------------------------

void tesActStopVideo::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    // "Stop all" follows the channel choices, so its position equals the channel count. That must
    // stay equal to kAllChannels, which Execute compares with.
    AddChannelRow(set, this, &m_channel)->AddChoice("Stop all");
}

bool tesActStopVideo::Load(hcXML* xml)
{
    m_channel = xml->GetInt("channel", 0);
    return true;
}

bool tesActStopVideo::Save(hcXML* xml)
{
    xml->SetInt("channel", m_channel);
    return true;
}

void tesActStopVideo::Execute()
{
    // Tested before the lookup, since 3 and above name no single channel. A lower number without a
    // player does nothing and reports no failure.
    if (m_channel >= kAllChannels) {
        VideoChannelSet::Get()->StopAll(false);
    } else if (hcVideoPlayer* player = Channel(m_channel)) {
        player->Stop();
    }
}

std::string tesActStopVideo::GetSummary() const
{
    if (m_channel >= 0 && m_channel < VideoChannelSet::kChannels) return "Stop video channel " + std::to_string(m_channel);
    return "Stop all video channels";
}

// ---- Seek video -------------------------------------------------------------------------------------------

void tesActSeekVideo::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddChannelRow(set, this, &m_channel);
    set->AddInt("Minutes", &m_minutes, 0, 3600, &tesAction::OnPropertyEdited, this);
    // The upper ends are 60 and 1000, not 59 and 999. GetSeconds simply adds the parts, so 0 min,
    // 60 s and 1000 ms seek to 61 seconds.
    set->AddInt("Seconds", &m_seconds, 0, 60, &tesAction::OnPropertyEdited, this);
    set->AddInt("Milliseconds", &m_milliseconds, 0, 1000, &tesAction::OnPropertyEdited, this);
}

bool tesActSeekVideo::Load(hcXML* xml)
{
    m_channel = xml->GetInt("channel", 0);
    m_minutes = xml->GetInt("min", 0);
    m_seconds = xml->GetInt("sec", 0);
    m_milliseconds = xml->GetInt("ms", 0);
    return true;
}

bool tesActSeekVideo::Save(hcXML* xml)
{
    xml->SetInt("channel", m_channel);
    xml->SetInt("min", m_minutes);
    xml->SetInt("sec", m_seconds);
    xml->SetInt("ms", m_milliseconds);
    return true;
}

// Example: 1 min, 30 s and 500 ms give 60 + 30 + 0.5 = 90.5.
double tesActSeekVideo::GetSeconds() const
{
    // In double: no sum of three 32-bit values can overflow it.
    const double seconds = m_minutes * 60.0 + m_seconds + m_milliseconds / 1000.0;
    // Load accepts negative parts. -1 min and 30 s add up to -30, which becomes the start of the
    // video.
    return std::max(0.0, seconds);
}

void tesActSeekVideo::Execute()
{
    if (hcVideoPlayer* player = Channel(m_channel)) player->Seek(GetSeconds());
}

std::string tesActSeekVideo::GetSummary() const
{
    // Four 32-bit numbers take at most 11 characters each, so the text fits with room to spare.
    // Parts are not padded: 1 min, 5 s and 20 ms read 1:5:20.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "Seek video #LINE[channel %d]#END -> #LINE[%d:%d:%d]#END", m_channel, m_minutes,
                  m_seconds, m_milliseconds);
    return buffer;
}
