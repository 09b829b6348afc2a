/*
 * Draws marked-up text from a bitmap font, using one vertex buffer per texture page. SetFont fills
 * m_batches with the page textures; LayoutGlyphs turns the displayed text into m_glyphs, places
 * them and gives the batches pointers into that array; Rebuild writes the quads and Draw submits
 * them. A change of glyph colour needs Rebuild but no new layout, which is what the reveal
 * animation in Update relies on. The font and its page textures are counted with the asset
 * manager, so each change of font releases the old ones first.
 */
#include "engine/text/hcBitmapText.h"
#include "engine/text/GlyphQuad.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropBool.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropString.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/text/hcBitmapFont.h"
#include "platform/fonts/TextMarkup.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

hcObject* CreateBitmapText()
{
    return new hcBitmapText("");
}

// The batch stops observing before the deletion, so the buffer cannot call back into a batch that
// is being destroyed.
hcBitmapText::hcBitmapTextPageBatch::~hcBitmapTextPageBatch()
{
    if (vertexBuffer == nullptr) return;
    vertexBuffer->RemoveObserver(this);
    delete vertexBuffer;
}

// Makes room for six vertices per glyph and keeps a buffer that is already large enough: after 10
// glyphs it holds 60 vertices, and a later text of 4 glyphs reuses it. Without a device nothing
// changes.
void hcBitmapText::hcBitmapTextPageBatch::EnsureVertexBuffer()
{
    hcDirectXDevice* device = hcDirectXDevice::Get();
    if (device->GetD3DDevice() == nullptr || (vertexBuffer != nullptr && vertexCapacity >= glyphCount * 6)) return;
    if (vertexBuffer != nullptr) {
        vertexBuffer->RemoveObserver(this);
        delete vertexBuffer;
    }
    vertexCapacity = glyphCount * 6;
    vertexBuffer = vertexCapacity > 0 ? device->CreateVertexBuffer(vertexCapacity) : nullptr;
    if (vertexBuffer == nullptr) {
        vertexCapacity = 0;
        return;
    }
    vertexBuffer->AddObserver(this);
    gfx::Vertex* v = nullptr;
    const uint32_t capacity = vertexBuffer->Lock(&v);
    // Zeroed vertices form triangles without area, so a draw before the next Rebuild shows
    // nothing.
    if (v != nullptr) std::memset(static_cast<void*>(v), 0, size_t(capacity) * sizeof(gfx::Vertex));
    vertexBuffer->Unlock();
}

// The buffer is going away by another hand, so the pointer is just dropped; Rebuild and Draw skip
// a batch without a buffer, and EnsureVertexBuffer makes a new one.
void hcBitmapText::hcBitmapTextPageBatch::OnResourceDestroyed(hcHardwareResource* resource)
{
    if (resource == vertexBuffer) vertexBuffer = nullptr;
}

void hcBitmapText::hcBitmapTextPageBatch::OnResourceReset(hcHardwareResource* resource)
{
    (void)resource;
    EnsureVertexBuffer();
}

hcBitmapText::hcBitmapText(const std::string& name) : hcTextBase(nullptr, name)
{
    SetFont(nullptr);
}

hcBitmapText::hcBitmapText(hcBitmapFont* font, const std::string& name) : hcTextBase(nullptr, name)
{
    SetFont(font);
}

hcBitmapText::hcBitmapText(const std::string& fontName, const std::string& name) : hcTextBase(nullptr, name)
{
    SetFont(dynamic_cast<hcBitmapFont*>(hcAssetManager::Get()->GetFont(fontName)));
}

// The pages go first, because ReleasePages does nothing once m_font is null. At shutdown the asset
// manager may already be gone, hence the test.
hcBitmapText::~hcBitmapText()
{
    ReleasePages();
    if (m_font != nullptr && hcAssetManager::Exists()) hcAssetManager::Get()->Release(m_font);
}

// Answers to "Text" as well, so code asking for that kind accepts a bitmap text.
bool hcBitmapText::IsKindOf(const std::string& typeName) const
{
    return typeName == "Text" || hcTextBase::IsKindOf(typeName);
}

// Replaces the font and rebuilds the batches, one per page whose texture could be found. When none
// was found, or font is null, the text ends up without a font and the result is false. Glyphs of
// an earlier layout still point at records of the old font, so SetFontByName and RestoreResources
// lay the text out again afterwards.
bool hcBitmapText::SetFont(hcBitmapFont* font)
{
    hcAssetManager* assets = hcAssetManager::Get();
    ReleasePages();
    if (m_font != nullptr) assets->Release(m_font);
    m_font = font;
    if (font != nullptr) {
        for (const auto& [id, textureName] : font->GetPages()) {
            hcTexture* texture = assets->GetTextureByName(textureName);
            if (texture != nullptr) m_batches[id].texture = texture;
        }
    }
    if (m_batches.empty()) {
        m_font = nullptr;
        return false;
    }
    assets->AddRef(m_font);
    // The page textures are counted in too, so that a purge of unused assets cannot delete them while drawn.
    for (auto& entry : m_batches) assets->AddRef(entry.second.texture);
    return true;
}

// Gives back the counts taken in SetFont. A batch can lack a texture, because LayoutGlyphs creates
// one for a page that SetFont did not find.
void hcBitmapText::ReleasePages()
{
    if (hcAssetManager::Exists() && m_font != nullptr)
        for (auto& entry : m_batches)
            if (entry.second.texture != nullptr) hcAssetManager::Get()->Release(entry.second.texture);
    m_batches.clear();
}

bool hcBitmapText::SetFontByName(const std::string& name)
{
    if (!SetFont(dynamic_cast<hcBitmapFont*>(hcAssetManager::Get()->GetFont(name)))) return false;
    LayoutGlyphs();
    SetDirtyFlag();
    return true;
}

// Works in four steps: parse the markup into glyphs, turn spaces into line breaks where words do
// not fit, compute the rectangles, and sort the glyphs into page batches. Does nothing without a
// font. New glyphs start fully opaque, so a running reveal has to hide them again.
void hcBitmapText::LayoutGlyphs()
{
    if (m_font == nullptr) return;
    const std::u16string text = Utf8ToWideReplacing(m_displayedText);
    m_glyphs.clear();
    m_glyphs.reserve(text.size());
    m_glyphCount = 0;

    struct Style
    {
        hcColor color;
        float size;
    };
    // A stack of styles whose bottom entry is the text's own colour. Its alpha is 1 because
    // Rebuild multiplies by m_color.a later; taking 0.5 here too would draw the text at 0.25.
    std::vector<Style> styles{{hcColor(m_color.r, m_color.g, m_color.b, 1.0f), 1.0f}};
    const float sw = float(m_font->GetScaleWidth()), sh = float(m_font->GetScaleHeight());

    // The code unit examined at the step before: after a tag that is the tag's "[", so no kerning pair
    // spans a tag.
    char16_t previous = 0;
    bool hasPrevious = false;
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c == u'[') {
            const std::u16string_view token = platform::fonts::MarkupToken(text, i);
            platform::fonts::MarkupTag tag = platform::fonts::ParseMarkupTag(token);
            // A closing tag with nothing open is kept as ordinary text, so the base style is not
            // popped and styles.back() stays valid.
            if (tag.kind == platform::fonts::MarkupTag::Kind::Close && styles.size() <= 1)
                tag.kind = platform::fonts::MarkupTag::Kind::None;
            if (tag.kind != platform::fonts::MarkupTag::Kind::None) {
                if (tag.kind == platform::fonts::MarkupTag::Kind::Close) {
                    styles.pop_back();
                } else {
                    // A tag changes one property and inherits the other. Sizes replace rather than
                    // multiply: factor 2 inside factor 1.5 gives 2, not 3.
                    Style next = styles.back();
                    if (tag.kind == platform::fonts::MarkupTag::Kind::Color) next.color = hcColor(tag.argb);
                    if (tag.kind == platform::fonts::MarkupTag::Kind::Size) next.size = tag.sizeFactor;
                    styles.push_back(next);
                }
                // Skips the token and its two brackets, so a token of one unit moves on by 3.
                i += token.size() + 2;
                previous = c;
                hasPrevious = true;
                continue;
            }
        }
        TextGlyph g;
        g.character = c;
        g.record = m_font->FindChar(c);
        g.color = styles.back().color;
        g.sizeFactor = styles.back().size;
        if (g.record != nullptr) {
            // A font without page sizes gives no texture coordinates rather than a division by zero.
            if (sw > 0 && sh > 0) {
                g.texLeft = float(g.record->x) / sw;
                g.texTop = float(g.record->y) / sh;
                g.texRight = float(double(g.record->x) + g.record->width) / sw;
                g.texBottom = float(double(g.record->y) + g.record->height) / sh;
            }
            g.page = static_cast<int16_t>(g.record->page);
            if (hasPrevious) g.kerning = m_font->GetKerning(previous, c);
            // The advance already contains kerning and size: 20 with kerning -1 at factor 2 gives
            // 38.
            g.advance = SaturatingCast<int>((double(g.record->xAdvance) + g.kerning) * g.sizeFactor);
        }
        m_glyphs.push_back(g);
        ++m_glyphCount;
        previous = c;
        hasPrevious = true;
        ++i;
    }

    // At each space the next word is measured ahead. With a width of 100, a pen at 70 after the
    // space and a word of 40, the sum of 110 does not fit and the space becomes a line break. A
    // word wider than the whole line is not split.
    if (m_wrap) {
        float x = 0;
        for (size_t i = 0; i < m_glyphs.size(); ++i) {
            TextGlyph& g = m_glyphs[i];
            if (g.character == u'\n') {
                x = 0;
                continue;
            }
            if (g.record == nullptr) continue;
            x += float(g.advance);
            if (g.character != u' ') continue;
            float w = 0;
            for (size_t j = i + 1; j < m_glyphs.size(); ++j) {
                const char16_t n = m_glyphs[j].character;
                if (n == u' ' || n == u'\t' || n == u'\n') break;
                if (m_glyphs[j].record != nullptr) w += float(m_glyphs[j].advance);
            }
            if (m_size.x < x + w) {
                g.character = u'\n';
                // Without its record the former space has no width and is not positioned.
                g.record = nullptr;
                g.page = 0;
                x = 0;
            }
        }
    }

    PositionGlyphs();

    for (auto& entry : m_batches) {
        entry.second.glyphs.clear();
        entry.second.glyphCount = 0;
    }
    // The batches keep pointers into m_glyphs, so that vector must not grow or shrink until the
    // next layout refills both.
    for (TextGlyph& g : m_glyphs) {
        hcBitmapTextPageBatch& batch = m_batches[g.page];
        batch.glyphs.push_back(&g);
        ++batch.glyphCount;
    }
    // Comes after the counting, since the capacity is derived from glyphCount.
    for (auto& entry : m_batches) entry.second.EnsureVertexBuffer();
}

// Places glyphs from left to right and finishes a line when it meets a line break or the last
// glyph, because alignment needs the line's full width and height. Needs a font; LayoutGlyphs has
// checked that.
void hcBitmapText::PositionGlyphs()
{
    const float fontLine = float(m_font->GetLineHeight());
    float penX = 0, penY = 0, extentX = 0, extentY = 0;
    size_t lineStart = 0;
    int lineHeight = 0;
    for (size_t j = 0; j < m_glyphs.size(); ++j) {
        TextGlyph& g = m_glyphs[j];
        const float s = g.sizeFactor;
        // The tallest size factor sets the line height. A line break counts with its own size, so
        // an empty line still has height.
        if (s * fontLine > float(lineHeight)) lineHeight = SaturatingCast<int>(s * fontLine);
        if (g.record != nullptr) {
            g.left = penX + std::trunc(float(g.record->xOffset) * s);
            g.top = penY + std::trunc(float(g.record->yOffset) * s);
            g.right = g.left + float(g.record->width) * s;
            g.bottom = g.top + float(g.record->height) * s;
            // Kerning moves this glyph itself; the glyphs after it follow because the advance
            // includes kerning too.
            const float k = std::trunc(float(g.kerning) * s);
            g.left += k;
            g.right += k;
            penX += float(g.advance);
        }
        const bool newline = g.character == u'\n';
        if (newline || j + 1 == m_glyphs.size()) {
            const size_t lineEnd = newline ? j : j + 1;
            float w = 0;
            for (size_t m = lineStart; m < lineEnd; ++m)
                if (m_glyphs[m].record != nullptr) w += float(m_glyphs[m].advance);
            // In a box 200 wide, a line of 120 moves by 40 when centred (1) and by 80 when
            // right-aligned (2). A line wider than the box stays at the left.
            if ((m_alignX == 1 || m_alignX == 2) && m_size.x > w) {
                const float shift = m_alignX == 1 ? (m_size.x - w) / 2.0f : m_size.x - w;
                for (size_t m = lineStart; m < lineEnd; ++m) {
                    m_glyphs[m].left += shift;
                    m_glyphs[m].right += shift;
                }
            }
            for (size_t m = lineStart; m < lineEnd; ++m) {
                // Lowers smaller glyphs towards a common baseline, taken at 0.8 of the line
                // height. With a font line of 20, a glyph of factor 1 beside one of factor 2 moves
                // down (40 - 20) * 0.8 = 16.
                const float down = (float(lineHeight) - fontLine * m_glyphs[m].sizeFactor) * 0.8f;
                m_glyphs[m].top += down;
                m_glyphs[m].bottom += down;
            }
            lineStart = j + 1;
            penX = 0;
            penY += float(lineHeight);
            // Wrapped text ends once another line would overflow the box: with lines of 20 in a
            // height of 50, it stops after the second, since 40 + 20 exceeds 50. Later glyphs get
            // no position.
            if (m_wrap && m_size.y < fontLine * s + penY) break;
            lineHeight = 0;
        }
        if (g.record != nullptr) {
            extentX = std::max(extentX, g.right);
            extentY = std::max(extentY, g.bottom);
        }
    }
    if (m_wrap && (m_alignY == 1 || m_alignY == 2)) {
        // A text 60 high in a box of 100 moves down by 20 when centred and by 40 when
        // bottom-aligned.
        const float offset = m_alignY == 1 ? m_size.y * 0.5f - extentY * 0.5f : m_size.y - extentY;
        for (TextGlyph& g : m_glyphs) {
            g.top += offset;
            g.bottom += offset;
        }
    }
    // Unwrapped text takes its size from its glyphs, while wrapped text keeps the box it was
    // given.
    if (!m_wrap) m_size = {extentX, extentY};
}

// Writes the glyph rectangles and colours into the page buffers, scaling each glyph's alpha by the
// text's opacity.
void hcBitmapText::Rebuild()
{
    for (auto& entry : m_batches) {
        hcBitmapTextPageBatch& batch = entry.second;
        if (batch.vertexBuffer == nullptr) continue;
        gfx::Vertex* v = nullptr;
        const uint32_t capacity = batch.vertexBuffer->Lock(&v);
        if (v == nullptr || capacity == 0) continue;
        uint32_t written = 0;
        for (const TextGlyph* g : batch.glyphs) {
            // Whole quads only: a buffer with less than six vertices left ends the batch.
            if (written + 6 > capacity) break;
            WriteGlyphQuad(v + written, *g, FadedGlyphArgb(g->color, m_color.a));
            written += 6;
        }
        batch.vertexBuffer->Unlock();
    }
}

void hcBitmapText::Draw()
{
    if (m_device == nullptr || m_displayedText.empty()) return;
    for (auto& entry : m_batches) {
        hcBitmapTextPageBatch& batch = entry.second;
        if (batch.glyphCount == 0 || batch.vertexBuffer == nullptr) continue;
        m_device->SetTexture(0, batch.texture != nullptr ? batch.texture->GetD3DTexture() : nullptr);
        if (!batch.vertexBuffer->Bind(m_device)) continue;
        // Two triangles per glyph, matching the six vertices that Rebuild writes.
        m_device->DrawPrimitive(gfx::Prim::TriList, 0, batch.glyphCount * 2);
    }
    // Unbinds the last page so that later drawing does not pick it up.
    m_device->SetTexture(0, nullptr);
}

// Hides through the glyph alphas alone, leaving positions and the text's own opacity untouched.
void hcBitmapText::HideAllCharacters()
{
    for (TextGlyph& g : m_glyphs) g.color.a = 0.0f;
    SetDirtyFlag();
}

void hcBitmapText::ShowAllCharacters()
{
    for (TextGlyph& g : m_glyphs) g.color.a = 1.0f;
    SetDirtyFlag();
}

// The layout comes first because it makes new, opaque glyphs; a running reveal then hides them
// until Update sets their alphas. The pivot is resolved last, as the layout may have changed
// m_size.
void hcBitmapText::OnTextChanged(bool force)
{
    if (m_font == nullptr) return;
    LayoutGlyphs();
    if (force || m_revealType == RevealNone) SetDirtyFlag();
    if (m_revealType != RevealNone && m_revealRunning) HideAllCharacters();
    ResolveRelativePivot();
}

void hcBitmapText::Invalidate()
{
    LayoutGlyphs();
    SetDirtyFlag();
}

// Setting the same font again fetches the page textures anew and replaces the batches together
// with their buffers. If that fails, m_font is null and the layout returns at once.
void hcBitmapText::RestoreResources()
{
    SetFont(m_font);
    LayoutGlyphs();
    SetDirtyFlag();
}

void hcBitmapText::Update(float seconds)
{
    // Read before the base class advances the reveal, so the step in which it ends still writes
    // the final alphas.
    const bool wasRunning = m_revealRunning;
    hcTextBase::Update(seconds);
    if (!wasRunning) return;
    const float n = float(m_glyphCount);
    const float p = m_revealProgress;
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
        float alpha = 0;
        switch (m_revealType) {
        case RevealTypewriter:
            // With 10 glyphs at progress 0.35 the limit is 3, so glyphs 0 to 3 show; the first one
            // shows from progress 0 on.
            alpha = float(i) <= std::trunc(n * p) ? 1.0f : 0.0f;
            break;
        case RevealSimpleFade: {
            const float k = std::trunc(n * p);
            // The fraction of the current glyph: 10 glyphs at 0.35 give three opaque ones, glyph 3
            // at about half and the rest hidden.
            const float f = n > 0 ? (p - k / n) * n : 0.0f;
            alpha = float(i) < k ? 1.0f : (float(i) == k ? f : 0.0f);
            break;
        }
        case RevealSmoothFade: {
            const float w = float(std::max(m_smoothWindow, 1));
            // A ramp w glyphs wide runs over the text. With 10 glyphs, a window of 5 and progress
            // 0.5, glyph 2 is opaque, glyph 5 at half and glyph 8 hidden. Adding w to n lets the
            // last glyph reach full alpha at progress 1.
            alpha = std::clamp((p * (n + w) - float(i)) / w, 0.0f, 1.0f);
            break;
        }
        default:
            return;
        }
        // Rounds down to steps of 1/255, so 0.5 becomes 127/255.
        m_glyphs[i].color.a = std::trunc(alpha * 255.0f) / 255.0f;
    }
    SetDirtyFlag();
}

// Measures a plain string at factor 1 without changing the object: markup counts as ordinary
// characters, and kerning is ignored. The result has the object's position and the extents, which
// are zero without a font.
hcRectF hcBitmapText::MeasureText(const std::u16string& text)
{
    float penX = 0, penY = 0, extentX = 0, extentY = 0;
    if (m_font == nullptr) return {m_position.x, m_position.y, 0, 0};
    const float line = float(m_font->GetLineHeight());
    auto newLine = [&]() {
        penX = 0;
        penY += line;
        // False tells the loop that wrapped text has no room for another line, and measuring stops
        // there.
        return !(m_wrap && m_size.y < line + penY);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const hcBitmapFontChar* record = m_font->FindChar(c);
        if (m_wrap && c == u' ' && record != nullptr && i + 1 < text.size()) {
            float word = 0;
            const size_t limit = m_displayedText.size();
            for (size_t j = i + 1, n = 0; j < text.size() && n < limit; ++j, ++n) {
                const char16_t w = text[j];
                if (w == u' ' || w == u'\t' || w == u'\n') break;
                if (const hcBitmapFontChar* r = m_font->FindChar(w)) word += float(r->xAdvance);
            }
            // The space is dropped when the word after it moves to the next line, as in
            // LayoutGlyphs.
            if (m_size.x < float(record->width) + penX + word) {
                if (!newLine()) break;
                continue;
            }
        }
        if (c == u'\n') {
            if (!newLine()) break;
            continue;
        }
        if (record == nullptr) continue;
        extentX = std::max(extentX, penX + float(record->xOffset) + float(record->width));
        extentY = std::max(extentY, penY + float(record->yOffset) + float(record->height));
        penX += float(record->xAdvance);
    }
    return {m_position.x, m_position.y, extentX, extentY};
}

void hcBitmapText::CollectDependencies(hcAssetDependencySet* set)
{
    if (set == nullptr) return;
    if (m_font != nullptr) {
        set->Add("Font", m_font->GetName());
        for (const auto& page : m_font->GetPages()) set->Add("Texture", page.second);
    }
    hcTextBase::CollectDependencies(set);
}

// The font has to be set before the base class loads, because OnTextChanged does nothing without
// one. A font that cannot be used fails the whole load.
bool hcBitmapText::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    const std::string fontName = xml->GetString("font");
    if (!SetFont(dynamic_cast<hcBitmapFont*>(hcAssetManager::Get()->GetFont(fontName)))) {
        LogError(hcDebug::Get(), "Failed to load font resource: %s", fontName.c_str());
        return false;
    }
    if (!hcTextBase::Load(xml)) return false;
    SetDirtyFlag();
    return true;
}

bool hcBitmapText::Save(hcXML* xml, int flag)
{
    if (!hcTextBase::Save(xml, flag)) return false;
    if (m_font != nullptr) xml->SetString("font", m_font->GetName());
    return true;
}

void hcBitmapText::OnFontChosen(hcProperty* property, void* object)
{
    (void)property;
    auto* text = static_cast<hcBitmapText*>(object);
    // While the list is being filled, a notification is not a user's choice and must not reload
    // the font.
    if (text == nullptr || text->m_fillingProperties) return;
    if (text->m_fontChoice < 0 || size_t(text->m_fontChoice) >= text->m_fontChoices.size()) return;
    text->SetFontByName(text->m_fontChoices[size_t(text->m_fontChoice)]);
}

void hcBitmapText::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    set->AddTitle("Text");
    m_fontChoices.clear();
    hcAssetManager::Get()->EnumerateAssets("Font", m_fontChoices);
    std::sort(m_fontChoices.begin(), m_fontChoices.end());
    // The placeholder goes in front after sorting, so index 0 stands for it when no font is set.
    if (m_font == nullptr) m_fontChoices.insert(m_fontChoices.begin(), "(Not set)");
    m_fontChoice = 0;
    for (size_t i = 0; i < m_fontChoices.size(); ++i)
        if (m_font != nullptr && m_fontChoices[i] == m_font->GetName()) m_fontChoice = int(i);
    m_fillingProperties = true;
    hcPropEnum* fonts = set->AddEnum("Font", &m_fontChoice, &hcBitmapText::OnFontChosen, this);
    for (const std::string& name : m_fontChoices) fonts->AddChoice(name);
    m_fillingProperties = false;
    FillTextProperties(set);
    FillColorProperties(set);
    set->AddBool("Pixelate", &m_pixelated);
    set->AddTitle("Animation");
    // The choices must keep the order of the reveal type values, since m_revealType holds the
    // chosen index.
    set->AddEnum("Type", &m_revealType)
        ->AddChoice("None")
        ->AddChoice("Typewriter")
        ->AddChoice("Simple fade")
        ->AddChoice("Smooth fade");
    set->AddFloat("Speed", &m_revealSpeed, 0.5f, FLT_MAX);
    FillTransformProperties(set);
    FillAppearanceProperties(set);
}
