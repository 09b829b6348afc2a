#pragma once
// A bitmap font asset (resource kind "Font"): for every character its rectangle on a texture page, its
// offsets and advance, the line metrics and the kerning pairs. The pages are texture assets named by the
// font. Read from and written to its markup element.
#include "engine/assets/hcResource.h"

#include <cstdint>
#include <map>
#include <string>

struct hcBitmapFontChar
{
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

class hcBitmapFont : public hcResource
{
public:
    hcBitmapFont() = default;
    ~hcBitmapFont() override = default;

    void Inspect(hcXML* xml) override { (void)xml; }
    std::string GetTypeName() const override { return "Font"; }
    // False only without a cursor; content never fails (missing numbers read as 0).
    bool Load(hcXML* xml) override;
    void Save(hcXML* xml) override;
    // A smart text object showing "Text object" in this font; null when none can be made.
    hcObject* CreateObject() override;

    const hcBitmapFontChar* FindChar(int id) const;
    int GetKerning(int first, int second) const;
    const std::map<int16_t, std::string>& GetPages() const { return m_pages; }
    const std::map<int, hcBitmapFontChar>& GetChars() const { return m_chars; }
    bool HasKernings() const { return m_hasKernings; }
    int GetLineHeight() const { return m_lineHeight; }
    int GetBase() const { return m_base; }
    int GetScaleWidth() const { return m_scaleWidth; }
    int GetScaleHeight() const { return m_scaleHeight; }

private:
    bool m_hasKernings = false;
    int m_lineHeight = 0;
    int m_base = 0;
    int m_scaleWidth = 0;
    int m_scaleHeight = 0;
    std::map<int, hcBitmapFontChar> m_chars;
    std::map<int16_t, std::string> m_pages;
    std::map<int, std::map<int, int>> m_kernings;
};

// The creator registered for the resource kind "Font".
hcResource* CreateBitmapFontResource();
