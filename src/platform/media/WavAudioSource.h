#pragma once
// Uncompressed WAV files (integer PCM of 8, 16, 24 or 32 bits or 32-bit float, one or two channels, at 8 to
// 192 kHz) read without the media libraries: a novel whose sounds are all such files never loads them, which
// spares their start-up time and memory. Rates other than the mixer's are converted by windowed-sinc
// interpolation.
#include "platform/media/AudioSource.h"

#include <memory>
#include <string>

namespace platform::media {

// Null when the data is not such a WAV; the caller then tries the media libraries, which also give the reason
// when the data cannot be played at all.
std::unique_ptr<AudioSource> OpenPlainWav(const std::string& path);
std::unique_ptr<AudioSource> OpenPlainWav(const AudioBytes& bytes);

} // namespace platform::media
