// The engine's smoke program: stands in for the editor until it exists. It opens a window and shows a small
// scene turning on the story application (or draws one frame off-screen into a PNG), and can play a
// cross-faded tone.
#include "story/app/tesApplication.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/SdlHost.h"
#include "platform/input/InputEvents.h"

#include <SDL.h>
#include <fstream>
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/DebugAlloc.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A generated tone handed over as packed bytes (a mono 16-bit WAV image), as a package would hand a sound.
class ToneAudio : public tesPlayableAudio
{
public:
    // Builds the whole WAV image up front: a 44-byte header, then 96000 samples, which is 2
    // seconds at 48000 a second. At 220 Hz that holds 440 full cycles, so the looped tone joins
    // without a jump; a frequency that leaves a part cycle would click.
    ToneAudio(const char* name, double hz) : m_name(name)
    {
        const int rate = 48000, frames = rate * 2;
        // Writes the low byte first, as WAV requires: 48000 (0xBB80) in 4 bytes becomes 80 BB 00
        // 00.
        auto put = [this](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                m_wav.push_back(uint8_t(v >> (8 * i)));
        };
        m_wav.insert(m_wav.end(), {'R', 'I', 'F', 'F'});
        // The RIFF size counts what follows it: 36 more header bytes plus 192000 bytes of samples,
        // 192036.
        put(36 + frames * 2, 4);
        m_wav.insert(m_wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // Format chunk: its length of 16, PCM, one channel, the sample rate, 96000 bytes a second,
        // 2 bytes a frame, 16 bits a sample.
        put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
        m_wav.insert(m_wav.end(), {'d', 'a', 't', 'a'});
        put(frames * 2, 4);
        // The peak of 8000 is about a quarter of the 16-bit range. Going through int16_t and
        // uint16_t keeps the two's complement bits, so -8000 is stored as 0xE0C0.
        for (int i = 0; i < frames; ++i)
            put(uint16_t(int16_t(std::lround(std::sin(2.0 * M_PI * hz * i / rate) * 8000.0))), 2);
    }
    std::string GetAudioName() const override { return m_name; }
    bool IsPacked() const override { return true; }
    // Each call hands out a fresh copy in a block from DebugAlloc. This object keeps no pointer to
    // the block, so it never frees it.
    bool ReadPackedData(void** block, uint32_t* length) override
    {
        *length = uint32_t(m_wav.size());
        *block = DebugAlloc(*length, __FILE__, __LINE__);
        std::memcpy(*block, m_wav.data(), m_wav.size());
        return true;
    }
    void CloseArchiveAsset() override {}
    std::string GetSourcePath() const override { return std::string(m_name) + ".wav"; }

private:
    // Only the pointer is kept, so the text must outlive the object; the callers here pass
    // literals.
    const char* m_name;
    std::vector<uint8_t> m_wav;
};

// Plays a looping tone in the music group, cross-fades to a second one and reports the two volumes.
void AudioSmoke()
{
    SetUpAudio();
    hcAudioDeviceRegistry* registry = hcAudioDeviceRegistry::Get();
    hcAudioDevice* device = registry->GetFirstDevice();
    tesAudioManager* manager = tesAudioManager::Get();
    // The tones are locals of this function, so they outlive both Destroy calls at its end.
    ToneAudio low("low", 220.0), high("high", 330.0);
    manager->Play(&low, tesAudioManager::kMusic, 0.8f, 0.0f, tesAudioManager::kLoop);
    // Taken before the cross-fade so that the first tone can still be looked up once the music
    // group plays the second.
    const int first = manager->GetMusicStreamId();
    constexpr float kStep = 0.02f;
    // 300 steps of 0.02 s make 6 seconds. The sleep keeps the fixed step near real time, and the
    // second tone starts at frame 50, after 1 second.
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 50)
            manager->Play(&high, tesAudioManager::kMusic, 0.8f, 0.0f, tesAudioManager::kLoop | tesAudioManager::kCrossFade);
        registry->Update(kStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Reports once a second, looking both streams up again by id rather than keeping pointers
        // to them. Before the cross-fade both ids find the same stream, and the b != a test then
        // prints 0 for the high tone. A first stream that is no longer found prints as 0 and
        // stopped.
        if (frame % 50 == 49) {
            hcAudioStreamBase* a = device ? device->FindStream(first) : nullptr;
            hcAudioStreamBase* b = device ? device->FindStream(manager->GetMusicStreamId()) : nullptr;
            std::printf("  %.1f s: low %.2f%s, high %.2f\n", (frame + 1) * kStep, a ? a->GetVolume() : 0.0f,
                        a && a->IsPlaying() ? "" : " (stopped)", b && b != a ? b->GetVolume() : 0.0f);
        }
    }
    // Read before the manager is destroyed.
    std::printf("Music now: %s\n", manager->GetMusicState().assetName.c_str());
    tesAudioManager::Destroy();
    hcAudioDeviceRegistry::Destroy();
}

// Shared by the engine settings, the window, the off-screen host, the input translation and the
// read-back, which must all agree on the size.
constexpr int kWidth = 800, kHeight = 600;

// A solid picture with a lighter border, made in memory and loaded as a texture asset.
hcTexture* MakeTexture(const char* name, uint32_t argb)
{
    gfx::Image picture;
    picture.w = picture.h = 64;
    picture.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The border is 4 pixels wide: columns and rows 0 to 3 and 60 to 63.
            const bool edge = x < 4 || y < 4 || x > 59 || y > 59;
            picture.SetPixelArgb(x, y, edge ? 0xFFFFFFFFu : argb);
        }
    const std::vector<uint8_t> png = gfx::EncodePng(picture);
    auto* texture = new hcTexture(name);
    // A texture that fails to load is deleted here, before the asset manager has heard of it, and
    // the caller gets null.
    if (!texture->LoadSourceFromMemory(png.data(), uint32_t(png.size()))) {
        delete texture;
        return nullptr;
    }
    return hcAssetManager::Get()->RegisterNamedTexture(name, texture);
}

// Three coloured cards in a group that turns, each card turning the other way about its centre.
class SmokeApplication : public tesApplication
{
public:
    using tesApplication::Render;

protected:
    bool Initialize() override
    {
        // The base goes first because the scene root used below comes from it.
        if (!tesApplication::Initialize()) return false;
        m_group = new hcContainer(nullptr, "Cards");
        m_group->SetPositionXY(kWidth / 2.0f, kHeight / 2.0f);
        GetSceneRoot()->AddChild(m_group);
        const uint32_t colours[] = {0xFFC03030u, 0xFF30A040u, 0xFF3050C0u};
        for (int i = 0; i < 3; ++i) {
            auto* card = new hcImage(nullptr, "Card" + std::to_string(i));
            card->SetTexture(MakeTexture(("card" + std::to_string(i)).c_str(), colours[i]));
            card->SetSizeXY(160, 160);
            // The pivot is half the card's 160 by 160 size, so a card turns about its own centre.
            card->SetPivot({80, 80});
            // Gives x positions of -200, 0 and 200 around the group's origin, which leaves 40
            // pixels between unturned cards.
            card->SetPositionXY(-200.0f + 200.0f * float(i), 0);
            m_group->AddChild(card);
            m_cards.push_back(card);
        }
        return true;
    }
    void Update(float seconds) override
    {
        tesApplication::Update(seconds);
        // Rotations are set from the running total instead of being added up on the objects. After
        // 2 seconds the angle is 2.5, the group stands at 0.75 and each card at -2.5 within it.
        // Starting from 0.5 means that even a single frame shows the scene turned.
        m_angle += seconds;
        m_group->SetRotation(m_angle * 0.3f);
        for (hcObject* card : m_cards) card->SetRotation(-m_angle);
    }

private:
    hcContainer* m_group = nullptr;
    std::vector<hcObject*> m_cards;
    float m_angle = 0.5f;
};

// Both the window and the off-screen path start here, so they draw the same scene at the same
// size. On failure the reason is printed and the caller keeps its error result.
bool StartEngine(SmokeApplication& app, gfx::SurfaceHost* host)
{
    EngineSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.clearColor = hcColor(0xFF202028u);
    app.SetViewportSize(kWidth, kHeight);
    if (!app.Init(host, settings, false, false)) {
        std::fprintf(stderr, "The engine could not start: %s\n", hcDirectXDevice::Get()->GetLastErrorText().c_str());
        return false;
    }
    return true;
}

// Draws one frame off-screen and writes it as a PNG.
int DrawToPng(const char* path)
{
    std::string error;
    auto host = gfx::CreateHeadlessHost({kWidth, kHeight}, &error);
    if (!host) {
        std::fprintf(stderr, "No off-screen drawing: %s\n", error.c_str());
        return 1;
    }
    int result = 1;
    {
        // The inner block destroys the application before the host it draws through.
        SmokeApplication app;
        if (StartEngine(app, host.get())) {
            app.Frame();
            // Pixels are read back while the application, and with it the engine's device, is
            // still running.
            const std::vector<uint8_t> png = gfx::EncodePng(hcDirectXDevice::Get()->GetD3DDevice()->ReadPixels({0, 0, kWidth, kHeight}));
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            std::printf("Wrote %s\n", path);
            result = 0;
        }
    }
    return result;
}

// Shows the scene in a window until it is closed (or for `seconds` when given), feeding its input to the engine.
int ShowWindow(double seconds)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "No window: %s\n", SDL_GetError());
        return 1;
    }
    std::string error;
    SDL_Window* window = gfx::CreateSdlWindow("Tessivo engine", {kWidth, kHeight}, false, &error);
    // The host is tried only when there is a window, so a null host covers both failures, and
    // error holds the text of the one that happened.
    std::unique_ptr<gfx::SurfaceHost> host = window ? gfx::CreateSdlHost(window, &error) : nullptr;
    if (!host) {
        std::fprintf(stderr, "No window: %s\n", error.c_str());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    int result = 1;
    {
        // As in DrawToPng, the block ends the application before its host goes.
        SmokeApplication app;
        if (StartEngine(app, host.get())) {
            result = 0;
            // Taken after the engine has started, so loading time does not count against the
            // requested seconds.
            const uint32_t start = SDL_GetTicks();
            for (bool running = true; running;) {
                SDL_Event event;
                // Empties the event queue before each frame so that input does not lag behind the
                // picture. Events that do not translate into engine input are skipped.
                while (SDL_PollEvent(&event)) {
                    if (event.type == SDL_QUIT) running = false;
                    platform::input::InputEvent input;
                    if (platform::input::TranslateSdlEvent(event, kWidth, kHeight, input))
                        hcInputManager::Get()->DispatchEvent(input.kind, input.a, input.b);
                }
                app.Frame();
                // Tested after the frame, so at least one is drawn. The unsigned subtraction stays
                // right when the tick counter wraps; 2.5 seconds compares against 2500 ms, and 0
                // means no limit.
                if (seconds > 0 && SDL_GetTicks() - start > uint32_t(seconds * 1000)) running = false;
            }
        }
    }
    // Torn down in reverse order of creation: the host was made from the window, and the window
    // needs SDL.
    host.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return result;
}

} // namespace

// The audio run takes precedence over the PNG, and the PNG over the window, whatever the order of
// the arguments. An option whose value is missing is ignored, as is an unknown one, so the window
// opens by default. A --seconds value that is not a number reads as 0 and leaves the window open
// until it is closed.
int main(int argc, char** argv)
{
    std::printf("Tessivo engine smoke program\n");
    const char* png = nullptr;
    double seconds = 0;
    bool audio = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--audio") == 0) audio = true;
        else if (std::strcmp(argv[i], "--headless") == 0 && i + 1 < argc) png = argv[++i];
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
    }
    if (audio) {
        std::printf("Audio: a tone in the music group, cross-faded to a second one\n");
        AudioSmoke();
        return 0;
    }
    if (png != nullptr) return DrawToPng(png);
    return ShowWindow(seconds);
}
