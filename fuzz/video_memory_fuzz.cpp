// Video: the input is written to a scratch file and opened by an unthreaded decoder with a sound sink and a
// hand-driven clock, then played for a few seconds of media time, sought and played again.
#include "FuzzSupport.h"

#include "platform/media/video/VideoDecoder.h"
#include "platform/media/video/VideoSoundSink.h"

#include <fstream>

namespace {

class DiscardSound : public platform::media::VideoSoundSink
{
public:
    void Write(const float* lr, int frames, double) override
    {
        volatile float sum = 0;
        for (int i = 0; i < frames * 2; ++i) sum = sum + lr[i];
    }
    void Clear() override {}
    void SetPaused(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::ScratchFolder() + "/video.bin";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    DiscardSound sound;
    uint64_t now = 0;
    platform::media::VideoDecoder::Options options;
    options.threaded = false;
    options.clock = [&now] { return now; };
    options.sound = &sound;
    platform::media::VideoDecoder decoder(options);
    std::string err;
    if (!decoder.Open(path, &err)) return 0;
    decoder.Run();
    for (int step = 0; step < 40; ++step) {
        now += 100;
        decoder.Pump();
        platform::media::VideoDecoder::Event event;
        while (decoder.PollEvent(event)) {
        }
        if (step == 20) decoder.Seek(0.5);
    }
    decoder.Close();
    return 0;
}
