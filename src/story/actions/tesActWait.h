#pragma once
// Holds the story at its place: for a time, until the reader clicks, until the playing video ends, or for
// ever; optionally the reader may skip it. It is the one action that waits on video, through the video
// notifier.
#include "engine/video/hcVideoObserver.h"
#include "story/actions/tesAction.h"

class tesActWait : public tesAction, public hcObserver<hcVideoNotifier>
{
public:
    enum Mode : int32_t { Forever = 0, Timed = 1, UntilClick = 2, UntilVideo = 3 };

    tesActWait() : tesAction(1) {}
    ~tesActWait() override;

    void FillPropertySet(hcPropertySet* set) override;
    // The current form ("mode", "time", "skip") or the older one ("timed", "infinite", "can-skip"); the wait
    // kind stays as it is.
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    // Counts the time of a timed wait.
    void Update(float seconds) override;
    void OnContinue() override;
    // After a saved game restored this wait as current, a video wait watches the video again.
    void Skip() override;
    std::string GetTypeName() const override { return "wait"; }
    std::string GetDescription() const override { return "Wait"; }
    std::string GetDisplayName() const override { return "Wait"; }
    std::string GetSummary() const override;

    // A video that finishes, is stopped or is closed ends a video wait.
    void OnVideoFinished(hcVideoPlayer* player) override;
    void OnVideoStopped(hcVideoPlayer* player) override;
    void OnVideoClosed(hcVideoPlayer* player) override;

    int32_t m_mode = Timed;
    float m_time = 1.0f;
    float m_elapsed = 0.0f;
    bool m_canSkip = true;

private:
    void StopWatching();
    // Watches the video notifier while a video plays; finishes at once when none does.
    void WatchVideo();
    void OnVideoEnded();
    // Ends the wait and stops waiting for the reader.
    void Finish();
    static void OnModeEdited(hcProperty* property, void* action);

    bool m_watching = false;
};
