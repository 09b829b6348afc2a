#pragma once
// The drawable shape of a scene object: shape vertices, a primitive type and a vertex buffer they are
// uploaded into when they change. Texture and mask offsets are added at upload time, so scrolling never
// touches the stored coordinates. Observes its buffer: re-uploads after a device reset.
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcShapeVertex.h"

#include <vector>

// Primitive types of geometries (the device's numbers).
enum hcPrimitiveType { hcPrimNone = 0, hcPrimTriangleList = 4, hcPrimTriangleStrip = 5, hcPrimTriangleFan = 6 };

class hcGeometry : public hcObserver<hcHardwareResource>
{
public:
    hcGeometry() = default;
    hcGeometry(const hcGeometry&) = delete;
    hcGeometry& operator=(const hcGeometry&) = delete;
    ~hcGeometry() override;

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

    void Release();
    bool Create(uint32_t vertexCount, bool fill);
    // After a device loss: a new buffer for the current vertex count, filled with default vertices that the
    // owner rebuilds; nothing when the buffer still exists or there are no vertices.
    void RestoreBuffer();
    bool AddVertex(const hcShapeVertex& vertex);
    hcShapeVertex* GetVertex(uint32_t index);
    uint32_t GetVertexCount() const { return uint32_t(m_vertices.size()); }
    void SetColor(const hcColor& color);
    void Invalidate() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }

    // Copies the vertices, offsets added, into the buffer (recomputing the mask range when asked).
    void Rebuild();
    // Rebuilds when something changed since the last upload, so that IsMaskOutOfRange is current before
    // drawing.
    void RebuildIfDirty();
    void Draw();
    bool Bind();
    void DrawRange(int primitiveType, uint32_t startVertex, uint32_t primitiveCount);
    void MakeQuad();
    // The shape's points and primitive type; the shape resource supplies them through this seam.
    void LoadFromShape(const std::vector<hcShapeVertex>* points, int primitiveType);
    void MapTextureRect(float left, float top, float right, float bottom);
    void MapMaskRect(float left, float top, float right, float bottom);
    void SetTextureOffsetU(float u) { m_textureOffset.x = u; }
    void SetTextureOffsetV(float v) { m_textureOffset.y = v; }
    const Vector2& GetTextureOffset() const { return m_textureOffset; }
    const Vector2& GetMaskOffset() const { return m_maskOffset; }
    void SetMaskOffsetU(float u);
    void SetMaskOffsetV(float v);
    void SetPrimitiveType(int type) { m_primitiveType = type; }
    int GetPrimitiveType() const { return m_primitiveType; }
    bool IsMaskOutOfRange() const { return m_maskOutOfRange; }
    hcDXVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }

private:
    bool BindBuffer();

    std::vector<hcShapeVertex> m_vertices;
    int m_primitiveType = hcPrimNone;
    Vector2 m_textureOffset;
    Vector2 m_maskOffset;
    hcDXVertexBuffer* m_vertexBuffer = nullptr;
    bool m_maskOutOfRange = false;
    bool m_dirty = false;
    bool m_maskCheckRequested = false;
};
