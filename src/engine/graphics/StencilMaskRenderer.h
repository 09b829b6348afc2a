#pragma once
// Confines drawing to the area of clipping containers: each pushed mask (a transform of the unit square)
// is written into the stencil buffer, and only pixels inside every active mask are drawn. Each render
// target has its own list: a surface begun inside a masked container starts unmasked.
#include "engine/graphics/hcGeometry.h"
#include "platform/gfx/Matrix.h"

#include <list>
#include <vector>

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

    std::list<gfx::Mat4> m_masks; // newest first
    std::vector<std::list<gfx::Mat4>> m_outerTargets;
    hcGeometry m_quad;
};
