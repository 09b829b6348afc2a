#pragma once
// The engine's text object (markup tag "Text"): its font is a bitmap font asset or an installed system font,
// drawn through the matching font renderer (the active renderer). It lays its displayed text out with markup
// colours and sizes, wrapping, trimming and alignment, sizes itself to the text when it neither wraps nor
// trims, and turns the reveal progress into per-glyph opacity (typewriter, simple fade, smooth fade). A
// system font can follow the on-screen scale, so that text is rasterised at the size it is shown.
#include "engine/text/hcBitmapFontRenderer.h"
#include "engine/text/hcNativeFontRenderer.h"
#include "engine/text/hcTextBase.h"

class hcAssetDependencySet;
class hcBitmapFont;
class hcTexture;

class hcSmartText : public hcTextBase
{
public:
    enum FontKind { FontAsset = 1, FontSystem = 2 };

    hcSmartText(hcObject* parent, const std::string& name);
    ~hcSmartText() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Text"; }
    void Update(float seconds) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;
    void Draw() override;
    void RestoreResources() override;
    void Rebuild() override;
    void OnResize(const Vector2& size) override;
    void Invalidate() override;
    hcRectF MeasureText(const std::u16string& text) override;
    void OnTextChanged(bool force) override;
    void OnTextAppended(bool force) override;
    void ShowAllCharacters() override;

    hcFontRenderer& GetActiveRenderer();
    bool IsNativeFont() const { return m_fontKind == FontSystem; }
    // Mode 2 takes the name as a system face even when a font asset of that name exists.
    bool LoadFont(const std::string& name, int mode);
    void SetBitmapFont(hcBitmapFont* font);
    bool ApplyNativeFontSize();
    void LayoutText(const std::string& text);
    void HideAllCharacters();

    hcBitmapFont* GetBitmapFont() const { return m_font; }
    const std::string& GetFontName() const { return m_fontName; }
    int GetFontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    void SetBold(bool bold) { m_bold = bold; }
    void SetItalic(bool italic) { m_italic = italic; }
    void SetSizeToScale(bool on) { m_sizeToScale = on; }
    bool GetSizeToScale() const { return m_sizeToScale; }
    float GetRasterScale() const { return m_rasterScale; }
    unsigned GetGlyphCount() const { return m_glyphCount; }
    hcBitmapFontRenderer& GetBitmapRenderer() { return m_bitmapRenderer; }
    hcNativeFontRenderer& GetNativeRenderer() { return m_nativeRenderer; }

    // Inspector callbacks of the story text's font rows; the user data is the text object.
    static void OnFontPropertyChanged(hcProperty* property, void* object);
    static void OnFontStylePropertyChanged(hcProperty* property, void* object);

    // A point size clamped to 4..150.
    static int ClampFontSize(int size);

protected:
    void FillAnimationProperties(hcPropertySet* set, bool allTypes);
    void ReleaseFont();
    // Counts the font's page textures in, so that a purge of unused assets cannot delete a page that is
    // being drawn (the renderer only borrows them).
    void HoldPageTextures();
    // The world scale times TextRenderScale.
    float OnScreenScale() const;

    hcBitmapFontRenderer m_bitmapRenderer;
    hcNativeFontRenderer m_nativeRenderer;
    hcBitmapFont* m_font = nullptr;
    std::vector<hcTexture*> m_heldPages;
    std::string m_fontName;
    int m_fontSize = 48;
    bool m_bold = false;
    bool m_italic = false;
    int m_fontKind = FontAsset;
    bool m_sizeToScale = true;
    float m_rasterScale = 1.0f;
    unsigned m_glyphCount = 0;
};

hcObject* CreateSmartText();
