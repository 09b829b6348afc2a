#pragma once
// Flat 2D primitives (lines, rectangles, circles, arcs, handles, gradients, textured quads, geometry
// wireframes) drawn in one pass: open for a number of vertices, add shapes in screen units, flush once.
// All shapes share one vertex buffer; each shape is one batch drawn with one draw call.
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/graphics/hcShapeVertex.h"
#include "platform/gfx/Device.h"

#include <vector>

class hcDXTexture;
class hcDXVertexBuffer;
class hcGeometry;

struct hcOverlayBatch
{
    gfx::Prim type;
    uint32_t vertexCount;
    uint32_t primitiveCount;
    // The texture of a textured quad (a texture asset hands its device texture here), or null.
    hcDXTexture* texture;
};

class hcOverlayRenderer
{
public:
    hcOverlayRenderer() = default;
    hcOverlayRenderer(const hcOverlayRenderer&) = delete;
    hcOverlayRenderer& operator=(const hcOverlayRenderer&) = delete;
    ~hcOverlayRenderer();

    void Begin(gfx::Device* device, uint32_t maxVertices);
    bool IsReady() const { return m_ready; }
    uint32_t GetVerticesUsed() const { return m_verticesUsed; }
    const std::vector<hcOverlayBatch>& GetBatches() const { return m_batches; }

    void AddLine(const hcPoint& a, const hcPoint& b, const hcColor& color);
    void AddLine(const Vector2& a, const Vector2& b, const hcColor& color);
    void AddLineList(const std::vector<Vector2>& points, const hcColor& color);
    void AddLineStrip(const std::vector<Vector2>& points, const hcColor& color);
    void AddTriangleStrip(const std::vector<Vector2>& points, const hcColor& color);
    void AddTriangleFan(const std::vector<Vector2>& points, const hcColor& color);
    void AddTriangleFan(const std::vector<hcPoint>& points, const hcColor& color);
    void AddRectOutline(const hcPoint& position, const hcPoint& size, const hcColor& color);
    void AddRectOutline(const Vector2& position, const Vector2& size, const hcColor& color);
    void AddFilledRect(const hcPoint& position, const hcPoint& size, const hcColor& color);
    void AddFilledRect(const Vector2& position, const Vector2& size, const hcColor& color);
    void AddCenteredRect(const Vector2& centre, const Vector2& halfSize, const hcColor& color);
    void AddHandle(const Vector2& centre, float halfSize, const hcColor& fill, const hcColor& outline);
    void AddFrame(const hcPoint& position, const hcPoint& size, int thickness, const hcColor& color);
    void AddCircle(const Vector2& centre, float radius, const hcColor& color, int segments);
    void AddFilledCircle(const Vector2& centre, float radius, const hcColor& color, int segments);
    void AddFilledArc(const Vector2& centre, float radius, float startAngle, float endAngle, const hcColor& color,
                      int segments);
    // Mode 0: top edge in colour B; 1: right; 2: bottom; 3: left; any other: flat colour A.
    void AddGradientRect(const hcRectF& rect, int mode, const hcColor& a, const hcColor& b);
    void AddTexturedQuad(const Vector2& position, const Vector2& size, hcDXTexture* texture,
                         const Vector2& texturePosition, const Vector2& textureSize, const hcColor& color);
    void AddTexturedQuad(const hcPoint& position, const hcPoint& size, hcDXTexture* texture,
                         const Vector2& texturePosition, const Vector2& textureSize, const hcColor& color);
    void AddWireframe(hcGeometry& geometry, const hcColor& color);

    // Draws the batches with the device's transforms and states as they are.
    void Flush();
    // World transform = the frame's pixel-alignment offset.
    void FlushInScene();
    void FlushWithTransform(const gfx::Mat4& world);

private:
    void Reset();
    bool AddBatch(gfx::Prim type, const std::vector<hcShapeVertex>& vertices, uint32_t minimum, uint32_t primitives,
                  hcDXTexture* texture = nullptr);
    void DrawBatches();
    void FlushTransformed(const gfx::Mat4& world);

    bool m_ready = false;
    uint32_t m_verticesUsed = 0;
    std::vector<hcOverlayBatch> m_batches;
    gfx::Device* m_device = nullptr;
    hcDXVertexBuffer* m_vertexBuffer = nullptr;
    std::vector<hcShapeVertex> m_vertices;
};
