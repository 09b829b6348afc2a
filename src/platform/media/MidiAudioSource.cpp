/*
 * Turns a MIDI file held in memory into stereo float audio by running FluidSynth with a sound
 * font. OpenMidi finds a font, opens the library once into the shared table g_fluid, then builds a
 * source whose player feeds notes to a synthesizer as Read renders frames. The source makes its
 * library calls through that table, so none may be opened before LoadFluid has succeeded. Without
 * FluidSynth in the build, OpenMidi and MidiAvailable just report that.
 */
#include "platform/media/MidiAudioSource.h"

#include <cstdlib>
#include <filesystem>

#ifdef TESSIVO_HAVE_FLUIDSYNTH
#include "platform/os/SharedLibrary.h"
#include <fluidsynth.h>

#include <mutex>
#endif

namespace platform::media {

std::string FindSoundFont()
{
    // A set and non-empty variable wins and is returned unchecked; a wrong path shows only when
    // the font is loaded.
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

// FluidSynth and the libraries it pulls in are opened when the first MIDI music plays, not at start-up: most
// games never play MIDI, and loading them costs every start time and memory.
#define TESSIVO_FLUID_CALLS(X)                                                                                     \
    X(delete_fluid_player)                                                                                         \
    X(delete_fluid_settings)                                                                                       \
    X(delete_fluid_synth)                                                                                          \
    X(fluid_player_add_mem)                                                                                        \
    X(fluid_player_get_status)                                                                                     \
    X(fluid_player_play)                                                                                           \
    X(fluid_player_stop)                                                                                           \
    X(fluid_set_log_function)                                                                                      \
    X(fluid_settings_setint)                                                                                       \
    X(fluid_settings_setnum)                                                                                       \
    X(fluid_settings_setstr)                                                                                       \
    X(fluid_synth_sfload)                                                                                          \
    X(fluid_synth_write_float)                                                                                     \
    X(new_fluid_player)                                                                                            \
    X(new_fluid_settings)                                                                                          \
    X(new_fluid_synth)

struct FluidCalls
{
#define TESSIVO_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    TESSIVO_FLUID_CALLS(TESSIVO_FLUID_MEMBER)
#undef TESSIVO_FLUID_MEMBER
};

FluidCalls g_fluid;

// Opens the library once and silences its printing to stderr (our callers report failures through their own
// log); false with *err set when it cannot be opened.
bool LoadFluid(std::string* err)
{
    // The outcome is kept for the life of the process: after a failure there is no second attempt,
    // and later callers get the same reason.
    static std::once_flag once;
    static bool loaded = false;
    static std::string problem;
    std::call_once(once, [] {
        void* library = platform::os::OpenLibrary(TESSIVO_FLUIDSYNTH_SONAME, problem, true);
        if (library == nullptr) return;
        // Filled in a local table first, so g_fluid stays all null unless each function was found.
        // The return inside the macro leaves only the lambda, with loaded still false.
        FluidCalls calls;
#define TESSIVO_FLUID_RESOLVE(name)                                                                                \
    calls.name = reinterpret_cast<decltype(calls.name)>(                                                          \
        platform::os::LibraryFunction(library, TESSIVO_FLUIDSYNTH_SONAME, #name, problem));                        \
    if (calls.name == nullptr) return;
        TESSIVO_FLUID_CALLS(TESSIVO_FLUID_RESOLVE)
#undef TESSIVO_FLUID_RESOLVE
        g_fluid = calls;
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            g_fluid.fluid_set_log_function(level, nullptr, nullptr);
        loaded = true;
    });
    if (!loaded && err)
        *err = "MIDI is not supported: " + problem;
    return loaded;
}

class MidiAudioSource : public AudioSource
{
public:
    MidiAudioSource(AudioBytes bytes, std::string soundFont) : m_bytes(std::move(bytes)), m_soundFont(std::move(soundFont)) {}
    ~MidiAudioSource() override { Close(); }
    MidiAudioSource(const MidiAudioSource&) = delete;
    MidiAudioSource& operator=(const MidiAudioSource&) = delete;

    // Builds settings, synth and player in that order, each needing the one before. Closing first
    // lets Rewind use this to start over.
    bool Open(std::string* err)
    {
        Close();
        m_settings = g_fluid.new_fluid_settings();
        if (!m_settings)
            return Fail(err, "cannot create MIDI settings");
        g_fluid.fluid_settings_setnum(m_settings, "synth.sample-rate", kRate);
        // The player counts time by samples rendered, not by the system clock, so decoding ahead
        // of playback keeps the tempo right.
        g_fluid.fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        // Turns off the synth's own locking, so calls on one source must not overlap.
        g_fluid.fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        m_synth = g_fluid.new_fluid_synth(m_settings);
        if (!m_synth)
            return Fail(err, "cannot create the MIDI synthesizer");
        if (g_fluid.fluid_synth_sfload(m_synth, m_soundFont.c_str(), 1) == FLUID_FAILED)
            return Fail(err, "cannot load the sound font " + m_soundFont);
        m_player = g_fluid.new_fluid_player(m_synth);
        if (!m_player)
            return Fail(err, "cannot create the MIDI player");
        if (g_fluid.fluid_player_add_mem(m_player, m_bytes.data.get(), m_bytes.size) != FLUID_OK)
            return Fail(err, "not a MIDI file");
        if (g_fluid.fluid_player_play(m_player) != FLUID_OK)
            return Fail(err, "cannot start the MIDI player");
        return true;
    }

    int Read(float* lr, int frames) override
    {
        if (!m_player || frames <= 0)
            return 0;
        // The state is tested only before a block, so the block in which the song ends is still
        // returned whole; the next call gives 0, which the mixer takes as the end.
        if (g_fluid.fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING)
            return 0;
        // Both channels go into one buffer: left starts at 0 and right at 1, each stepping by 2,
        // so three frames fill 0, 2, 4 and 1, 3, 5.
        g_fluid.fluid_synth_write_float(m_synth, frames, lr, 0, 2, lr, 1, 2);
        return frames;
    }

    // Starting over rebuilds everything and loads the sound font again. On failure the source
    // stays closed and Read gives 0.
    bool Rewind() override { return Open(nullptr); }
    bool IsMono() const override { return false; }

private:
    // Releases whatever Open had made so far and returns false, so each failing step can return it
    // directly.
    bool Fail(std::string* err, const std::string& text)
    {
        if (err)
            *err = text;
        Close();
        return false;
    }

    // Reverse of creation, as the player uses the synth and the synth uses the settings. Clearing
    // the pointers makes a second call do nothing.
    void Close()
    {
        if (m_player) {
            g_fluid.fluid_player_stop(m_player);
            g_fluid.delete_fluid_player(m_player);
        }
        if (m_synth)
            g_fluid.delete_fluid_synth(m_synth);
        if (m_settings)
            g_fluid.delete_fluid_settings(m_settings);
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
    // The font is looked for before the library is opened, so a machine without one never pays for
    // loading FluidSynth here.
    const std::string font = FindSoundFont();
    if (font.empty()) {
        if (err)
            *err = "MIDI is not supported: no General MIDI sound font is installed";
        return nullptr;
    }
    if (!LoadFluid(err))
        return nullptr;
    auto source = std::make_unique<MidiAudioSource>(bytes, font);
    if (!source->Open(err))
        return nullptr;
    return source;
}

// Looks only for a font and does not open FluidSynth, so OpenMidi can still fail after a true
// answer.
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
