#pragma once
// What the audio manager needs of an audio resource: its name for messages, and its sound either as a file
// path or, when the project runs from a package, as bytes read out of the archive. The story layer's audio
// resource implements it.
#include <cstdint>
#include <string>

class tesPlayableAudio
{
public:
    virtual ~tesPlayableAudio() = default;

    virtual std::string GetAudioName() const = 0;
    // The package archive holds an asset of this resource's name.
    virtual bool IsPacked() const = 0;
    // Copies the packed bytes into a new DebugAlloc block that the caller owns (none for zero bytes). The
    // archive asset stays open until CloseArchiveAsset.
    virtual bool ReadPackedData(void** block, uint32_t* length) = 0;
    virtual void CloseArchiveAsset() = 0;
    // The sound file's path, ready to open.
    virtual std::string GetSourcePath() const = 0;
};
