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

void StencilMaskRenderer::PushMask(const gfx::Mat4& transform)
{
    m_masks.push_front(transform);
    DrawMasks(false);
}

void StencilMaskRenderer::PopMask()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    if (!m_masks.empty()) m_masks.pop_front();
    if (!m_masks.empty()) {
        // Clear and write every remaining mask again, so that "equal to the count" still means inside all.
        DrawMasks(true);
        return;
    }
    DisableStencil();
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
    m_outerTargets.push_back(std::move(m_masks));
    m_masks.clear();
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device) device->State().stencil = false;
}

void StencilMaskRenderer::EndTarget()
{
    if (m_outerTargets.empty()) return;
    m_masks = std::move(m_outerTargets.back());
    m_outerTargets.pop_back();
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return;
    // The outer target kept its stencil values: only the test has to come back.
    if (m_masks.empty()) {
        device->State().stencil = false;
        device->State().stencilFunc = gfx::Cmp::Always;
    } else {
        device->SetStencil(true, gfx::Cmp::Equal, uint8_t(std::min<size_t>(m_masks.size(), 255)), gfx::StencilOp::Keep,
                           gfx::StencilOp::Keep);
    }
}
