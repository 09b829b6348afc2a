// Chooses the decoder for a sound: forced raw PCM by extension, MIDI by its header, FFmpeg for the rest.
#include "platform/media/AudioSource.h"
#include "platform/media/FfmpegAudioSource.h"
#include "platform/media/MidiAudioSource.h"
#include "platform/os/StoredPath.h"

#include <cstring>
#include <fstream>

namespace platform::media {

namespace {

// Sound files larger than this are refused before reading them whole (only MIDI is read whole).
constexpr std::streamoff kMaxMidiBytes = 64 * 1024 * 1024;

std::string NormaliseExtension(std::string ext)
{
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    return platform::os::LowerFileExtension("x." + ext);
}

bool IsMidiHeader(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "MThd", 4) == 0;
}

FfmpegAudioSource::RawFormat RawFor(const std::string& ext)
{
    FfmpegAudioSource::RawFormat raw;
    raw.forced = ext == "raw";
    return raw;
}

template <class... Args>
std::unique_ptr<AudioSource> OpenFfmpeg(std::string* err, Args&&... args)
{
    auto source = std::make_unique<FfmpegAudioSource>(std::forward<Args>(args)...);
    if (!source->Open(err))
        return nullptr;
    return source;
}

} // namespace

std::unique_ptr<AudioSource> OpenAudio(const std::string& path, std::string* err)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (err)
            *err = "cannot open the file";
        return nullptr;
    }
    char magic[4] = {};
    file.read(magic, sizeof(magic));
    const size_t got = static_cast<size_t>(file.gcount());
    if (got == 0) {
        if (err)
            *err = "the file is empty";
        return nullptr;
    }
    const std::string ext = platform::os::LowerFileExtension(path);
    if (ext != "raw" && IsMidiHeader(reinterpret_cast<const uint8_t*>(magic), got)) {
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        if (size <= 0 || size > kMaxMidiBytes) {
            if (err)
                *err = "MIDI file too large";
            return nullptr;
        }
        file.seekg(0);
        auto* block = new uint8_t[static_cast<size_t>(size)];
        AudioBytes bytes{std::shared_ptr<const uint8_t>(block, std::default_delete<uint8_t[]>()), static_cast<size_t>(size)};
        file.read(reinterpret_cast<char*>(block), size);
        bytes.size = static_cast<size_t>(file.gcount());
        return OpenMidi(bytes, err);
    }
    file.close();
    return OpenFfmpeg(err, path, RawFor(ext));
}

std::unique_ptr<AudioSource> OpenAudio(const AudioBytes& bytes, const std::string& extension, std::string* err)
{
    if (!bytes.data || bytes.size == 0) {
        if (err)
            *err = "no data";
        return nullptr;
    }
    const std::string ext = NormaliseExtension(extension);
    if (ext != "raw" && IsMidiHeader(bytes.data.get(), bytes.size))
        return OpenMidi(bytes, err);
    return OpenFfmpeg(err, bytes, RawFor(ext));
}

} // namespace platform::media
