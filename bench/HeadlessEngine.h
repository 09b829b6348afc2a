#pragma once
// The engine's device singleton on an off-screen target with the engine's frame transforms, and a small
// grey picture, shared by the drawing benchmarks.
#include "engine/assets/hcAssetManager.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/gfx/Image.h"

#include <memory>

inline gfx::Image GreyPicture16()
{
    gfx::Image img;
    img.w = img.h = 16;
    img.rgba.assign(16 * 16 * 4, 200);
    return img;
}

struct HeadlessEngine
{
    std::unique_ptr<gfx::SurfaceHost> host;
    gfx::Device* device = nullptr;

    bool Init(gfx::Size target)
    {
        host = gfx::CreateHeadlessHost(target, nullptr);
        if (!host) return false;
        if (!hcDirectXDevice::Get()->Initialize(host.get(), false, false, false, target.w, target.h)) return false;
        device = hcDirectXDevice::Get()->GetD3DDevice();
        device->SetViewport(gfx::Rect{0, 0, target.w, target.h});
        device->SetProjection(gfx::OrthoLH(float(target.w), -float(target.h), 100, 0));
        device->SetWorld(gfx::Translation(-400.5f, -300.5f, 0));
        return true;
    }
    ~HeadlessEngine()
    {
        hcAssetManager::Destroy();
        StencilMaskRenderer::Destroy();
        hcDirectXDevice::Destroy();
    }
};
