#pragma once
// Shared pieces of the video channel tests: an engine device on an off-screen surface, a hand-driven clock,
// a recorder of video notifications, and drawing a channel's texture to read its picture back.
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"
#include "engine/video/hcVideoObserver.h"
#include "engine/video/hcVideoPlayer.h"
#include "platform/video/VideoClips.h"
#include "support/HeadlessDevice.h"

#include <atomic>
#include <string>
#include <vector>

namespace video_test {

constexpr gfx::Size kCanvas{64, 48};

struct ManualClock
{
    std::atomic<uint64_t> ms{5000};
    platform::media::VideoDecoder::ClockMs Fn()
    {
        return [this] { return ms.load(); };
    }
};

// Records every announcement as "<hook> <channel>" where channel is the player's index in `players`.
class Recorder : public hcObserver<hcVideoNotifier>
{
public:
    explicit Recorder(std::vector<hcVideoPlayer*> players) : m_players(std::move(players))
    {
        hcVideoNotifier::Get()->AddObserver(this);
    }
    ~Recorder() override { hcVideoNotifier::Get()->RemoveObserver(this); }

    void OnVideoClosed(hcVideoPlayer* p) override { Add("closed", p); }
    void OnVideoStarted(hcVideoPlayer* p) override { Add("started", p); }
    void OnVideoStopped(hcVideoPlayer* p) override { Add("stopped", p); }
    void OnVideoTextureChanged(hcVideoPlayer* p) override { Add("texture", p); }
    void OnVideoFinished(hcVideoPlayer* p) override { Add("finished", p); }

    std::vector<std::string> events;

private:
    void Add(const char* what, hcVideoPlayer* p)
    {
        int index = -1;
        for (size_t i = 0; i < m_players.size(); ++i)
            if (m_players[i] == p) index = static_cast<int>(i);
        events.push_back(std::string(what) + " " + std::to_string(index));
    }
    std::vector<hcVideoPlayer*> m_players;
};

// Draws the player's texture at its own size at the canvas origin, the way a video image draws it, and
// reads the canvas back.
inline gfx::Image DrawPlayer(hcVideoPlayer& player, gfx::Size canvas = kCanvas)
{
    gfx::Device& device = *hcDirectXDevice::Get()->GetD3DDevice();
    testsupport::SetCanvasTransforms(device, canvas);
    device.SetDepth(false, false);
    device.Clear(true, false, false, 0xFF000000u, 1.0f, 0);
    player.Lock();
    hcDXTexture* texture = player.GetTexture();
    if (texture != nullptr) {
        const hcPoint size = player.GetTextureSize();
        hcGeometry quad;
        quad.MakeQuad();
        device.SetTexture(0, texture->GetTexture());
        device.SetWorld(gfx::Scaling(static_cast<float>(size.x), static_cast<float>(size.y), 1) *
                        testsupport::CanvasWorld(canvas));
        quad.Draw();
        device.SetTexture(0, nullptr);
    }
    player.Unlock();
    return testsupport::ReadAll(device);
}

// The sequence colour the canvas shows at a pixel (-1 for none).
inline int ColourAt(const gfx::Image& image, int x, int y) { return video_clips::ColourIndex(image.PixelArgb(x, y)); }

} // namespace video_test
