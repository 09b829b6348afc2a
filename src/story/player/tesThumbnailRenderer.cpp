#include "story/player/tesThumbnailRenderer.h"

#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/tesRenderTarget.h"
#include "engine/scene/hcObject.h"
#include "platform/gfx/Device.h"
#include "story/model/tesPageBackground.h"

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

} // namespace

namespace tesThumbnailRenderer {

bool Render(hcObject* root, tesPageBackground* background, int width, int height, gfx::Image& out)
{
    if (root == nullptr || width <= 0 || height <= 0) return false;
    const Vector2 size = root->GetSize();
    if (!(size.x >= 1 && size.y >= 1) || !std::isfinite(size.x) || !std::isfinite(size.y)) return false;
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return false;

    const uint32_t clear = background != nullptr ? background->GetColor().ToARGB() : 0xFF000000u;
    tesRenderTarget target(static_cast<uint32_t>(width), static_cast<uint32_t>(height), clear);
    if (target.GetTexture() == nullptr) return false;

    KeepPlacement keep(*root);
    // The root fills the view's width; the view is as high as the scaled root, so the whole tree fills the
    // picture whatever its aspect.
    const float scale = float(width) / size.x;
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
    root->Render();
    gfx::Image picture = device->ReadPixels({0, 0, width, height});
    target.EndRender();
    if (began) device->EndScene();
    if (picture.w != width || picture.h != height) return false;
    out = std::move(picture);
    return true;
}

} // namespace tesThumbnailRenderer
