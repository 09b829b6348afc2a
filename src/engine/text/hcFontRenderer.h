#pragma once
// Turns a UTF-16 text with inline markup into positioned, coloured glyph quads (the device-free layout of
// platform::fonts::TextLayout), groups the visible quads by texture page into glyph batches, fills one
// vertex buffer per batch and draws each batch with one call. A subclass measures every glyph and names its
// texture page; the renderer's scale converts layout units to the owner's pixels through the world
// transform at draw time, so a scale change needs neither a new layout nor new vertices.
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/graphics/hcHardwareResource.h"
#include "platform/fonts/TextLayout.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gfx {
class Device;
class Texture;
} // namespace gfx
class hcDXVertexBuffer;

using hcFontGlyph = platform::fonts::LayoutGlyph;

// The glyphs of one texture page and the vertex buffer that draws them.
class hcFontRenderBatch : public hcObserver<hcHardwareResource>
{
public:
    hcFontRenderBatch() = default;
    ~hcFontRenderBatch() override;
    // A batch owns its vertex buffer: copying would delete it twice.
    hcFontRenderBatch(const hcFontRenderBatch&) = delete;
    hcFontRenderBatch& operator=(const hcFontRenderBatch&) = delete;

    void AddGlyph(hcFontGlyph* glyph);
    // Makes sure the buffer holds six vertices per glyph; clears the dirty flag.
    void EnsureVertexBuffer();
    void ReleaseVertexBuffer();
    void Draw(gfx::Device* device);

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

    std::vector<hcFontGlyph*> glyphs;
    gfx::Texture* texture = nullptr;
    hcDXVertexBuffer* vertexBuffer = nullptr;
    uint32_t glyphCount = 0;
    bool dirty = true;
    uint32_t vertexCapacity = 0;
};

class hcFontRenderer : protected platform::fonts::GlyphMeasurer
{
public:
    hcFontRenderer() = default;
    virtual ~hcFontRenderer() = default;
    hcFontRenderer(const hcFontRenderer&) = delete;
    hcFontRenderer& operator=(const hcFontRenderer&) = delete;

    // Lays the stored text out again (subclasses refresh their page textures this way).
    virtual void LayoutText() {}

    void Layout(const std::u16string& text);
    // Line breaks and positions again with the current limits; batch membership only when the number of
    // visible glyphs changed.
    void Reflow();

    void SetWrapWidth(int pixels) { m_layout.SetWrapWidth(pixels); }
    void SetMaxHeight(int pixels) { m_layout.SetMaxHeight(pixels); }
    void SetAlignX(int align) { m_layout.SetAlignX(align); }
    void SetAlignY(int align) { m_layout.SetAlignY(align); }
    void SetScale(float scale) { m_layout.SetScale(scale); }
    void SetColor(const hcColor& color);
    int GetWrapWidth() const { return m_layout.WrapWidth(); }
    int GetMaxHeight() const { return m_layout.MaxHeight(); }
    int GetAlignX() const { return m_layout.AlignX(); }
    int GetAlignY() const { return m_layout.AlignY(); }
    float GetScale() const { return m_layout.Scale(); }
    hcColor GetColor() const;

    // Largest right and bottom edges of the visible glyphs, times the scale.
    Vector2 GetExtent() const;
    std::vector<hcFontGlyph>& GetGlyphs() { return m_layout.Glyphs(); }
    const std::vector<hcFontGlyph>& GetGlyphs() const { return m_layout.Glyphs(); }
    unsigned GetVisibleCount() const { return m_layout.VisibleCount(); }
    const std::set<size_t>& GetLineBreaks() const { return m_layout.LineBreaks(); }
    // The text of the last layout, its tags removed.
    const std::u16string& GetText() const { return m_layout.Text(); }
    // The text as given to the last layout, tags included: what a refresh lays out again, so that colours
    // and sizes survive it.
    const std::u16string& GetSourceText() const { return m_sourceText; }
    const std::map<uint32_t, hcFontRenderBatch>& GetBatches() const { return m_batches; }

    void SetPageTexture(uint32_t key, gfx::Texture* texture) { m_pageTextures[key] = texture; }
    gfx::Texture* GetPageTexture(uint32_t key) const;

    // Fills the vertex buffers of dirty batches from the glyphs.
    void BuildBatches();
    void Render(gfx::Device* device);

    static void StripMarkup(std::u16string& text);

protected:
    bool MeasureGlyph(hcFontGlyph& glyph, char16_t previous) override = 0;

private:
    void RebuildMembership();
    void FillBatch(hcFontRenderBatch& batch);

    platform::fonts::TextLayout m_layout;
    std::u16string m_sourceText;
    std::map<uint32_t, hcFontRenderBatch> m_batches;
    std::map<uint32_t, gfx::Texture*> m_pageTextures;
};
