/*
 * The layout calls back into the subclass to measure glyphs, and the drawable ones within the
 * visible count are then grouped into one batch per texture key. Batches hold raw pointers into
 * the layout's glyph vector, so a new layout must regroup them. BuildBatches has to run after a
 * layout or reflow and before Render, because only it writes vertices. A device reset merely marks
 * a batch dirty, and the next BuildBatches checks its buffer.
 */
#include "engine/text/hcFontRenderer.h"
#include "engine/text/GlyphQuad.h"

#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/fonts/TextMarkup.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cstring>

hcFontRenderBatch::~hcFontRenderBatch()
{
    if (vertexBuffer == nullptr) return;
    // The observer is removed first so that deleting the buffer does not call back into a batch
    // that is being destroyed.
    vertexBuffer->RemoveObserver(this);
    delete vertexBuffer;
}

void hcFontRenderBatch::AddGlyph(hcFontGlyph* glyph)
{
    glyphs.push_back(glyph);
    ++glyphCount;
}

void hcFontRenderBatch::ReleaseVertexBuffer()
{
    if (vertexBuffer != nullptr) {
        vertexBuffer->RemoveObserver(this);
        delete vertexBuffer;
        vertexBuffer = nullptr;
    }
    vertexCapacity = 0;
    dirty = true;
}

void hcFontRenderBatch::EnsureVertexBuffer()
{
    dirty = false;
    hcDirectXDevice* device = hcDirectXDevice::Get();
    if (device->GetD3DDevice() == nullptr) return;
    if (vertexBuffer != nullptr && vertexCapacity >= glyphCount * 6) return;
    ReleaseVertexBuffer();
    // ReleaseVertexBuffer has just set the flag again. A quad is two triangles of three vertices,
    // so 5 glyphs ask for 30.
    dirty = false;
    vertexCapacity = glyphCount * 6;
    vertexBuffer = device->CreateVertexBuffer(vertexCapacity);
    if (vertexBuffer == nullptr) {
        vertexCapacity = 0;
        return;
    }
    vertexBuffer->AddObserver(this);
}

void hcFontRenderBatch::Draw(gfx::Device* device)
{
    if (vertexBuffer == nullptr || device == nullptr || glyphCount == 0) return;
    device->SetTexture(0, texture);
    if (!vertexBuffer->Bind(device)) return;
    device->DrawPrimitive(gfx::Prim::TriList, 0, glyphCount * 2);
}

void hcFontRenderBatch::OnResourceDestroyed(hcHardwareResource* resource)
{
    // The resource is already going away, so the pointer is dropped without a delete.
    if (resource == vertexBuffer) vertexBuffer = nullptr;
}

void hcFontRenderBatch::OnResourceReset(hcHardwareResource* resource)
{
    (void)resource;
    dirty = true;
}

void hcFontRenderer::SetColor(const hcColor& color)
{
    m_layout.SetColor({color.r, color.g, color.b, color.a});
}

hcColor hcFontRenderer::GetColor() const
{
    const platform::fonts::LayoutColor& c = m_layout.Color();
    return {c.r, c.g, c.b, c.a};
}

void hcFontRenderer::Layout(const std::u16string& text)
{
    // Cleared before the layout, since a subclass may name its page textures while measuring;
    // clearing afterwards would lose them.
    m_pageTextures.clear();
    m_sourceText = text;
    m_layout.Layout(text, *this);
    RebuildMembership();
}

void hcFontRenderer::Reflow()
{
    // With an unchanged visible count the batches keep their glyph pointers, and moved positions
    // reach the vertices at the next BuildBatches.
    if (m_layout.Reflow()) RebuildMembership();
}

Vector2 hcFontRenderer::GetExtent() const
{
    const platform::fonts::LayoutExtent e = m_layout.Extent();
    return {e.x, e.y};
}

gfx::Texture* hcFontRenderer::GetPageTexture(uint32_t key) const
{
    auto found = m_pageTextures.find(key);
    return found == m_pageTextures.end() ? nullptr : found->second;
}

void hcFontRenderer::RebuildMembership()
{
    // This also deletes the old batches' vertex buffers, so each regrouping starts from empty,
    // dirty batches.
    m_batches.clear();
    std::vector<hcFontGlyph>& glyphs = m_layout.Glyphs();
    const size_t visible = std::min<size_t>(m_layout.VisibleCount(), glyphs.size());
    for (size_t i = 0; i < visible; ++i) {
        if (!glyphs[i].drawable) continue;
        m_batches[glyphs[i].textureKey].AddGlyph(&glyphs[i]);
    }
    for (auto& [key, batch] : m_batches) {
        batch.texture = GetPageTexture(key);
        batch.dirty = true;
    }
}

void hcFontRenderer::BuildBatches()
{
    for (auto& entry : m_batches) {
        hcFontRenderBatch& batch = entry.second;
        // The flag guards only the buffer itself. Vertices are rewritten on each call, so a
        // changed colour shows without a new layout.
        if (batch.dirty) batch.EnsureVertexBuffer();
        FillBatch(batch);
    }
}

void hcFontRenderer::FillBatch(hcFontRenderBatch& batch)
{
    if (batch.vertexBuffer == nullptr) return;
    gfx::Vertex* vertices = nullptr;
    const uint32_t capacity = batch.vertexBuffer->Lock(&vertices);
    if (capacity == 0 || vertices == nullptr) return;
    std::memset(static_cast<void*>(vertices), 0, size_t(capacity) * sizeof(gfx::Vertex));

    const hcColor own = GetColor();
    const uint32_t ownArgb = own.ToARGB();
    uint32_t written = 0;
    for (const hcFontGlyph* g : batch.glyphs) {
        // Only whole quads are written: with room for 16 vertices, two glyphs take 12 and a third,
        // which would need 18, is left out.
        if (written + 6 > capacity) break;
        uint32_t argb = ownArgb;
        // A glyph follows the renderer's current colour only if it has the default colour and full
        // alpha.
        if (!g->usesDefaultColor || g->color.a < 1.0f) {
            // A glyph being revealed keeps the colour it was laid out with, the renderer's alpha on top.
            argb = FadedGlyphArgb(hcColor(g->color.r, g->color.g, g->color.b, g->color.a), own.a);
        }
        WriteGlyphQuad(vertices + written, *g, argb);
        written += 6;
    }
    batch.vertexBuffer->Unlock();
}

void hcFontRenderer::Render(gfx::Device* device)
{
    if (device == nullptr) return;
    const gfx::Mat4 saved = device->GetWorld();
    // Vertices stay in layout units, so the scale is combined with the caller's world transform,
    // which is put back after the batches are drawn.
    device->SetWorld(gfx::Scaling(GetScale(), GetScale(), 1) * saved);
    for (auto& entry : m_batches) entry.second.Draw(device);
    device->SetWorld(saved);
}

void hcFontRenderer::StripMarkup(std::u16string& text)
{
    platform::fonts::StripMarkup(text);
}
