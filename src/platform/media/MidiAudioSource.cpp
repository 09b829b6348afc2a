#include "platform/media/MidiAudioSource.h"

#include <cstdlib>
#include <filesystem>

#ifdef TESSIVO_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace platform::media {

std::string FindSoundFont()
{
    if (const char* env = std::getenv("TESSIVO_SOUNDFONT"); env && *env)
        return env;
    static const char* const kCandidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    std::error_code ec;
    for (const char* path : kCandidates) {
        if (std::filesystem::exists(path, ec))
            return path;
    }
    return {};
}

#ifdef TESSIVO_HAVE_FLUIDSYNTH

namespace {

// FluidSynth prints to stderr by default; our callers report failures through their own log instead.
void SilenceFluidLog()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
}

class MidiAudioSource : public AudioSource
{
public:
    MidiAudioSource(AudioBytes bytes, std::string soundFont) : m_bytes(std::move(bytes)), m_soundFont(std::move(soundFont)) {}
    ~MidiAudioSource() override { Close(); }
    MidiAudioSource(const MidiAudioSource&) = delete;
    MidiAudioSource& operator=(const MidiAudioSource&) = delete;

    bool Open(std::string* err)
    {
        Close();
        m_settings = new_fluid_settings();
        if (!m_settings)
            return Fail(err, "cannot create MIDI settings");
        fluid_settings_setnum(m_settings, "synth.sample-rate", kRate);
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        m_synth = new_fluid_synth(m_settings);
        if (!m_synth)
            return Fail(err, "cannot create the MIDI synthesizer");
        if (fluid_synth_sfload(m_synth, m_soundFont.c_str(), 1) == FLUID_FAILED)
            return Fail(err, "cannot load the sound font " + m_soundFont);
        m_player = new_fluid_player(m_synth);
        if (!m_player)
            return Fail(err, "cannot create the MIDI player");
        if (fluid_player_add_mem(m_player, m_bytes.data.get(), m_bytes.size) != FLUID_OK)
            return Fail(err, "not a MIDI file");
        if (fluid_player_play(m_player) != FLUID_OK)
            return Fail(err, "cannot start the MIDI player");
        return true;
    }

    int Read(float* lr, int frames) override
    {
        if (!m_player || frames <= 0)
            return 0;
        if (fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING)
            return 0;
        fluid_synth_write_float(m_synth, frames, lr, 0, 2, lr, 1, 2);
        return frames;
    }

    bool Rewind() override { return Open(nullptr); }
    bool IsMono() const override { return false; }

private:
    bool Fail(std::string* err, const std::string& text)
    {
        if (err)
            *err = text;
        Close();
        return false;
    }

    void Close()
    {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
        }
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
        m_player = nullptr;
        m_synth = nullptr;
        m_settings = nullptr;
    }

    AudioBytes m_bytes;
    std::string m_soundFont;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
};

} // namespace

std::unique_ptr<AudioSource> OpenMidi(const AudioBytes& bytes, std::string* err)
{
    SilenceFluidLog();
    const std::string font = FindSoundFont();
    if (font.empty()) {
        if (err)
            *err = "MIDI is not supported: no General MIDI sound font is installed";
        return nullptr;
    }
    auto source = std::make_unique<MidiAudioSource>(bytes, font);
    if (!source->Open(err))
        return nullptr;
    return source;
}

bool MidiAvailable(std::string* why)
{
    if (!FindSoundFont().empty())
        return true;
    if (why)
        *why = "no General MIDI sound font is installed";
    return false;
}

#else

std::unique_ptr<AudioSource> OpenMidi(const AudioBytes&, std::string* err)
{
    if (err)
        *err = "MIDI is not supported: this build has no FluidSynth";
    return nullptr;
}

bool MidiAvailable(std::string* why)
{
    if (why)
        *why = "this build has no FluidSynth";
    return false;
}

#endif

} // namespace platform::media
