// Sound from memory: any bytes are opened as an encoded sound and decoded to the end (bounded), rewound and
// read again, as the mixer does with archived audio.
#include "FuzzSupport.h"

#include "platform/media/AudioSource.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* block = new uint8_t[size > 0 ? size : 1];
    if (size > 0) std::memcpy(block, data, size);
    platform::media::AudioBytes bytes{std::shared_ptr<const uint8_t>(block, std::default_delete<uint8_t[]>()), size};
    std::string err;
    std::unique_ptr<platform::media::AudioSource> source = platform::media::OpenAudio(bytes, "", &err);
    if (!source) return 0;
    std::vector<float> lr(2 * 4096);
    for (int pass = 0; pass < 2; ++pass) {
        // At most a few seconds of sound per pass: enough to reach every decoding path of a small input.
        for (int blocks = 0; blocks < 64; ++blocks)
            if (source->Read(lr.data(), 4096) < 4096) break;
        if (!source->Rewind()) break;
    }
    (void)source->IsMono();
    return 0;
}
