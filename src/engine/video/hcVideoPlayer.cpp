/*
 * Plays one video file into a texture while the engine's mixer carries its sound. Open goes
 * through BuildGraph, which creates the sound output, then the decoder that is handed it, then the
 * texture renderer; Close takes the decoder down first. Each Update pumps the decoder, uploads the
 * current picture when its serial is new, lines the sound up with the decoder's position and,
 * while playing, handles one event. The decoder's frame mutex guards the picture: RefreshTexture
 * takes it for a single upload, while Lock keeps it in m_frameLock until Unlock or Close.
 */
#include "engine/video/hcVideoPlayer.h"

#include "engine/assets/hcTexture.h"
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/video/VideoChannelSet.h"
#include "engine/video/hcTextureRenderer.h"
#include "engine/video/hcVideoObserver.h"
#include "platform/media/video/MixerVideoSound.h"

#include <cmath>

namespace {

using VideoHook = void (hcObserver<hcVideoNotifier>::*)(hcVideoPlayer*);

// The result code logged when the video stream has no decoder or yields no picture.
constexpr uint32_t kCannotRender = 0x80040218u;

// The mixer of the engine's audio device, or null. Video voices play outside every group the story uses
// (the mixer's master group), so stopping or fading music and effects leaves videos alone.
platform::media::Mixer* VideoSoundMixer()
{
    if (!hcAudioDeviceRegistry::Exists()) return nullptr;
    // The cast gives null both when no device was found and when the one found is of another type,
    // so either case leaves videos without sound.
    auto* device = dynamic_cast<tesMixerDevice*>(hcAudioDeviceRegistry::Get()->FindDevice(tesMixerDevice::kBackendName));
    return device != nullptr ? device->GetMixer() : nullptr;
}

} // namespace

static void Announce(hcVideoPlayer* player, VideoHook hook) { hcVideoNotifier::Get()->NotifyAll(hook, player); }

hcVideoPlayer::hcVideoPlayer() = default;

// Close announces OnVideoClosed with this pointer, and by then the part belonging to a derived
// class has already been destroyed.
hcVideoPlayer::~hcVideoPlayer() { Close(); }

void hcVideoPlayer::SetDecoderOptions(bool threaded, platform::media::VideoDecoder::ClockMs clock)
{
    m_threaded = threaded;
    m_clock = std::move(clock);
}

// From 0.1 upwards the volume maps linearly onto 0.64 to 1.0 of the range, so 0.5 gives 0.8 and a
// level of about -2000. Just below 0.1 the level drops straight from about -3600 to -10000.
int hcVideoPlayer::VolumeToLevel(float volume)
{
    const float mapped = volume < 0.1f ? 0.0f : 0.6f + 0.4f * volume;
    return static_cast<int>(mapped * 10000.0f) - 10000;
}

float hcVideoPlayer::VolumeToGain(float volume)
{
    const int level = VolumeToLevel(volume);
    // -10000 stands for silence and must be caught here, as the formula below would still give
    // 0.00001. A level of -2000 (20 dB down) gives 10 to the power -1, a gain of 0.1.
    if (level <= -10000) return 0.0f;
    // Above full volume the level is positive; the mixer cannot amplify, so it is held at unity.
    return std::min(1.0f, static_cast<float>(std::pow(10.0, level / 2000.0)));
}

bool hcVideoPlayer::Open(const std::string& path, bool autoplay)
{
    const Failure failure = BuildGraph(path);
    if (failure != Failure::None) {
        hcDebug* log = hcDebug::Get();
        if (failure == Failure::Texture) log->Write("Failed to initialize D3D texture", hcDebug::Error, true);
        // BuildGraph can fail with some of its objects already made; dropping them all makes
        // GetTexture and the size methods fall back to the placeholder.
        Close();
        LogError(log, "Failed to load video: %s", path.c_str());
        return false;
    }
    m_opened = true;
    // If Play fails, the result is false but the channel stays opened with its graph intact.
    return autoplay ? Play() : true;
}

hcVideoPlayer::Failure hcVideoPlayer::BuildGraph(const std::string& path)
{
    // Reopening starts from nothing, so observers get OnVideoClosed on each Open, even when no
    // video was open before.
    Close();
    hcDebug* log = hcDebug::Get();
    // Without a mixer m_sound stays null and the video still opens. The gain comes from m_volume,
    // so a volume set before Open takes effect here.
    if (platform::media::Mixer* mixer = VideoSoundMixer())
        m_sound = std::make_unique<platform::media::MixerVideoSound>(*mixer, platform::media::kMasterGroup,
                                                                     VolumeToGain(m_volume));

    platform::media::VideoDecoder::Options options;
    options.threaded = m_threaded;
    options.clock = m_clock;
    // This is a bare pointer into m_sound, which therefore has to outlive the decoder.
    options.sound = m_sound.get();
    m_decoder = std::make_unique<platform::media::VideoDecoder>(options);
    std::string reason;
    if (!m_decoder->Open(path, &reason)) {
        LogDetail(log, "%s", reason.c_str());
        switch (m_decoder->GetOpenError()) {
        case platform::media::VideoDecoder::OpenError::NoVideoStream:
            LogError(log, "Could not find output pin!");
            return Failure::Pin;
        case platform::media::VideoDecoder::OpenError::NoPicture:
            LogError(log, "Could not render source output pin!  hr=0x%x", kCannotRender);
            return Failure::Render;
        default:
            LogError(log, "Could not add source filter to graph!");
            return Failure::Source;
        }
    }
    m_renderer = std::make_unique<hcTextureRenderer>();
    if (!m_renderer->SetMediaType(m_decoder->Width(), m_decoder->Height())) return Failure::Texture;
    // Uploads a picture the decoder already has, so the texture can show it before the first
    // Update.
    RefreshTexture();
    // Volume changes need somewhere for the sound to go.
    if (m_decoder->HasSound() && !m_sound) LogError(log, "Could not find DirectShow audio pin.");
    return Failure::None;
}

void hcVideoPlayer::Close()
{
    // Sent before anything is torn down, while the player still has its decoder and texture.
    Announce(this, &hcObserver<hcVideoNotifier>::OnVideoClosed);
    // The mutex comes from the decoder, so it has to be released before the decoder is destroyed.
    if (m_frameLock.owns_lock()) m_frameLock.unlock();
    m_frameLock = {};
    // The decoder joins its thread before anything it writes to goes away.
    m_decoder.reset();
    m_sound.reset();
    m_renderer.reset();
    // Serials belong to one decoder; a value left over could make a picture from the next one look
    // already uploaded.
    m_uploadedSerial = 0;
    m_opened = false;
    m_playing = false;
}

bool hcVideoPlayer::Play()
{
    if (!m_decoder || m_playing) return false;
    if (!m_decoder->Run()) return false;
    Announce(this, &hcObserver<hcVideoNotifier>::OnVideoStarted);
    m_playing = true;
    return true;
}

bool hcVideoPlayer::Stop()
{
    if (!m_decoder || !m_playing) return false;
    if (!m_decoder->Stop()) return false;
    Announce(this, &hcObserver<hcVideoNotifier>::OnVideoStopped);
    m_playing = false;
    return true;
}

// Pausing sends no notification. It clears m_playing, so Stop and Seek return false until Play
// resumes.
bool hcVideoPlayer::Pause()
{
    if (!m_decoder || !m_playing) return false;
    if (!m_decoder->Pause()) return false;
    m_playing = false;
    return true;
}

bool hcVideoPlayer::Seek(double seconds)
{
    if (!m_decoder || !m_playing) return false;
    return m_decoder->Seek(seconds);
}

void hcVideoPlayer::SetVolume(float volume)
{
    // Kept even when there is no sound output, for the next BuildGraph to use.
    m_volume = volume;
    if (m_sound) m_sound->SetGain(VolumeToGain(volume));
}

void hcVideoPlayer::Update()
{
    if (!m_decoder) return;
    m_decoder->Pump();
    RefreshTexture();
    if (m_sound) m_sound->Sync(m_decoder->Position());
    // Pictures and sound are brought up to date even when paused; only events wait for playback.
    if (!m_playing) return;
    platform::media::VideoDecoder::Event event;
    if (!m_decoder->PollEvent(event)) return;
    switch (event) {
    case platform::media::VideoDecoder::Event::Complete:
        if (m_loop) {
            // A looping video stays in the playing state and observers hear nothing of the
            // restart.
            m_decoder->Seek(0.0);
        } else {
            // Stopping first clears m_playing and sends OnVideoStopped ahead of OnVideoFinished.
            Stop();
            Announce(this, &hcObserver<hcVideoNotifier>::OnVideoFinished);
        }
        break;
    case platform::media::VideoDecoder::Event::StreamError:
        LogError(hcDebug::Get(), "Unknown error in stream.");
        break;
    case platform::media::VideoDecoder::Event::SoundDropped:
        LogWarning(hcDebug::Get(), "The video plays without its sound: %s", m_decoder->SoundDropReason().c_str());
        break;
    }
}

void hcVideoPlayer::RefreshTexture()
{
    if (!m_decoder || !m_renderer) return;
    // Lock calls this with the mutex already held, and a std::mutex must not be locked twice by
    // one thread. Otherwise the local lock holds it until the return.
    const bool locked = m_frameLock.owns_lock();
    std::unique_lock<std::mutex> lock;
    if (!locked) lock = std::unique_lock<std::mutex>(m_decoder->FrameLock());
    const platform::media::VideoFrame& frame = m_decoder->Frame();
    // The serial is recorded only after a successful upload, so a failed one is tried again on the
    // next call.
    if (frame.serial != m_uploadedSerial && m_renderer->DoRenderSample(frame)) m_uploadedSerial = frame.serial;
}

void hcVideoPlayer::RecreateTexture()
{
    if (m_renderer) {
        m_renderer->RecreateTexture();
        // The new texture lacks the picture, whose serial would otherwise match and stop the
        // upload.
        m_uploadedSerial = 0;
        RefreshTexture();
    }
    Announce(this, &hcObserver<hcVideoNotifier>::OnVideoTextureChanged);
}

hcDXTexture* hcVideoPlayer::GetTexture() const
{
    if (m_renderer) return m_renderer->GetTexture();
    const hcTexture* placeholder = VideoChannelSet::GetPlaceholder();
    return placeholder != nullptr ? placeholder->GetHardwareTexture() : nullptr;
}

hcPoint hcVideoPlayer::GetVideoSize() const
{
    if (m_renderer) return {m_renderer->GetVideoWidth(), m_renderer->GetVideoHeight()};
    const hcTexture* placeholder = VideoChannelSet::GetPlaceholder();
    return placeholder != nullptr ? placeholder->GetContentSize() : hcPoint{};
}

hcPoint hcVideoPlayer::GetTextureSize() const
{
    // Unlike GetVideoSize, this measures the texture itself, and it falls back to the placeholder
    // when the renderer has no texture.
    if (m_renderer && m_renderer->GetTexture() != nullptr) {
        const gfx::Size size = m_renderer->GetTexture()->GetActualSize();
        return {static_cast<int32_t>(size.w), static_cast<int32_t>(size.h)};
    }
    const hcTexture* placeholder = VideoChannelSet::GetPlaceholder();
    return placeholder != nullptr ? placeholder->GetActualSize() : hcPoint{};
}

void hcVideoPlayer::Lock()
{
    // Locks are not counted: a second Lock does nothing, and the first Unlock releases the mutex.
    if (!m_renderer || !m_decoder || m_frameLock.owns_lock()) return;
    m_frameLock = std::unique_lock<std::mutex>(m_decoder->FrameLock());
    RefreshTexture();
}

void hcVideoPlayer::Unlock()
{
    if (m_frameLock.owns_lock()) m_frameLock.unlock();
}
