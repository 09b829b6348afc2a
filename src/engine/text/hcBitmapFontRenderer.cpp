/*
 * Fills in one glyph at a time from the bitmap font's records: offsets, texture rectangle, advance
 * and size, and the page that serves as texture key. BeginMeasure has to empty m_fetched before
 * the first MeasureGlyph, otherwise page textures from an earlier measuring would not be fetched
 * again.
 */
#include "engine/text/hcBitmapFontRenderer.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/text/hcBitmapFont.h"

void hcBitmapFontRenderer::BeginMeasure(std::vector<hcFontGlyph>& glyphs)
{
    (void)glyphs;
    m_fetched.clear();
}

bool hcBitmapFontRenderer::MeasureGlyph(hcFontGlyph& glyph, char16_t previous)
{
    if (m_font == nullptr) return false;
    const hcBitmapFontChar* record = m_font->FindChar(glyph.character);
    glyph.lineHeight = static_cast<unsigned>(m_font->GetLineHeight());
    // A character without a record still succeeds and passes on the line height, but it is not
    // marked drawable.
    if (record == nullptr) return true;

    glyph.drawable = true;
    glyph.offsetX = record->xOffset;
    glyph.offsetY = record->yOffset;
    const int16_t page = static_cast<int16_t>(record->page);
    glyph.textureKey = static_cast<uint16_t>(page);
    // A font without page sizes has no texture coordinates to give; its glyphs draw with none.
    const float sw = m_font->GetScaleWidth() > 0 ? float(m_font->GetScaleWidth()) : 0.0f;
    const float sh = m_font->GetScaleHeight() > 0 ? float(m_font->GetScaleHeight()) : 0.0f;
    if (sw > 0 && sh > 0) {
        glyph.texLeft = float(record->x) / sw;
        glyph.texTop = float(record->y) / sh;
        glyph.texRight = float(double(record->x) + record->width) / sw;
        glyph.texBottom = float(double(record->y) + record->height) / sh;
    }
    if (previous != 0) glyph.kerning = m_font->GetKerning(previous, glyph.character);
    // Kerning is added before scaling: an advance of 10 with kerning -2 at size factor 1.5 gives
    // 12. A negative result becomes 0, since the field is unsigned and would wrap to a huge
    // advance.
    const int advance = SaturatingCast<int>((double(record->xAdvance) + glyph.kerning) * glyph.sizeFactor);
    glyph.advance = static_cast<unsigned>(advance > 0 ? advance : 0);
    glyph.width = record->width;
    glyph.height = record->height;

    const auto& pages = m_font->GetPages();
    auto found = pages.find(page);
    // The insertion succeeds only for a page not yet seen in this measuring.
    if (found != pages.end() && m_fetched.insert(page).second) {
        hcTexture* texture = hcAssetManager::Get()->GetTextureByName(found->second);
        SetPageTexture(glyph.textureKey, texture != nullptr ? texture->GetD3DTexture() : nullptr);
    }
    return true;
}
