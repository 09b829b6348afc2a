/*
 * Makes streams from files or memory blocks, and connects the mixer that sounds them to an output.
 * Initialize creates the mixer and opens an output on it; until that succeeds no stream can be
 * made. Streams start their voices on the mixer themselves, and Update carries the news back by
 * draining ended voices and telling the stream that holds each one. Decoders may open on worker
 * threads, which share only the failure list with the device.
 */
#include "engine/audio/tesMixerDevice.h"
#include "engine/audio/tesMixerAudioGroup.h"
#include "engine/audio/tesMixerStream.h"
#include "engine/core/DebugAlloc.h"
#include "engine/core/hcDebug.h"
#include "platform/media/SdlAudioOutput.h"
#include "platform/os/StoredPath.h"
#include "engine/core/Conversions.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace platform::media;

namespace {



bool WantsNullOutput()
{
    // An unset variable means no, and case does not matter: "NULL" counts as well.
    const char* setting = std::getenv("TESSIVO_AUDIO_OUTPUT");
    return setting && ToLower(setting) == "null";
}

} // namespace

tesMixerDevice::tesMixerDevice(std::unique_ptr<AudioOutput> output) : m_output(std::move(output)) {}

tesMixerDevice::~tesMixerDevice()
{
    Shutdown();
    // Streams still playing need the mixer to stop; they go before it.
    ReleaseAllStreams();
    if (m_output)
        m_output->Close();
    // The output was opened on the mixer, so it goes before the mixer does.
    m_output.reset();
    m_mixer.reset();
}

bool tesMixerDevice::Initialize()
{
    if (m_mixer)
        return true;
    // Kept local until an output is open: m_mixer doubles as the "initialized" mark, so a failed
    // Open leaves it null and Initialize can be tried again. Moving the pointer later does not
    // move the mixer the output refers to.
    auto mixer = std::make_unique<Mixer>();
    mixer->SetVoiceLimit(kVoiceLimit);
    std::string err;
    if (m_output) {
        if (!m_output->Open(*mixer, &err)) {
            LogError(hcDebug::Get(), "Failed to initialize FMOD (%s)", err.c_str());
            return false;
        }
        m_mixer = std::move(mixer);
        return true;
    }
    if (!WantsNullOutput()) {
        auto card = std::make_unique<SdlAudioOutput>();
        if (card->Open(*mixer, &err))
            m_output = std::move(card);
        else
            LogWarning(hcDebug::Get(), "No sound output (%s): sound plays silently", err.c_str());
    }
    if (!m_output) {
        m_output = std::make_unique<NullAudioOutput>();
        m_output->Open(*mixer, nullptr);
    }
    m_mixer = std::move(mixer);
    return true;
}

void tesMixerDevice::Shutdown()
{
    ReleaseStreams(true);
    hcAudioDevice::Shutdown();
}

void tesMixerDevice::Update(float elapsed)
{
    LogFailedOpens();
    if (m_mixer) {
        // Time advances before the ended voices are drained, so a sound that runs out in this step
        // is reported in the same Update.
        if (m_output && !m_output->Realtime())
            m_output->Advance(elapsed);
        std::vector<VoiceId> ended;
        m_mixer->DrainEnded(ended);
        for (VoiceId voice : ended)
            NotifyEnded(voice);
    }
    hcAudioDevice::Update(elapsed);
}

bool tesMixerDevice::IsSupportedExtension(const char* extension) const
{
    if (!extension)
        return false;
    // Listed in lower case and without the dot: "OGG" is lowered and matches, ".ogg" does not.
    static const char* const kExtensions[] = {"aiff", "it", "mid", "mod", "mp2", "mp3",
                                              "ogg", "raw", "s3m", "wav", "wma", "xm"};
    const std::string ext = ToLower(extension);
    for (const char* known : kExtensions) {
        if (ext == known)
            return true;
    }
    return false;
}

int tesMixerDevice::CreateStream(const char* path, hcAudioStreamBase** stream)
{
    if (!m_mixer) {
        LogError(hcDebug::Get(), "Can't load sound. FMOD is not initialized.");
        return -1;
    }
    const std::string file = path ? path : "";
    std::string err;
    auto source = OpenSource(file, AudioBytes{}, platform::os::FileExtension(file), &err);
    if (!source) {
        LogError(hcDebug::Get(), "Failed to load audio stream '%s' (%s)", file.c_str(), err.c_str());
        return -1;
    }
    // The path and extension go along because the opened decoder serves only the first play; later
    // plays open the file again.
    auto* created = new tesMixerStream(this, std::move(source), file, AudioBytes{}, platform::os::FileExtension(file));
    if (stream)
        *stream = created;
    return RegisterStream(created);
}

int tesMixerDevice::CreateSoundFromMemory(void* block, uint32_t length, hcAudioStreamBase** stream,
                                          const char* extension)
{
    // From here on the block is owned: by the stream, or freed with `bytes` when no stream is made.
    AudioBytes bytes;
    // The pointer is shared, so copies of `bytes` keep the block alive and the last one to go
    // frees it with DebugFree, the counterpart of the DebugAlloc it came from.
    if (block)
        bytes.data.reset(static_cast<const uint8_t*>(block), [](const uint8_t* p) { DebugFree(const_cast<uint8_t*>(p)); });
    bytes.size = length;
    if (!m_mixer) {
        LogError(hcDebug::Get(), "Can't load sound. FMOD is not initialized.");
        return -1;
    }
    const std::string ext = extension ? extension : "";
    std::string err;
    auto source = OpenSource(std::string(), bytes, ext, &err);
    if (!source) {
        LogError(hcDebug::Get(), "Failed to load audio stream buffer (%s)", err.c_str());
        return -1;
    }
    auto* created = new tesMixerStream(this, std::move(source), std::string(), std::move(bytes), ext);
    if (stream)
        *stream = created;
    return RegisterStream(created);
}

std::unique_ptr<AudioSource> tesMixerDevice::OpenSource(const std::string& path, const AudioBytes& bytes,
                                                        const std::string& extension, std::string* err)
{
    // The pointer decides, not the size: a block of zero length still counts as memory.
    const bool inMemory = bytes.data != nullptr;
    if (!m_opensAside)
        return inMemory ? OpenAudio(bytes, extension, err) : OpenAudio(path, err);
    // What fails at once: nothing to read.
    if (inMemory ? bytes.size == 0 : std::ifstream(path, std::ios::binary | std::ios::ate).tellg() <= 0) {
        // Opened at its end, a file reports its size through tellg, or -1 when it could not be
        // opened, so missing and empty files both land here.
        if (err)
            *err = inMemory ? "no data" : "cannot open the file or it is empty";
        return nullptr;
    }
    // Captured by value, since this may run after the caller has returned; the copy of `bytes`
    // holds the memory block until then.
    AudioOpener open = [path, bytes, extension](std::string* why) {
        return bytes.data ? OpenAudio(bytes, extension, why) : OpenAudio(path, why);
    };
    // Held weakly because the device may be destroyed before a worker finishes; the message is
    // then dropped.
    std::weak_ptr<FailedOpens> failures = m_failedOpens;
    const std::string name = inMemory ? std::string("memory block") : path;
    return OpenAudioAside(std::move(open), [failures, name](const std::string& why) {
        if (std::shared_ptr<FailedOpens> to = failures.lock()) {
            std::lock_guard<std::mutex> lock(to->mutex);
            to->messages.push_back("Failed to load audio stream '" + name + "' (" + why + ")");
        }
    });
}

void tesMixerDevice::LogFailedOpens()
{
    std::vector<std::string> messages;
    {
        // Swapped out under the lock and logged after it, so a worker waits for the swap at most,
        // not for the log.
        std::lock_guard<std::mutex> lock(m_failedOpens->mutex);
        messages.swap(m_failedOpens->messages);
    }
    for (const std::string& message : messages)
        LogError(hcDebug::Get(), "%s", message.c_str());
}

void tesMixerDevice::BeginCommandBatch()
{
    if (m_mixer)
        m_mixer->BeginBatch();
}

void tesMixerDevice::EndCommandBatch()
{
    if (m_mixer)
        m_mixer->EndBatch();
}

void tesMixerDevice::SetStealableGroup(const std::string& name)
{
    // FindGroup searches by name, so the group must have been added first; an unknown name is
    // ignored. The cast relies on the group being a tesMixerAudioGroup.
    auto* group = static_cast<tesMixerAudioGroup*>(FindGroup(name));
    if (m_mixer && group && group->HasMixerGroup())
        m_mixer->SetStealable(group->GetMixerGroup(), true);
}

void tesMixerDevice::OnVoicesStopped(const std::vector<VoiceId>& voices)
{
    for (VoiceId voice : voices)
        NotifyEnded(voice);
}

void tesMixerDevice::NotifyEnded(VoiceId voice)
{
    // Streams that are not playing also hold kNoVoice, so without this check the first idle one
    // would be told that it ended.
    if (voice == kNoVoice)
        return;
    // A voice that no stream holds any more, such as one whose stream already stopped it, finds no
    // match and is ignored.
    for (auto& [id, stream] : m_streams) {
        if (std::strcmp(stream->GetBackendName(), kBackendName) != 0)
            continue;
        auto* mixerStream = static_cast<tesMixerStream*>(stream.get());
        if (mixerStream->GetVoice() == voice) {
            mixerStream->OnChannelEnd();
            return;
        }
    }
}
