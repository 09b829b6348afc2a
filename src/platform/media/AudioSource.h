#pragma once
// Decoded sound, pulled in blocks of the mixer's one format: float32 stereo interleaved at kRate.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::media {

constexpr int kRate = 48000;
constexpr int kChannels = 2;

// Bytes of an encoded sound held in memory. The owner pointer keeps them alive for as long as any decoder
// reads them, so the caller may drop its own reference at any time.
struct AudioBytes
{
    std::shared_ptr<const uint8_t> data;
    size_t size = 0;
};

class AudioSource
{
public:
    virtual ~AudioSource() = default;
    // Fills up to `frames` stereo frames; a short count means the end of the data.
    virtual int Read(float* lr, int frames) = 0;
    // Starts again from the very first sample (loops restart exactly; nothing is skipped or repeated).
    virtual bool Rewind() = 0;
    // True when the original sound has a single channel (the mixer pans those with equal power). Safe to call
    // from any thread while another reads.
    virtual bool IsMono() const = 0;
};

// Opens a sound file. ".raw" files are headerless s16le, 44,100 Hz, stereo; files that begin with "MThd" are MIDI;
// everything else is identified by its content. Returns null and sets *err on failure.
std::unique_ptr<AudioSource> OpenAudio(const std::string& path, std::string* err);

// The same for a sound held in memory; `extension` (without the dot, any case) only selects the forced raw
// format, since memory has no name to go by.
std::unique_ptr<AudioSource> OpenAudio(const AudioBytes& bytes, const std::string& extension, std::string* err);

// Opens a sound on a worker thread: returns at once a source whose first Read or Rewind waits for `open`
// (run on the worker). IsMono answers false until the sound is open. A sound that cannot be opened reads as
// empty, and `failed` is called on the worker with the reason.
using AudioOpener = std::function<std::unique_ptr<AudioSource>(std::string* err)>;
std::unique_ptr<AudioSource> OpenAudioAside(AudioOpener open, std::function<void(const std::string&)> failed);

// True when MIDI data can be played in this build (FluidSynth and a General MIDI sound font are present).
bool MidiAvailable(std::string* why);

} // namespace platform::media
