#include "engine/scene/hcContainerImage.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcContainer.h"
#include "platform/gfx/Device.h"

#include <cmath>

hcContainerImage::hcContainerImage(hcObject* parent, const std::string& name) : hcImage(parent, name)
{
    m_content = new hcContainer(nullptr, "");
}

hcContainerImage::~hcContainerImage()
{
    DeleteRenderSurface();
    delete m_content;
}

bool hcContainerImage::IsKindOf(const std::string& typeName) const
{
    return typeName == "Canvas" || hcImage::IsKindOf(typeName);
}

void hcContainerImage::DeleteRenderSurface()
{
    if (m_surface == nullptr) return;
    m_surface->RemoveObserver(this);
    delete m_surface;
    m_surface = nullptr;
}

void hcContainerImage::CreateRenderSurface(const hcPoint& size)
{
    DeleteRenderSurface();
    if (size.x < 1 || size.y < 1) return;
    if (m_content != nullptr) m_content->SetSizeXY(float(size.x), float(size.y));
    m_surface = hcDirectXDevice::Get()->CreateRenderSurface(uint32_t(size.x), uint32_t(size.y), 0);
    if (m_surface == nullptr) {
        LogError(hcDebug::Get(), "Failed to create render surface (%s)", m_name.c_str());
        return;
    }
    m_surface->AddObserver(this);
    SetDirtyFlag();
}

void hcContainerImage::SetContent(hcContainer* content)
{
    if (content == nullptr) return;
    if (content != m_content) delete m_content;
    m_content = content;
    m_content->SetParent(this);
}

hcContainer* hcContainerImage::ReleaseContent()
{
    hcContainer* content = m_content;
    m_content = nullptr;
    return content;
}

void hcContainerImage::SetCanvasSize(const hcPoint& size)
{
    m_canvasSize = size;
    if (m_autoSize) SetSizeXY(float(size.x), float(size.y));
}

void hcContainerImage::ReadCanvasSize(hcXML* xml)
{
    if (xml == nullptr) return;
    hcPoint size{int(m_size.x), int(m_size.y)};
    if (xml->HasAttribute("canvas-size")) {
        const Vector2 read = xml->GetVector2("canvas-size", {0, 0});
        size = {int(read.x), int(read.y)};
    }
    if (size.x < 0) size.x = 0;
    if (size.y < 0) size.y = 0;
    if (size.y == 0) size.y = size.x;
    SetCanvasSize(size);
}

hcRectF hcContainerImage::GetTextureRect()
{
    if (m_surface == nullptr) return {0, 0, 1, 1};
    // The surface may be allocated larger than asked; only the requested part holds the picture.
    const gfx::Size content = m_surface->GetContentSize();
    const gfx::Size actual = m_surface->GetActualSize();
    if (actual.w <= 0 || actual.h <= 0) return {0, 0, 1, 1};
    return {0, 0, float(content.w) / float(actual.w), float(content.h) / float(actual.h)};
}

void hcContainerImage::BindTexture()
{
    if (m_device == nullptr) return;
    m_device->SetTexture(0, m_surface != nullptr ? m_surface->GetTexture() : nullptr);
}

void hcContainerImage::OnResourceDestroyed(hcHardwareResource* resource)
{
    if (resource == m_surface) m_surface = nullptr;
}

void hcContainerImage::OnResourceReset(hcHardwareResource* resource)
{
    // The content is drawn again at every render, so only the size has to be taken again.
    if (resource == m_surface && m_surface != nullptr) SetDirtyFlag();
}

void hcContainerImage::RenderContentToSurface()
{
    const gfx::Size size = m_surface->GetContentSize();
    const float w = float(size.w), h = float(size.h);
    const gfx::Mat4 savedWorld = m_device->GetWorld();
    const gfx::Mat4 savedProjection = m_device->GetProjection();
    const gfx::RenderState saved = m_device->State();
    m_surface->Begin();
    if (!m_surface->IsActive()) return;
    // Canvas pixel (x, y) is surface pixel (x, y), top-left at the origin; even sizes are shifted half a pixel
    // like the frame's own transform.
    const float shiftX = -std::ceil(w * 0.5f) - (size.w % 2 == 0 ? 0.5f : 0.0f);
    const float shiftY = -std::ceil(h * 0.5f) - (size.h % 2 == 0 ? 0.5f : 0.0f);
    m_device->SetWorld(gfx::Identity());
    m_device->SetProjection(gfx::Translation(shiftX, shiftY, 0) * gfx::OrthoLH(w, -h, 100, 0));
    m_device->SetStencil(false, gfx::Cmp::Always, 0, gfx::StencilOp::Keep, gfx::StencilOp::Keep);
    m_content->Render();
    m_surface->End();
    m_device->SetWorld(savedWorld);
    m_device->SetProjection(savedProjection);
    m_device->SetStencil(saved.stencil, saved.stencilFunc, saved.stencilRef, saved.stencilPass, saved.stencilFail);
}

void hcContainerImage::Update(float seconds)
{
    hcImage::Update(seconds);
    // The content is drawn every frame, so its animations and traits run too.
    if (m_content != nullptr) m_content->Update(seconds);
}

void hcContainerImage::Render()
{
    if (!m_visible || m_device == nullptr) return;
    if (!m_frozen && m_surface != nullptr && m_content != nullptr) RenderContentToSurface();
    hcObject::Render();
}
