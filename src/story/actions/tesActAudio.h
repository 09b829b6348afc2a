#pragma once
// The six audio actions: play background music, a sound effect or a vocal from an audio asset, and stop the
// music (at once or fading), the vocals or the effects. All run and go straight on; what they start lives on
// in the story audio manager's groups (0 music, 1 effects, 2 vocals).
#include "story/actions/tesAction.h"

#include <string>

class tesActPlayMusic : public tesAction
{
public:
    tesActPlayMusic() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return "playbgm"; }
    std::string GetDescription() const override { return "Play background music"; }
    std::string GetDisplayName() const override { return "Play BGM"; }
    std::string GetSummary() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

    std::string m_name;
    float m_volume = 1.0f;
    bool m_loop = true;
    bool m_crossFade = true;
};

class tesActPlaySound : public tesAction
{
public:
    tesActPlaySound() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return "playsnd"; }
    std::string GetDescription() const override { return "Play a sound effect"; }
    std::string GetDisplayName() const override { return "Play sound effect"; }
    std::string GetSummary() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

    std::string m_name;
    float m_volume = 1.0f;
    float m_balance = 0.0f;
    bool m_loop = false;

protected:
    // The asset row of the given usage mask, then volume and balance.
    void AddSoundRows(hcPropertySet* set, int32_t usageMask);
};

// A voice line: replaces the vocal that is still playing, never loops.
class tesActPlayVocal : public tesActPlaySound
{
public:
    tesActPlayVocal() = default;

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    std::string GetTypeName() const override { return "playvocal"; }
    std::string GetDescription() const override { return "Play a vocal sound"; }
    std::string GetDisplayName() const override { return "Play vocal"; }
    std::string GetSummary() const override;
};

class tesActStopMusic : public tesAction
{
public:
    tesActStopMusic() : tesAction(0) {}

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    // Fade time 0 or less: everything in the music group stops at once; else the music fades out.
    void Execute() override;
    std::string GetTypeName() const override { return "stopbgm"; }
    std::string GetDescription() const override { return "Stop background music"; }
    std::string GetDisplayName() const override { return "Stop BGM"; }

    float m_fade = 0.0f;
};

class tesActStopVocal : public tesAction
{
public:
    tesActStopVocal() : tesAction(0) {}

    void Execute() override;
    std::string GetTypeName() const override { return "stopvocal"; }
    std::string GetDescription() const override { return "Stop any playing vocal sound"; }
    std::string GetDisplayName() const override { return "Stop vocal"; }
};

class tesActStopSound : public tesAction
{
public:
    tesActStopSound() : tesAction(0) {}

    void Execute() override;
    std::string GetTypeName() const override { return "stopsnd"; }
    std::string GetDescription() const override { return "Stop any playing sound effect"; }
    std::string GetDisplayName() const override { return "Stop all sound effects"; }
};
