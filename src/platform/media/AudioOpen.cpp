// Chooses the decoder for a sound: forced raw PCM by extension, MIDI by its header, plain WAV by our own
// reader, FFmpeg for the rest.
#include "platform/media/AudioSource.h"
#include "platform/media/FfmpegAudioSource.h"
#include "platform/media/MidiAudioSource.h"
#include "platform/media/WavAudioSource.h"
#include "platform/os/StoredPath.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <future>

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

// A sound being opened on a worker: the thread that reads it (the mixer's feeder) waits for the opening at
// its first read, so the thread that started the sound never does.
class AsideAudioSource : public AudioSource
{
public:
    AsideAudioSource(AudioOpener open, std::function<void(const std::string&)> failed)
    {
        m_opening = std::async(std::launch::async, [this, open = std::move(open), failed = std::move(failed)] {
            std::string err;
            std::unique_ptr<AudioSource> source = open(&err);
            if (source)
                m_mono.store(source->IsMono(), std::memory_order_release);
            else if (failed)
                failed(err);
            return source;
        });
    }

    // A sound stopped before it was open waits here for the worker to finish with it.
    ~AsideAudioSource() override = default;

    int Read(float* lr, int frames) override
    {
        AudioSource* source = Opened();
        return source ? source->Read(lr, frames) : 0;
    }
    bool Rewind() override
    {
        AudioSource* source = Opened();
        return source && source->Rewind();
    }
    bool IsMono() const override { return m_mono.load(std::memory_order_acquire); }

private:
    AudioSource* Opened()
    {
        if (m_opening.valid())
            m_source = m_opening.get();
        return m_source.get();
    }

    std::atomic<bool> m_mono{false};
    std::unique_ptr<AudioSource> m_source;
    std::future<std::unique_ptr<AudioSource>> m_opening;
};

} // namespace

std::unique_ptr<AudioSource> OpenAudioAside(AudioOpener open, std::function<void(const std::string&)> failed)
{
    return std::make_unique<AsideAudioSource>(std::move(open), std::move(failed));
}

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
    if (ext != "raw")
        if (auto wav = OpenPlainWav(path))
            return wav;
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
    if (ext != "raw")
        if (auto wav = OpenPlainWav(bytes))
            return wav;
    return OpenFfmpeg(err, bytes, RawFor(ext));
}

} // namespace platform::media
