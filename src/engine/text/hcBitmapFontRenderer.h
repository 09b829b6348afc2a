#pragma once
// The font renderer that measures glyphs from a bitmap font asset; page textures are the font's texture
// assets, fetched again at every measuring so that a layout after a device reset picks up new textures.
#include "engine/text/hcFontRenderer.h"

#include <set>

class hcBitmapFont;

class hcBitmapFontRenderer : public hcFontRenderer
{
public:
    // Not counted: the owner holds the asset reference.
    void SetFont(hcBitmapFont* font) { m_font = font; }
    hcBitmapFont* GetFont() const { return m_font; }
    // Lays the last text out again, with its markup.
    void LayoutText() override { Layout(GetSourceText()); }

protected:
    void BeginMeasure(std::vector<hcFontGlyph>& glyphs) override;
    bool MeasureGlyph(hcFontGlyph& glyph, char16_t previous) override;

private:
    hcBitmapFont* m_font = nullptr;
    // Pages already looked up during this measuring: a missing texture is asked for (and logged) once.
    std::set<int16_t> m_fetched;
};
