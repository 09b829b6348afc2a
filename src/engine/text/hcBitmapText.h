#pragma once
// A text object that lays out and draws its text straight from a bitmap font, with its own glyph records and
// one vertex buffer per font page (no font renderer). It shares the text base: text, wrap, alignments and
// the reveal animation. No markup tag makes it; code that wants one constructs it.
#include "engine/graphics/hcHardwareResource.h"
#include "engine/text/hcTextBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class hcAssetDependencySet;
class hcBitmapFont;
class hcDXVertexBuffer;
class hcTexture;
struct hcBitmapFontChar;

class hcBitmapText : public hcTextBase
{
public:
    struct TextGlyph
    {
        char16_t character = 0;
        const hcBitmapFontChar* record = nullptr;
        float left = 0, top = 0, right = 0, bottom = 0;
        float texLeft = 0, texTop = 0, texRight = 0, texBottom = 0;
        hcColor color;
        int16_t page = 0;
        int advance = 0;
        int kerning = 0;
        float sizeFactor = 1.0f;
    };

    class hcBitmapTextPageBatch : public hcObserver<hcHardwareResource>
    {
    public:
        hcBitmapTextPageBatch() = default;
        ~hcBitmapTextPageBatch() override;
        // The batch owns its vertex buffer: it is never copied.
        hcBitmapTextPageBatch(const hcBitmapTextPageBatch&) = delete;
        hcBitmapTextPageBatch& operator=(const hcBitmapTextPageBatch&) = delete;

        void EnsureVertexBuffer();
        void OnResourceDestroyed(hcHardwareResource* resource) override;
        void OnResourceReset(hcHardwareResource* resource) override;

        std::vector<TextGlyph*> glyphs;
        hcTexture* texture = nullptr;
        hcDXVertexBuffer* vertexBuffer = nullptr;
        uint32_t glyphCount = 0;
        uint32_t vertexCapacity = 0;
    };

    explicit hcBitmapText(const std::string& name);
    hcBitmapText(hcBitmapFont* font, const std::string& name);
    hcBitmapText(const std::string& fontName, const std::string& name);
    ~hcBitmapText() override;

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
    void Invalidate() override;
    hcRectF MeasureText(const std::u16string& text) override;
    void OnTextChanged(bool force) override;
    void ShowAllCharacters() override;
    virtual void Refresh() { OnTextChanged(true); }

    bool SetFont(hcBitmapFont* font);
    bool SetFontByName(const std::string& name);
    void LayoutGlyphs();
    void HideAllCharacters();

    hcBitmapFont* GetFont() const { return m_font; }
    const std::vector<TextGlyph>& GetGlyphs() const { return m_glyphs; }
    const std::map<int16_t, hcBitmapTextPageBatch>& GetBatches() const { return m_batches; }

private:
    void PositionGlyphs();
    // Forgets the batches and the counts of their page textures.
    void ReleasePages();
    static void OnFontChosen(hcProperty* property, void* object);

    std::vector<TextGlyph> m_glyphs;
    std::map<int16_t, hcBitmapTextPageBatch> m_batches;
    hcBitmapFont* m_font = nullptr;
    uint32_t m_glyphCount = 0;
    int m_fontChoice = 0;
    std::vector<std::string> m_fontChoices;
};

hcObject* CreateBitmapText();
