/*
 * Keeps a story waiting until a time has passed, the reader continues or a video ends. Execute
 * resets the state and, for a video wait, registers with the video notifier; after that Update,
 * OnContinue or a video event marks the action done, depending on the mode. The waiting-for-reader
 * flag is raised only for a skippable wait and has to be lowered when that wait ends. Registration
 * is tracked in m_watching, so it can be undone once the video ends or the action is destroyed.
 */
#include "story/actions/tesActWait.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/video/VideoChannelSet.h"
#include "story/actions/StoryLookups.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The order matches the Mode enum, which indexes this table; the names are what projects store.
const char* const kModeNames[] = {"forever", "time", "user", "video"};

int32_t ModeFromName(const std::string& name)
{
    for (int32_t mode = 0; mode < 4; ++mode)
        if (name == kModeNames[mode]) return mode;
    return tesActWait::Forever;
}

} // namespace

// The notifier must not keep a pointer to a destroyed observer.
tesActWait::~tesActWait() { StopWatching(); }

void tesActWait::StopWatching()
{
    if (!m_watching) return;
    m_watching = false;
    hcVideoNotifier::Get()->RemoveObserver(this);
}

void tesActWait::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddEnum("Wait", &m_mode, &tesActWait::OnModeEdited, this)
        ->AddChoice("Forever")
        ->AddChoice("Timed")
        ->AddChoice("Until mouse button is clicked")
        ->AddChoice("Until video ends");
    // The rows depend on the mode, which is why OnModeEdited asks for a rebuild.
    if (m_mode == Timed) set->AddFloat("Time (sec)", &m_time, 0.0f, std::numeric_limits<float>::max());
    if (m_mode == Timed || m_mode == UntilVideo) set->AddBool("Allow skipping", &m_canSkip);
}

void tesActWait::OnModeEdited(hcProperty* property, void* action)
{
    auto* wait = static_cast<tesActWait*>(action);
    if (wait == nullptr) return;
    wait->SetWaitKind(wait->m_mode == UntilClick ? 2 : 1);
    tesAction::OnPropertyEditedRebuild(property, action);
}

bool tesActWait::Load(hcXML* xml)
{
    if (xml->HasAttribute("timed") || xml->HasAttribute("infinite")) {
        // "infinite" overrides "timed", and with neither true the wait is for a click.
        m_mode = xml->GetBool("timed", false) ? Timed : UntilClick;
        if (xml->GetBool("infinite", false)) m_mode = Forever;
        m_canSkip = xml->GetBool("can-skip", false);
    } else {
        m_mode = ModeFromName(xml->GetString("mode"));
        m_canSkip = xml->GetBool("skip", false);
    }
    const float time = xml->GetFloat("time", 0.0f);
    // No elapsed time compares as reaching a NaN, so such a timed wait would never end. With 0 it
    // ends at the first Update.
    m_time = std::isnan(time) ? 0.0f : time;
    return true;
}

bool tesActWait::Save(hcXML* xml)
{
    // A mode outside the table is saved as "forever" instead of reading past its end.
    xml->SetString("mode", kModeNames[m_mode >= 0 && m_mode < 4 ? m_mode : Forever]);
    xml->SetFloat("time", m_time);
    xml->SetBool("skip", m_canSkip);
    return true;
}

void tesActWait::Execute()
{
    ClearDone();
    m_elapsed = 0.0f;
    if (m_mode == UntilVideo) {
        WatchVideo();
        // With no video playing the wait is already over, and raising the reader flag below would
        // leave it set.
        if (IsDone()) return;
    }
    if (m_canSkip) SetWaitingForReader(true);
}

void tesActWait::WatchVideo()
{
    // Exists is tested first, so the channel set is not requested when there is none.
    if (!VideoChannelSet::Exists() || !VideoChannelSet::Get()->IsAnyPlaying()) {
        SetDone();
        return;
    }
    hcVideoNotifier::Get()->AddObserver(this);
    m_watching = true;
}

void tesActWait::Update(float seconds)
{
    if (m_mode != Timed) return;
    m_elapsed += seconds;
    // With a time of 1 and steps of 0.4 the wait ends at the third update, at 1.2.
    if (m_elapsed >= m_time) Finish();
}

void tesActWait::OnContinue()
{
    // A wait of mode Forever ignores the reader even when m_canSkip is set.
    if (m_mode == UntilClick || ((m_mode == Timed || m_mode == UntilVideo) && m_canSkip)) Finish();
}

void tesActWait::Skip()
{
    if (m_mode == UntilVideo && !IsDone()) WatchVideo();
}

void tesActWait::Finish()
{
    SetDone();
    SetWaitingForReader(false);
}

void tesActWait::OnVideoFinished(hcVideoPlayer* player)
{
    (void)player;
    OnVideoEnded();
}

void tesActWait::OnVideoStopped(hcVideoPlayer* player)
{
    (void)player;
    OnVideoEnded();
}

void tesActWait::OnVideoClosed(hcVideoPlayer* player)
{
    (void)player;
    OnVideoEnded();
}

void tesActWait::OnVideoEnded()
{
    // Unregisters first, so the end of one video is not followed by further events for this wait.
    StopWatching();
    if (m_mode != UntilVideo) return;
    // A skippable wait told the player to wait for the reader; nothing else clears that.
    if (m_canSkip)
        Finish();
    else
        SetDone();
}

std::string tesActWait::GetSummary() const
{
    switch (m_mode) {
    case Forever: return "Wait forever";
    case Timed: {
        char time[32];
        // %g drops needless zeros: 2.0 reads "2" and 1.5 reads "1.5".
        std::snprintf(time, sizeof time, "%g", static_cast<double>(m_time));
        return std::string("Wait #LINE[") + time + " second(s)]#END";
    }
    case UntilClick: return "Wait until mouse button is clicked";
    case UntilVideo: return "Wait until video ends";
    default: return std::string();
    }
}
