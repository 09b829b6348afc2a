#include "story/player/tesThumbnailRenderer.h"

#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "engine/graphics/tesRenderTarget.h"
#include "engine/scene/hcObject.h"
#include "platform/gfx/Device.h"
#include "story/model/tesPageBackground.h"

#include <algorithm>
#include <cmath>

namespace {

// Puts the root's scale and position back however the drawing ends.
class KeepPlacement
{
public:
    explicit KeepPlacement(hcObject& root) : m_root(root), m_scale(root.GetScale()), m_position(root.GetPosition()) {}
    ~KeepPlacement()
    {
        m_root.SetScale(m_scale);
        m_root.SetPosition(m_position);
    }
    KeepPlacement(const KeepPlacement&) = delete;
    KeepPlacement& operator=(const KeepPlacement&) = delete;

private:
    hcObject& m_root;
    float m_scale;
    Vector2 m_position;
};

// The picture stretched to w x h by bilinear filtering (pixel centres aligned, edges clamped).
gfx::Image Stretched(const gfx::Image& picture, int w, int h)
{
    gfx::Image out;
    out.w = w;
    out.h = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    const float sx = float(picture.w) / float(w), sy = float(picture.h) / float(h);
    for (int y = 0; y < h; ++y) {
        const float fy = std::clamp((float(y) + 0.5f) * sy - 0.5f, 0.0f, float(picture.h - 1));
        const int y0 = int(fy), y1 = std::min(y0 + 1, picture.h - 1);
        const float ty = fy - float(y0);
        for (int x = 0; x < w; ++x) {
            const float fx = std::clamp((float(x) + 0.5f) * sx - 0.5f, 0.0f, float(picture.w - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, picture.w - 1);
            const float tx = fx - float(x0);
            const auto at = [&](int px, int py, int c) { return float(picture.rgba[(size_t(py) * size_t(picture.w) + size_t(px)) * 4 + size_t(c)]); };
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * tx;
                const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * tx;
                out.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = uint8_t(std::lround(top + (bottom - top) * ty));
            }
        }
    }
    return out;
}

} // namespace

namespace tesThumbnailRenderer {

bool Render(hcObject* root, tesPageBackground* background, int width, int height, gfx::Image& out,
            hcOverlayRenderer* underlay)
{
    if (root == nullptr || width <= 0 || height <= 0) return false;
    const Vector2 size = root->GetSize();
    if (!(size.x >= 1 && size.y >= 1) || !std::isfinite(size.x) || !std::isfinite(size.y)) return false;
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return false;

    const uint32_t clear = background != nullptr ? background->GetColor().ToARGB() : 0xFF000000u;
    tesRenderTarget target(static_cast<uint32_t>(width), static_cast<uint32_t>(height), clear);
    if (target.GetTexture() == nullptr) return false;
    // A surface is never larger than the screen: on a small canvas the picture is drawn as large as fits, in
    // the asked proportions, and stretched to the asked size afterwards.
    int drawnW = width, drawnH = height;
    const gfx::Size room = target.GetSurface()->GetContentSize();
    if (room.w < width || room.h < height) {
        const double fit = std::min(double(room.w) / width, double(room.h) / height);
        drawnW = std::clamp(int(std::floor(width * fit)), 1, room.w);
        drawnH = std::clamp(int(std::floor(height * fit)), 1, room.h);
        target.Resize(static_cast<uint32_t>(drawnW), static_cast<uint32_t>(drawnH));
        if (target.GetTexture() == nullptr) return false;
    }

    KeepPlacement keep(*root);
    // The root fills the view's width; the view is as high as the scaled root, so the whole tree fills the
    // picture whatever its aspect.
    const float scale = float(drawnW) / size.x;
    root->SetScale(scale);
    root->SetPositionXY(-size.x * scale / 2, -size.y * scale / 2);

    // A save asked for during a frame's update is outside the scene; one asked for while drawing is inside.
    const bool began = device->BeginScene();
    target.BeginRenderWithAspect(size.x / size.y);
    if (background != nullptr) {
        const hcObject* camera = root->FindChild("Camera");
        background->Render({static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)},
                    (camera != nullptr ? camera : root)->GetWorldMatrix());
    }
    if (underlay != nullptr && underlay->IsReady()) underlay->FlushWithTransform(root->GetWorldMatrix());
    root->Render();
    gfx::Image picture = device->ReadPixels({0, 0, drawnW, drawnH});
    target.EndRender();
    if (began) device->EndScene();
    if (picture.w != drawnW || picture.h != drawnH) return false;
    out = drawnW == width && drawnH == height ? std::move(picture) : Stretched(picture, width, height);
    return true;
}

} // namespace tesThumbnailRenderer
