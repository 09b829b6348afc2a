#pragma once
// The story application's audio resource: an hcAudio that hands the audio manager its sound, read out of
// the package archive when the project runs from one, else as the path of its file.
#include "engine/assets/hcAudio.h"
#include "engine/audio/tesPlayableAudio.h"

class hcExternalAsset;

class tesAudio : public hcAudio, public tesPlayableAudio
{
public:
    tesAudio() = default;
    ~tesAudio() override;

    // The creator the story application registers for the kind "Audio".
    static hcResource* Create();

    std::string GetAudioName() const override { return m_name; }
    bool IsPacked() const override;
    // Copies the archived bytes into a new DebugAlloc block the caller owns (none for zero bytes); the
    // archive asset stays open until CloseArchiveAsset.
    bool ReadPackedData(void** block, uint32_t* length) override;
    void CloseArchiveAsset() override;
    // The file resolved against the root folder; a path outside the root gives an empty string, a missing
    // file the path it would have, so that the audio system's message names it.
    std::string GetSourcePath() const override;

private:
    hcExternalAsset* m_archiveAsset = nullptr;
};
