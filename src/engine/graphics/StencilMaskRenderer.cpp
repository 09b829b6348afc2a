#include "engine/graphics/StencilMaskRenderer.h"

#include "engine/graphics/hcDirectXDevice.h"

#include <algorithm>

namespace {
StencilMaskRenderer* g_renderer = nullptr;
} // namespace

StencilMaskRenderer* StencilMaskRenderer::Get()
{
    if (g_renderer == nullptr) g_renderer = new StencilMaskRenderer();
    return g_renderer;
}

void StencilMaskRenderer::Destroy()
{
    delete g_renderer;
    g_renderer = nullptr;
}

StencilMaskRenderer::StencilMaskRenderer() { m_quad.MakeQuad(); }

// Masks that stay rectangles on the target's pixel grid confine drawing through the scissor rectangle (their
// intersection): no stencil clears, mask passes or stencil tests, which cost a software renderer a full
// pass over the target each. Once any active mask is turned or slanted, all of them go through the stencil.
bool StencilMaskRenderer::ScissorCovers(gfx::Device& device, gfx::Rect& area) const
{
    bool first = true;
    for (const gfx::Mat4& mask : m_masks) {
        gfx::Rect pixels;
        if (!device.CoveredPixels(mask, pixels)) return false;
        if (first) {
            area = pixels;
            first = false;
            continue;
        }
        const int left = std::max(area.x, pixels.x), right = std::min(area.x + area.w, pixels.x + pixels.w);
        const int bottom = std::max(area.y, pixels.y), top = std::min(area.y + area.h, pixels.y + pixels.h);
        area = gfx::Rect{left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
    }
    return !first;
}

void StencilMaskRenderer::SetScissor(gfx::Device& device, bool on, const gfx::Rect& area)
{
    gfx::RenderState& s = device.State();
    s.scissor = on;
    s.scissorRect = on ? area : gfx::Rect{};
    m_scissored = on;
}

void StencilMaskRenderer::PushMask(const gfx::Mat4& transform)
{
    m_masks.push_front(transform);
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    gfx::Rect area;
    if (ScissorCovers(*device, area)) {
        SetScissor(*device, true, area);
        return;
    }
    // The stencil holds the earlier masks only when they were drawn into it.
    const bool rebuild = m_scissored;
    SetScissor(*device, false, {});
    DrawMasks(rebuild);
}

void StencilMaskRenderer::PopMask()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    if (!m_masks.empty()) m_masks.pop_front();
    const bool stencilled = device->State().stencil;
    gfx::Rect area;
    if (!m_masks.empty() && ScissorCovers(*device, area)) {
        if (stencilled) DisableStencil();
        SetScissor(*device, true, area);
        return;
    }
    SetScissor(*device, false, {});
    if (!m_masks.empty()) {
        // Clear and write every remaining mask again, so that "equal to the count" still means inside all.
        DrawMasks(true);
        return;
    }
    if (stencilled) DisableStencil();
}

void StencilMaskRenderer::DisableStencil()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    device->Clear(false, false, true, 0, 1.0f, 0);
    gfx::RenderState& s = device->State();
    s.stencil = false;
    s.stencilFunc = gfx::Cmp::Always;
}

void StencilMaskRenderer::DrawMasks(bool all)
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr || m_masks.empty()) return;
    // Made before the device existed (or after it was re-created without one): build the quad now.
    if (m_quad.GetVertexBuffer() == nullptr) m_quad.MakeQuad();
    if (all || m_masks.size() == 1) device->Clear(false, false, true, 0, 1.0f, 0);

    gfx::RenderState& s = device->State();
    const gfx::Blend src = s.src, dst = s.dst;
    const bool depthTest = s.depthTest, depthWrite = s.depthWrite;
    const gfx::Mat4 world = device->GetWorld();
    gfx::Texture* mask = device->GetTexture(1);

    s.src = gfx::Blend::Zero;
    s.dst = gfx::Blend::One;
    s.depthTest = s.depthWrite = false;
    s.colorWrite = false;
    // The same operations on both faces: a mask under a mirrored parent is written like any other.
    device->SetStencil(true, gfx::Cmp::Always, 0, gfx::StencilOp::IncrSat, gfx::StencilOp::Zero);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    if (all) {
        for (auto it = m_masks.rbegin(); it != m_masks.rend(); ++it) {
            device->SetWorld(*it);
            m_quad.Draw();
        }
    } else {
        device->SetWorld(m_masks.front());
        m_quad.Draw();
    }

    device->SetWorld(world);
    device->SetTexture(1, mask);
    device->SetStencil(true, gfx::Cmp::Equal, uint8_t(std::min<size_t>(m_masks.size(), 255)), gfx::StencilOp::Keep,
                       gfx::StencilOp::Keep);
    s.colorWrite = true;
    s.src = src;
    s.dst = dst;
    s.depthTest = depthTest;
    s.depthWrite = depthWrite;
}

void StencilMaskRenderer::RebuildGeometry()
{
    m_quad.RestoreBuffer();
    m_quad.Invalidate();
}

void StencilMaskRenderer::BeginTarget()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    OuterTarget outer;
    outer.masks = std::move(m_masks);
    outer.scissored = m_scissored;
    if (device != nullptr) outer.area = device->State().scissorRect;
    m_outerTargets.push_back(std::move(outer));
    m_masks.clear();
    m_scissored = false;
    if (device) {
        device->State().stencil = false;
        device->State().scissor = false;
    }
}

void StencilMaskRenderer::EndTarget()
{
    if (m_outerTargets.empty()) return;
    OuterTarget outer = std::move(m_outerTargets.back());
    m_outerTargets.pop_back();
    m_masks = std::move(outer.masks);
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) {
        m_scissored = outer.scissored;
        return;
    }
    // The outer target kept its stencil values and its rectangle: only the test has to come back.
    SetScissor(*device, outer.scissored && !m_masks.empty(), outer.area);
    if (m_masks.empty() || m_scissored) {
        device->State().stencil = false;
        device->State().stencilFunc = gfx::Cmp::Always;
    } else {
        device->SetStencil(true, gfx::Cmp::Equal, uint8_t(std::min<size_t>(m_masks.size(), 255)), gfx::StencilOp::Keep,
                           gfx::StencilOp::Keep);
    }
}
