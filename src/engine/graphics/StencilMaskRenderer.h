#pragma once
// Confines drawing to the area of clipping containers: only pixels inside every active mask (a transform of
// the unit square) are drawn. While every mask stays a rectangle on the pixel grid their intersection is the
// device's scissor rectangle; otherwise each is written into the stencil buffer. Each render target has its
// own list: a surface begun inside a masked container starts unmasked.
#include "engine/graphics/hcGeometry.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Matrix.h"

#include <list>
#include <vector>

namespace gfx {
class Device;
}

class StencilMaskRenderer
{
public:
    static StencilMaskRenderer* Get();
    static void Destroy();

    void PushMask(const gfx::Mat4& transform);
    void PopMask();
    void RebuildGeometry();
    size_t GetMaskCount() const { return m_masks.size(); }

    // Called by render surfaces: a new target starts without masks; ending it restores the outer list.
    void BeginTarget();
    void EndTarget();

private:
    StencilMaskRenderer();
    // Writes the masks from the oldest to the newest (each adds one inside its area) and sets the test.
    void DrawMasks(bool all);
    void DisableStencil();
    // The intersection of the masks when each covers a rectangle of pixels.
    bool ScissorCovers(gfx::Device& device, gfx::Rect& area) const;
    void SetScissor(gfx::Device& device, bool on, const gfx::Rect& area);

    struct OuterTarget
    {
        std::list<gfx::Mat4> masks;
        bool scissored = false;
        gfx::Rect area;
    };

    std::list<gfx::Mat4> m_masks; // newest first
    bool m_scissored = false;     // the masks confine drawing through the scissor rectangle
    std::vector<OuterTarget> m_outerTargets;
    hcGeometry m_quad;
};
