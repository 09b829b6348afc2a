#pragma once
// The font renderer for installed system fonts. It owns the main font (a device font resource, re-made after
// a reset) and measures through a face set: the main face plus the fallback faces found, in fontconfig's
// fallback order, for characters the main face lacks. Glyph images come from the faces' glyph caches, whose
// coverage pages are kept as device textures. Renderers of the same family, size and style share one face
// set and its page textures, so a screen of texts in one font opens, rasterises and uploads it once.
#include "engine/graphics/hcHardwareResource.h"
#include "engine/text/hcFontRenderer.h"
#include "engine/text/hcGlyphPageTextures.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class hcDXFont;
namespace platform::fonts {
class FaceSet;
}

class hcNativeFontRenderer : public hcFontRenderer, public hcObserver<hcHardwareResource>
{
    struct SharedFaces;

public:
    // While a hold lives, the face sets open when it was made stay open, with their glyph pages and the
    // pages' textures, even while no renderer uses them. A scene taken down and built again in the same
    // fonts (a page change) then takes them back, rather than rasterising and uploading every glyph again.
    class FacesHold
    {
    public:
        FacesHold();
        ~FacesHold();
        FacesHold(const FacesHold&) = delete;
        FacesHold& operator=(const FacesHold&) = delete;

    private:
        std::vector<std::shared_ptr<SharedFaces>> m_kept;
    };

    hcNativeFontRenderer();
    ~hcNativeFontRenderer() override;

    // Stores the font settings; false when none of them changed. With createNow, the result of RecreateFont.
    bool SetFont(const std::string& face, int pointSize, bool bold, bool italic, bool createNow);
    // Makes the main font again and forgets the fallback faces; false without a device or when no face opens.
    bool RecreateFont();
    // Rasterises the glyphs of the text ahead of the layout.
    void PreloadText(const std::u16string& text);
    // Re-makes the font, then lays the stored text out again so that no glyph keeps an old page texture.
    void LayoutText() override;

    hcDXFont* GetFont() const { return m_font; }
    platform::fonts::FaceSet* GetFaces() const;
    const std::string& GetFaceName() const { return m_faceName; }
    int GetPointSize() const { return m_pointSize; }
    unsigned GetLineHeight() const { return m_lineHeight; }
    // Number of faces in use, the main face included.
    size_t GetFaceCount() const;

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

protected:
    void BeginMeasure(std::vector<hcFontGlyph>& glyphs) override;
    bool MeasureGlyph(hcFontGlyph& glyph, char16_t previous) override;
    void EndMeasure(std::vector<hcFontGlyph>& glyphs) override;

private:
    bool OpenFaces();
    void DeleteFont();

    hcDXFont* m_font = nullptr;
    std::shared_ptr<SharedFaces> m_shared;
    bool m_bold = false;
    bool m_italic = false;
    int m_pointSize = 14;
    std::string m_faceName;
    unsigned m_lineHeight = 0;
    std::vector<hcFontGlyph>* m_measuring = nullptr;
    std::set<uint32_t> m_usedPages;
};

// The installed font families offered for choice: proportional faces, no bold-only families, no duplicates,
// sorted by their UTF-8 bytes, at most 200 names. Filled once per process.
class SystemFontList
{
public:
    static const std::vector<std::string>& Get();
};
