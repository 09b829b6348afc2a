#pragma once
// The text object drawn with an installed system font (markup tag "SystemText", "Text (Native)" in the
// editor): the text base's text, wrapping, alignment and typewriter reveal, plus a face, bold, italic and an
// outline effect (shadow, border, thick border) in a second colour. It draws in render-target pixels: its
// rectangle follows the object's world position and world scale, not its rotation.
#include "engine/graphics/hcHardwareResource.h"
#include "engine/text/hcGlyphPageTextures.h"
#include "engine/text/hcTextBase.h"

#include <memory>
#include <string>
#include <vector>

class hcDXFont;
class hcDXVertexBuffer;
namespace platform::fonts {
class FaceSet;
}

class hcSystemText : public hcTextBase, public hcObserver<hcHardwareResource>
{
public:
    enum Effect { EffectNone = 0, EffectShadow = 1, EffectBorder = 2, EffectThickBorder = 3 };

    hcSystemText(hcObject* parent, const std::string& name);
    ~hcSystemText() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "SystemText"; }
    void Update(float seconds) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void OnDeviceReset() override;
    void Draw() override;
    hcRectF MeasureText(const std::u16string& text) override;
    void OnTextChanged(bool force) override;
    void OnTextAppended(bool force) override;
    virtual void Refresh();

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

    void CreateFont();
    void SetFontFace(const std::string& face);
    void SetFixedFontSize(int height);
    void SetStyle(bool bold, bool italic);
    void SetEffect(int effect) { m_effect = effect; }
    void SetEffectColor(const hcColor& color) { m_effectColor = color; }
    // A colour the story puts on the text in place of the object's own (a speaker's colour); one at a time.
    void SetColorOverride(const hcColor& color)
    {
        m_colorOverride = color;
        m_hasColorOverride = true;
    }
    void ClearColorOverride() { m_hasColorOverride = false; }
    const hcColor* GetColorOverride() const { return m_hasColorOverride ? &m_colorOverride : nullptr; }

    const std::string& GetFontFace() const { return m_fontFace; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    int GetEffect() const { return m_effect; }
    const hcColor& GetEffectColor() const { return m_effectColor; }
    float GetEffectiveScale() const { return m_effectiveScale; }
    hcDXFont* GetFont() const { return m_font; }
    const std::u16string& GetDisplayText() const { return m_displayText; }
    const std::u16string& GetRevealedText() const { return m_revealedText; }
    // Passes drawn by the last Draw (outline passes and the text).
    int GetLastPassCount() const { return m_lastPassCount; }

    static void OnFontRowChanged(hcProperty* property, void* object);
    static void OnEffectRowChanged(hcProperty* property, void* object);

private:
    struct Quad
    {
        gfx::Texture* texture;
        float left, top, right, bottom;
        float u0, v0, u1, v1;
    };
    void DeleteFont();
    bool OpenFaces();
    // The glyph quads of the text laid out in the rectangle, at offset 0.
    void BuildQuads(const std::u16string& text, int left, int top, int right, int bottom, unsigned format,
                    std::vector<Quad>& quads);
    void DrawTextAt(int dx, int dy, const hcColor& color);
    void FlushPasses();
    void SetSizeFromText(float factor);

    std::string m_fontFace = "Arial";
    bool m_bold = false;
    bool m_italic = false;
    std::string m_editedFace;
    bool m_editedBold = false;
    bool m_editedItalic = false;
    int m_editedEffect = 0;
    int m_effect = EffectNone;
    hcColor m_effectColor{0, 0, 0, 1};
    hcColor m_colorOverride;
    bool m_hasColorOverride = false;
    float m_effectiveScale = 1.0f;
    bool m_fixedSize = false;
    int m_fixedHeight = 14;
    hcDXFont* m_font = nullptr;
    std::unique_ptr<platform::fonts::FaceSet> m_faces;
    hcGlyphPageTextures m_pages;
    std::u16string m_displayText;
    std::u16string m_revealedText;

    // Drawing: the quads of one frame, the passes queued, and the buffer they go through.
    std::vector<Quad> m_quads;
    struct Pass
    {
        int dx, dy;
        uint32_t argb;
    };
    std::vector<Pass> m_passes;
    hcDXVertexBuffer* m_vertexBuffer = nullptr;
    int m_lastPassCount = 0;
};

hcObject* CreateSystemText();
