// The SDL output on SDL's silent "dummy" driver: it opens, pulls the mixer in real time and closes cleanly.
#include "platform/media/Mixer.h"
#include "platform/media/SdlAudioOutput.h"
#include "platform/media/TestSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace platform::media;

// A short sound, and one several times longer than a voice's ring, which needs the feeder to top the ring up
// while it plays.
TEST(SdlAudioOutput, PlaysASoundToItsEndOnTheDummyDriver)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (long long frames : {2400LL, 3LL * kRate / 2}) {
        SCOPED_TRACE(frames);
        Mixer mixer;
        SdlAudioOutput output;
        std::string err;
        ASSERT_TRUE(output.Open(mixer, &err)) << err;
        EXPECT_TRUE(output.Realtime());
        const VoiceId id = mixer.Start(std::make_unique<testsounds::ConstantSource>(frames, 0.1f, 0.1f), 1.0f, 0.0f,
                                       0, kMasterGroup);
        // Waiting for a real-time driver; this checks the threads hand over, not how fast they run.
        std::vector<VoiceId> ended;
        for (int i = 0; i < 1000 && ended.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            mixer.DrainEnded(ended);
        }
        EXPECT_EQ(ended, std::vector<VoiceId>{id});
        output.Close();
    }
}
