/*
 * Keeps a shape's vertices in memory and mirrors them into a vertex buffer that the geometry owns.
 * Create makes the buffer first, because its capacity limits how many vertices AddVertex accepts.
 * Edits change the memory copy alone; once Invalidate has marked it dirty, the next Draw, Bind or
 * RebuildIfDirty uploads it through Rebuild. If the buffer is destroyed from elsewhere, the
 * vertices stay, so RestoreBuffer still knows how many to provide for.
 */
#include "engine/graphics/hcGeometry.h"

#include "engine/graphics/hcDirectXDevice.h"

#include <algorithm>

hcGeometry::~hcGeometry()
{
    if (m_vertexBuffer) {
        m_vertexBuffer->RemoveObserver(this);
        delete m_vertexBuffer;
        m_vertexBuffer = nullptr;
    }
}

void hcGeometry::OnResourceDestroyed(hcHardwareResource* resource)
{
    // The sender is already destroying the buffer, so the pointer is dropped without a delete.
    if (resource == m_vertexBuffer) m_vertexBuffer = nullptr;
}

void hcGeometry::OnResourceReset(hcHardwareResource* resource)
{
    (void)resource;
    Invalidate();
}

void hcGeometry::Release()
{
    if (m_vertexBuffer) {
        hcDXVertexBuffer* buffer = m_vertexBuffer;
        m_vertexBuffer = nullptr;
        buffer->RemoveObserver(this);
        delete buffer;
    }
    m_vertices.clear();
}

// The earlier buffer and vertices go even when no new buffer can be made. With fill, the vertex
// count becomes the buffer's whole capacity. The dirty flag is left alone, so callers set it.
bool hcGeometry::Create(uint32_t vertexCount, bool fill)
{
    Release();
    m_vertexBuffer = hcDirectXDevice::Get()->CreateVertexBuffer(vertexCount);
    if (m_vertexBuffer == nullptr) return false;
    m_vertexBuffer->AddObserver(this);
    const uint32_t capacity = m_vertexBuffer->GetCapacity();
    m_vertices.reserve(capacity);
    if (fill) m_vertices.assign(capacity, hcShapeVertex());
    return true;
}

void hcGeometry::RestoreBuffer()
{
    if (m_vertexBuffer != nullptr || m_vertices.empty()) return;
    // The count is taken before Create calls Release, which empties m_vertices.
    Create(uint32_t(m_vertices.size()), true);
    Invalidate();
}

bool hcGeometry::AddVertex(const hcShapeVertex& vertex)
{
    if (m_vertexBuffer == nullptr || m_vertices.size() >= m_vertexBuffer->GetCapacity()) return false;
    m_vertices.push_back(vertex);
    return true;
}

hcShapeVertex* hcGeometry::GetVertex(uint32_t index)
{
    if (index >= m_vertices.size()) return nullptr;
    return &m_vertices[index];
}

void hcGeometry::SetColor(const hcColor& color)
{
    for (hcShapeVertex& v : m_vertices) v.color = color;
}

// Requests a new mask range check but does not set the dirty flag, so the offset and the check
// wait for the next upload.
void hcGeometry::SetMaskOffsetU(float u)
{
    m_maskOffset.x = u;
    m_maskCheckRequested = true;
}

void hcGeometry::SetMaskOffsetV(float v)
{
    m_maskOffset.y = v;
    m_maskCheckRequested = true;
}

void hcGeometry::Rebuild()
{
    if (m_vertexBuffer == nullptr) return;
    gfx::Vertex* data = nullptr;
    const uint32_t capacity = m_vertexBuffer->Lock(&data);
    if (capacity > 0) {
        // The old verdict is replaced only when a check was requested; other uploads leave it
        // standing.
        if (m_maskCheckRequested) m_maskOutOfRange = false;
        const size_t n = std::min<size_t>(m_vertices.size(), capacity);
        for (size_t i = 0; i < n; ++i) {
            gfx::Vertex v = hcDXVertexBuffer::ToHardware(m_vertices[i]);
            v.u += m_textureOffset.x;
            v.v += m_textureOffset.y;
            v.mu += m_maskOffset.x;
            v.mv += m_maskOffset.y;
            // One coordinate outside 0 to 1 is enough: mu 0.8 with a mask offset of 0.3 uploads as
            // 1.1 and sets the flag.
            if (m_maskCheckRequested && !m_maskOutOfRange && (v.mu < 0 || v.mu > 1 || v.mv < 0 || v.mv > 1))
                m_maskOutOfRange = true;
            data[i] = v;
        }
        m_vertexBuffer->Unlock();
    }
    m_maskCheckRequested = false;
}

void hcGeometry::RebuildIfDirty()
{
    if (!m_dirty || m_vertexBuffer == nullptr) return;
    Rebuild();
    m_dirty = false;
}

bool hcGeometry::BindBuffer()
{
    gfx::Device* device = m_vertexBuffer->GetDevice();
    return m_vertexBuffer->Bind(device);
}

void hcGeometry::Draw()
{
    if (m_vertexBuffer == nullptr || m_vertices.size() < 3 || m_primitiveType == hcPrimNone) return;
    RebuildIfDirty();
    if (!BindBuffer()) return;
    const uint32_t count = uint32_t(std::min<size_t>(m_vertices.size(), m_vertexBuffer->GetCapacity()));
    gfx::Device* device = m_vertexBuffer->GetDevice();
    // Seven vertices make 7 / 3 = 2 list triangles with one vertex left over, or 7 - 2 = 5
    // triangles in a strip or fan.
    switch (m_primitiveType) {
    case hcPrimTriangleList: device->DrawPrimitive(gfx::Prim::TriList, 0, count / 3); break;
    case hcPrimTriangleStrip: device->DrawPrimitive(gfx::Prim::TriStrip, 0, count - 2); break;
    case hcPrimTriangleFan: device->DrawPrimitive(gfx::Prim::TriFan, 0, count - 2); break;
    default: break;
    }
}

bool hcGeometry::Bind()
{
    if (m_vertexBuffer == nullptr || m_vertexBuffer->GetCapacity() == 0) return false;
    RebuildIfDirty();
    return BindBuffer();
}

// Neither uploads nor binds, so Bind must have succeeded first. The range is not checked against
// the vertex count.
void hcGeometry::DrawRange(int primitiveType, uint32_t startVertex, uint32_t primitiveCount)
{
    if (m_vertexBuffer == nullptr || m_vertexBuffer->GetCapacity() == 0) return;
    gfx::Device* device = m_vertexBuffer->GetDevice();
    if (device) device->DrawPrimitive(gfx::Prim(primitiveType), startVertex, primitiveCount);
}

void hcGeometry::MakeQuad()
{
    Release();
    Create(4, false);
    m_primitiveType = hcPrimTriangleFan;
    const hcColor white(1, 1, 1, 1);
    const Vector2 none(0, 0);
    AddVertex(hcShapeVertex(Vector2(0, 0), Vector2(0, 0), white, none));
    AddVertex(hcShapeVertex(Vector2(1, 0), Vector2(1, 0), white, none));
    AddVertex(hcShapeVertex(Vector2(1, 1), Vector2(1, 1), white, none));
    AddVertex(hcShapeVertex(Vector2(0, 1), Vector2(0, 1), white, none));
    Invalidate();
}

void hcGeometry::LoadFromShape(const std::vector<hcShapeVertex>* points, int primitiveType)
{
    // A null list leaves the current shape untouched, while an empty one still clears it.
    if (points == nullptr) return;
    Release();
    Create(uint32_t(points->size()), false);
    for (const hcShapeVertex& p : *points)
        if (!AddVertex(p)) break;
    m_primitiveType = primitiveType;
    Invalidate();
}

void hcGeometry::MapTextureRect(float left, float top, float right, float bottom)
{
    // With left 0.25 and right 0.75, x = 0.5 maps to 0.5 * 0.5 + 0.25 = 0.5 and x = 1 to 0.75.
    // Vertices without autoUv keep their own coordinates.
    const float w = right - left, h = bottom - top;
    for (hcShapeVertex& v : m_vertices)
        if (v.autoUv) v.uv = Vector2(v.coord.x * w + left, v.coord.y * h + top);
}

void hcGeometry::MapMaskRect(float left, float top, float right, float bottom)
{
    const float w = right - left, h = bottom - top;
    for (hcShapeVertex& v : m_vertices)
        if (v.autoMaskUv) v.maskUv = Vector2(v.coord.x * w + left, v.coord.y * h + top);
    m_maskCheckRequested = true;
}
