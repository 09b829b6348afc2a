/*
 * Collects lines, rectangles, circles and textured quads for one overlay pass and draws them
 * together. Begin must come first: it throws away the previous pass and makes the buffer whose
 * capacity is the vertex budget. The shape methods work out their points and end in AddBatch,
 * which appends the vertices to one shared array and records a batch. A flush copies that array
 * into the buffer and draws the batches in the order they were added, so later shapes are painted
 * over earlier ones. After that nothing is drawn until the next Begin.
 */
#include "engine/graphics/hcOverlayRenderer.h"

#include "engine/app/hcApplication.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;

Vector2 V(const hcPoint& p) { return Vector2(float(p.x), float(p.y)); }

} // namespace

hcOverlayRenderer::~hcOverlayRenderer() { Reset(); }

void hcOverlayRenderer::Reset()
{
    delete m_vertexBuffer;
    m_vertexBuffer = nullptr;
    m_device = nullptr;
    m_vertices.clear();
}

// maxVertices is the budget for the whole pass, not for one shape. Without a device or a usable
// buffer m_ready is false, and the shape methods then add nothing.
void hcOverlayRenderer::Begin(gfx::Device* device, uint32_t maxVertices)
{
    Reset();
    m_device = device;
    if (device) m_vertexBuffer = hcDirectXDevice::Get()->CreateVertexBuffer(maxVertices);
    m_batches.clear();
    m_verticesUsed = 0;
    m_vertices.reserve(maxVertices);
    m_ready = m_device && m_vertexBuffer && m_vertexBuffer->GetCapacity() > 0;
}

// Callers must pass a primitive count that suits the type, as it is not checked here. The vertex
// counts of the batches add up to the length of m_vertices, which DrawBatches relies on to find
// where each batch starts. The texture is kept as a plain pointer, so it must live until the
// flush.
bool hcOverlayRenderer::AddBatch(gfx::Prim type, const std::vector<hcShapeVertex>& vertices, uint32_t minimum,
                                 uint32_t primitives, hcDXTexture* texture)
{
    if (!m_ready || !m_vertexBuffer) return false;
    const uint32_t n = uint32_t(vertices.size());
    if (n < minimum) return false;
    // A shape that does not fit is dropped whole; a later, smaller one may still fit.
    if (uint64_t(m_verticesUsed) + n > m_vertexBuffer->GetCapacity()) return false;
    m_verticesUsed += n;
    m_batches.push_back(hcOverlayBatch{type, n, primitives, texture});
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    return true;
}

void hcOverlayRenderer::AddLine(const hcPoint& a, const hcPoint& b, const hcColor& color) { AddLine(V(a), V(b), color); }

void hcOverlayRenderer::AddLine(const Vector2& a, const Vector2& b, const hcColor& color)
{
    AddBatch(gfx::Prim::LineList, {hcShapeVertex(a, color), hcShapeVertex(b, color)}, 2, 1);
}

namespace {
std::vector<hcShapeVertex> Points(const std::vector<Vector2>& points, const hcColor& color)
{
    std::vector<hcShapeVertex> v;
    v.reserve(points.size());
    for (const Vector2& p : points) v.emplace_back(p, color);
    return v;
}
} // namespace

void hcOverlayRenderer::AddLineList(const std::vector<Vector2>& points, const hcColor& color)
{
    AddBatch(gfx::Prim::LineList, Points(points, color), 2, uint32_t(points.size() / 2));
}

void hcOverlayRenderer::AddLineStrip(const std::vector<Vector2>& points, const hcColor& color)
{
    // An empty list makes this count wrap round to a huge value, but AddBatch refuses fewer than
    // two points before using it. The triangle strip and fan rely on the same check with their
    // minimum of three.
    AddBatch(gfx::Prim::LineStrip, Points(points, color), 2, uint32_t(points.size()) - 1);
}

void hcOverlayRenderer::AddTriangleStrip(const std::vector<Vector2>& points, const hcColor& color)
{
    AddBatch(gfx::Prim::TriStrip, Points(points, color), 3, uint32_t(points.size()) - 2);
}

void hcOverlayRenderer::AddTriangleFan(const std::vector<Vector2>& points, const hcColor& color)
{
    AddBatch(gfx::Prim::TriFan, Points(points, color), 3, uint32_t(points.size()) - 2);
}

void hcOverlayRenderer::AddTriangleFan(const std::vector<hcPoint>& points, const hcColor& color)
{
    std::vector<Vector2> v;
    for (const hcPoint& p : points) v.push_back(V(p));
    AddTriangleFan(v, color);
}

void hcOverlayRenderer::AddRectOutline(const hcPoint& position, const hcPoint& size, const hcColor& color)
{
    AddRectOutline(V(position), V(size), color);
}

void hcOverlayRenderer::AddRectOutline(const Vector2& p, const Vector2& s, const hcColor& color)
{
    // The first point lies half a unit left of the corner and the last half a unit above it, so the
    // strip closes without a missing corner pixel.
    AddLineStrip({Vector2(p.x - 0.5f, p.y), Vector2(p.x + s.x, p.y), Vector2(p.x + s.x, p.y + s.y), Vector2(p.x, p.y + s.y),
                  Vector2(p.x, p.y - 0.5f)},
                 color);
}

void hcOverlayRenderer::AddFilledRect(const hcPoint& position, const hcPoint& size, const hcColor& color)
{
    AddFilledRect(V(position), V(size), color);
}

void hcOverlayRenderer::AddFilledRect(const Vector2& p, const Vector2& s, const hcColor& color)
{
    AddTriangleFan({p, Vector2(p.x + s.x, p.y), Vector2(p.x + s.x, p.y + s.y), Vector2(p.x, p.y + s.y)}, color);
}

// h is half the size: centre (50, 50) with h (10, 5) gives a rectangle at (40, 45) measuring 20 by
// 10.
void hcOverlayRenderer::AddCenteredRect(const Vector2& c, const Vector2& h, const hcColor& color)
{
    AddFilledRect(Vector2(c.x - h.x, c.y - h.y), Vector2(2 * h.x, 2 * h.y), color);
}

void hcOverlayRenderer::AddHandle(const Vector2& c, float a, const hcColor& fill, const hcColor& outline)
{
    // The extra unit gives the handle a middle cell: with c.x = 10 and a = 3 it spans 7 to 14,
    // three units on either side of the cell from 10 to 11.
    const float side = 2 * a + 1;
    const Vector2 p(c.x - a, c.y - a);
    AddFilledRect(p, Vector2(side, side), fill);
    AddRectOutline(p, Vector2(side, side), outline);
}

// The four bars lie outside the rectangle. With x = 10, w = 100 and t = 2 the left bar covers 8 to
// 10, the right 110 to 112, and the top and bottom run from 8 to 112.
void hcOverlayRenderer::AddFrame(const hcPoint& position, const hcPoint& size, int t, const hcColor& color)
{
    const int x = position.x, y = position.y, w = size.x, h = size.y;
    AddFilledRect(hcPoint{x - t, y - t}, hcPoint{t, h + 2 * t}, color);
    AddFilledRect(hcPoint{x + w, y - t}, hcPoint{t, h + 2 * t}, color);
    AddFilledRect(hcPoint{x - t, y - t}, hcPoint{w + 2 * t, t}, color);
    AddFilledRect(hcPoint{x - t, y + h}, hcPoint{w + 2 * t, t}, color);
}

void hcOverlayRenderer::AddCircle(const Vector2& c, float r, const hcColor& color, int segments)
{
    const int n = std::max(segments, 4);
    const float step = kTwoPi / float(n);
    std::vector<Vector2> points;
    // Going up to n inclusive repeats the starting point, which closes the strip: 8 segments take
    // 9 vertices.
    for (int i = 0; i <= n; ++i) {
        const float angle = float(i) * step;
        points.emplace_back(c.x + r * std::cos(angle), c.y - r * std::sin(angle));
    }
    AddLineStrip(points, color);
}

void hcOverlayRenderer::AddFilledCircle(const Vector2& c, float r, const hcColor& color, int segments)
{
    const int n = std::max(segments, 4);
    const float step = kTwoPi / float(n);
    // The centre comes first, as the point shared by the fan's triangles; 8 segments take 10
    // vertices and give 8 triangles.
    std::vector<Vector2> points{c};
    for (int i = 0; i <= n; ++i) {
        const float angle = float(i) * step;
        points.emplace_back(c.x + r * std::cos(angle), c.y - r * std::sin(angle));
    }
    AddTriangleFan(points, color);
}

// Angles are in radians, and an a1 below a0 makes the step negative and sweeps the other way. From
// 0 to 1 in 4 segments the rim points fall at 0, 0.25, 0.5, 0.75 and 1.
void hcOverlayRenderer::AddFilledArc(const Vector2& c, float r, float a0, float a1, const hcColor& color, int segments)
{
    const int n = std::max(segments, 4);
    const float step = (a1 - a0) / float(n);
    std::vector<Vector2> points{c};
    for (int i = 0; i <= n; ++i) {
        const float angle = a0 + float(i) * step;
        points.emplace_back(c.x + r * std::cos(angle), c.y - r * std::sin(angle));
    }
    AddTriangleFan(points, color);
}

void hcOverlayRenderer::AddGradientRect(const hcRectF& rect, int mode, const hcColor& a, const hcColor& b)
{
    // All corners start as a, and the mode gives b to one side: 0 top, 1 right, 2 bottom, 3 left.
    // Another mode leaves a plain rectangle in a.
    hcColor tl = a, tr = a, br = a, bl = a;
    switch (mode) {
    case 0: tl = tr = b; break;
    case 1: tr = br = b; break;
    case 2: br = bl = b; break;
    case 3: tl = bl = b; break;
    default: break;
    }
    AddBatch(gfx::Prim::TriFan,
             {hcShapeVertex(Vector2(rect.left, rect.top), tl), hcShapeVertex(Vector2(rect.right, rect.top), tr),
              hcShapeVertex(Vector2(rect.right, rect.bottom), br), hcShapeVertex(Vector2(rect.left, rect.bottom), bl)},
             3, 2);
}

void hcOverlayRenderer::AddTexturedQuad(const Vector2& p, const Vector2& s, hcDXTexture* texture, const Vector2& u,
                                        const Vector2& v, const hcColor& color)
{
    const Vector2 none(0, 0);
    AddBatch(gfx::Prim::TriFan,
             {hcShapeVertex(p, u, color, none), hcShapeVertex(Vector2(p.x + s.x, p.y), Vector2(u.x + v.x, u.y), color, none),
              hcShapeVertex(Vector2(p.x + s.x, p.y + s.y), Vector2(u.x + v.x, u.y + v.y), color, none),
              hcShapeVertex(Vector2(p.x, p.y + s.y), Vector2(u.x, u.y + v.y), color, none)},
             3, 2, texture);
}

void hcOverlayRenderer::AddTexturedQuad(const hcPoint& position, const hcPoint& size, hcDXTexture* texture,
                                        const Vector2& texturePosition, const Vector2& textureSize, const hcColor& color)
{
    AddTexturedQuad(V(position), V(size), texture, texturePosition, textureSize, color);
}

// Takes the stored coordinates as they are, so the world matrix in force at the flush decides
// where they land. The edges form one batch, two vertices each, and are kept or dropped together.
void hcOverlayRenderer::AddWireframe(hcGeometry& geometry, const hcColor& color)
{
    const uint32_t n = geometry.GetVertexCount();
    if (n < 3) return;
    std::vector<Vector2> p;
    for (uint32_t i = 0; i < n; ++i) {
        const hcShapeVertex* v = geometry.GetVertex(i);
        p.emplace_back(v->coord.x, v->coord.y);
    }
    std::vector<Vector2> segments;
    const auto seg = [&](uint32_t a, uint32_t b) {
        segments.push_back(p[a]);
        segments.push_back(p[b]);
    };
    switch (geometry.GetPrimitiveType()) {
    case hcPrimTriangleList:
        // i is the last corner of each triangle: with 7 vertices it takes the values 2 and 5, and
        // the seventh vertex is left out.
        for (uint32_t i = 2; i < n; i += 3) {
            seg(i, i - 1);
            seg(i - 1, i - 2);
            seg(i - 2, i);
        }
        break;
    case hcPrimTriangleStrip:
        seg(0, 1);
        for (uint32_t j = 2; j < n; ++j) {
            seg(j, j - 1);
            seg(j, j - 2);
        }
        break;
    case hcPrimTriangleFan:
        for (uint32_t i = 1; i < n; ++i) {
            seg(0, i);
            seg(i, i - 1);
        }
        break;
    default: break;
    }
    if (!segments.empty()) AddLineList(segments, color);
}

void hcOverlayRenderer::DrawBatches()
{
    if (!m_ready) return;
    // One Begin is drawn at most once.
    m_ready = false;
    if (!m_vertexBuffer || !m_vertexBuffer->GetBuffer() || !m_device) return;
    m_vertexBuffer->Fill(m_vertices);
    gfx::Device& d = *m_device;
    const bool depthTest = d.State().depthTest, depthWrite = d.State().depthWrite;
    d.SetDepth(false, false);
    d.SetTexture(0, nullptr);
    m_vertexBuffer->Bind(m_device);
    uint32_t start = 0;
    for (const hcOverlayBatch& b : m_batches) {
        gfx::Texture* texture = b.texture ? b.texture->GetTexture() : nullptr;
        if (texture) {
            d.SetTexture(0, texture);
            // A copy taken before clamping, so the old addressing can be put back. Clamping keeps
            // filtering at the quad's border from blending in the opposite edge of the texture.
            const gfx::SamplerState saved = d.State().sampler[0];
            d.SetSamplerAddress(0, gfx::Address::Clamp, gfx::Address::Clamp);
            d.DrawPrimitive(b.type, start, b.primitiveCount);
            d.SetTexture(0, nullptr);
            d.SetSamplerAddress(0, saved.u, saved.v);
        } else {
            // A batch whose texture has no device object also comes here and is drawn in its
            // vertex colours.
            d.DrawPrimitive(b.type, start, b.primitiveCount);
        }
        // Advances by stored vertices, not drawn ones: a line list of 5 points draws 2 lines, yet
        // the next batch starts 5 further on.
        start += b.vertexCount;
    }
    d.SetDepth(depthTest, depthWrite);
}

void hcOverlayRenderer::Flush() { DrawBatches(); }

// The given matrix replaces the current one and is not combined with it. The old matrix and both
// flags are put back even when DrawBatches returns early.
void hcOverlayRenderer::FlushTransformed(const gfx::Mat4& world)
{
    if (!m_device) return;
    gfx::Device& d = *m_device;
    const gfx::Mat4 saved = d.GetWorld();
    const bool lineAntialias = d.State().lineAntialias, multisample = d.State().multisample;
    d.SetWorld(world);
    d.State().lineAntialias = false;
    d.State().multisample = false;
    DrawBatches();
    d.State().lineAntialias = lineAntialias;
    d.State().multisample = multisample;
    d.SetWorld(saved);
}

// Moves the overlay by the application's pixel alignment offset, which stands in for the device's
// world matrix during the draw.
void hcOverlayRenderer::FlushInScene()
{
    Vector2 offset;
    if (hcApplication* app = hcApplication::GetInstance()) offset = app->GetPixelAlignmentOffset();
    FlushTransformed(gfx::Translation(offset.x, offset.y, 0));
}

void hcOverlayRenderer::FlushWithTransform(const gfx::Mat4& world) { FlushTransformed(world); }
