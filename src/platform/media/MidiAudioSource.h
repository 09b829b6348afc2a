#pragma once
// Renders Standard MIDI Files through FluidSynth with a General MIDI sound font (only when the build has it).
#include "platform/media/AudioSource.h"

#include <memory>
#include <string>

namespace platform::media {

// Returns null with *err set when MIDI cannot be played (no FluidSynth in this build, no sound font, bad data).
std::unique_ptr<AudioSource> OpenMidi(const AudioBytes& bytes, std::string* err);

// The sound font used for MIDI: $TESSIVO_SOUNDFONT when set, else the first General MIDI font installed.
std::string FindSoundFont();

} // namespace platform::media
