#pragma once
// The three video actions: open a file on one of the engine's video channels (0-2) and start it, stop one
// channel or all of them, and move a channel's position. All run and go straight on: a playing channel
// keeps playing until it is stopped or replaced, and scene video images show what their channel plays.
#include "story/actions/tesAction.h"

#include <string>

// The host path of a video path as the project stores it, inside the root folder; empty for a path that
// would leave it.
std::string ResolveVideoPath(const std::string& stored);
// A volume the video player takes: inside 0-1, silence for a NaN.
float PlayableVideoVolume(float volume);

class tesActPlayVideo : public tesAction
{
public:
    tesActPlayVideo() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    // A missing "volume" reads 0 (silent), unlike a new action's 1.
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return "playvideo"; }
    std::string GetDescription() const override { return "Play a video file"; }
    std::string GetDisplayName() const override { return "Play video"; }
    std::string GetSummary() const override;
    // The file travels with an exported game as an external file of kind "Video".
    void CollectDependencies(hcAssetDependencySet& set) override;

    std::string m_fileName;
    float m_volume = 1.0f;
    bool m_loop = true;
    int32_t m_channel = 0;
};

class tesActStopVideo : public tesAction
{
public:
    // Channels 0-2 stop one channel; 3 (and above) stops them all.
    static constexpr int32_t kAllChannels = 3;

    tesActStopVideo() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    // A missing "channel" reads 0, unlike a new action's "all".
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return "stopvideo"; }
    std::string GetDescription() const override { return "Stop a playing video"; }
    std::string GetDisplayName() const override { return "Stop video"; }
    std::string GetSummary() const override;

    int32_t m_channel = kAllChannels;
};

class tesActSeekVideo : public tesAction
{
public:
    tesActSeekVideo() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return "seekvideo"; }
    std::string GetDescription() const override { return "Seek a playing video"; }
    std::string GetDisplayName() const override { return "Seek video"; }
    std::string GetSummary() const override;

    // Minutes x 60 + seconds + milliseconds / 1000, never below 0.
    double GetSeconds() const;

    int32_t m_minutes = 0;
    int32_t m_seconds = 0;
    int32_t m_milliseconds = 0;
    int32_t m_channel = 0;
};
