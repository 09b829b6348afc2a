/*
 * Forwards layout, colour and drawing to one of two renderers, picked by m_fontKind, and keeps the
 * object's size, font references and reveal in step with it. LoadFont or SetBitmapFont picks the
 * font; OnTextChanged or OnTextAppended then runs LayoutText, which hands the box and alignment to
 * the renderer, lays the text out and writes the measured size back. While a reveal runs, Update
 * overwrites the alpha of the laid-out glyphs, and Rebuild turns the glyphs into the batches that
 * Draw renders. LayoutText does not set the dirty flag itself, so its callers have to.
 */
#include "engine/text/hcSmartText.h"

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
#include "engine/text/TextRenderScale.h"
#include "engine/text/hcBitmapFont.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

hcObject* CreateSmartText()
{
    return new hcSmartText(nullptr, "");
}

hcSmartText::hcSmartText(hcObject* parent, const std::string& name) : hcTextBase(parent, name) {}

hcSmartText::~hcSmartText()
{
    ReleaseFont();
}

bool hcSmartText::IsKindOf(const std::string& typeName) const
{
    return typeName == "Text" || hcTextBase::IsKindOf(typeName);
}

// A size of 200 gives 150; zero and negative sizes give 4.
int hcSmartText::ClampFontSize(int size)
{
    const int t = std::min(size, 150);
    return t <= 4 ? 4 : t;
}

float hcSmartText::OnScreenScale() const
{
    return GetWorldScale() * TextRenderScale;
}

hcFontRenderer& hcSmartText::GetActiveRenderer()
{
    if (m_fontKind == FontAsset) return m_bitmapRenderer;
    return m_nativeRenderer;
}

// Gives back the references taken on the font and its pages. When the asset manager is already
// gone the pointers are just dropped. Both fields end up empty, so a second call does nothing.
void hcSmartText::ReleaseFont()
{
    if (hcAssetManager::Exists()) {
        hcAssetManager* assets = hcAssetManager::Get();
        for (hcTexture* page : m_heldPages) assets->Release(page);
        if (m_font != nullptr) assets->Release(m_font);
    }
    m_heldPages.clear();
    m_font = nullptr;
}

// Needs m_font to be set. A page without a loaded texture is skipped, so m_heldPages lists exactly
// the references that ReleaseFont has to give back.
void hcSmartText::HoldPageTextures()
{
    if (m_font == nullptr) return;
    hcAssetManager* assets = hcAssetManager::Get();
    for (const auto& page : m_font->GetPages()) {
        hcTexture* texture = assets->GetTextureByName(page.second);
        if (texture == nullptr) continue;
        assets->AddRef(texture);
        m_heldPages.push_back(texture);
    }
}

void hcSmartText::SetBitmapFont(hcBitmapFont* font)
{
    ReleaseFont();
    m_fontKind = FontAsset;
    m_font = font;
    if (font == nullptr) return;
    m_bitmapRenderer.SetFont(font);
    m_fontName = font->GetName();
    hcAssetManager::Get()->AddRef(font);
    HoldPageTextures();
}

bool hcSmartText::LoadFont(const std::string& name, int mode)
{
    ReleaseFont();
    hcAssetManager* assets = hcAssetManager::Get();
    if (mode != 2 && assets->HasAssetDefinition("Font", name, hcAssetManager::kBothCatalogues)) {
        m_fontKind = FontAsset;
        // The cast gives null when the asset is not a bitmap font; the renderer is then left
        // without a font and the load fails.
        m_font = dynamic_cast<hcBitmapFont*>(assets->GetFont(name));
        m_bitmapRenderer.SetFont(m_font);
        if (m_font == nullptr) return false;
        m_fontName = m_font->GetName();
        assets->AddRef(m_font);
        HoldPageTextures();
    } else {
        m_fontKind = FontSystem;
        // ReleaseFont has given the old asset back, so the bitmap renderer must not keep pointing
        // at it.
        m_bitmapRenderer.SetFont(nullptr);
        if (!m_nativeRenderer.SetFont(name, ClampFontSize(m_fontSize), m_bold, m_italic, true)) return false;
        m_fontName = name;
    }
    GetActiveRenderer().SetColor(m_color);
    SetDirtyFlag();
    return true;
}

// Picks the point size to rasterise at and the renderer scale that undoes it. Size 48 at scale 2
// is rasterised at 96 and drawn at 0.5. At scale 4 the wanted 192 is clamped to 150, compensation
// is 0.78125 and the renderer scale 0.32, which brings 150 back to 48.
bool hcSmartText::ApplyNativeFontSize()
{
    if (m_fontKind != FontSystem) return false;
    int size = ClampFontSize(m_fontSize);
    if (m_sizeToScale) {
        const float d = OnScreenScale();
        // Stored before the font is made, so that after a failure Update does not try again until
        // the scale changes.
        m_rasterScale = d;
        const int e = SaturatingCast<int>(float(size) * d);
        const int a = ClampFontSize(e);
        // A clamped size is made up for by the renderer's scale, so the text keeps its size on screen.
        const float compensation = e > 0 ? float(a) / float(e) : 1.0f;
        m_nativeRenderer.SetScale(1.0f / (d * compensation));
        size = a;
    } else {
        m_nativeRenderer.SetScale(1.0f);
    }
    // False both when nothing changed and when the font could not be made.
    if (!m_nativeRenderer.SetFont(m_fontName, size, m_bold, m_italic, true)) return false;
    SetDirtyFlag();
    return true;
}

void hcSmartText::LayoutText(const std::string& text)
{
    hcFontRenderer& r = GetActiveRenderer();
    const std::u16string wide = Utf8ToWideReplacing(text);
    if (IsNativeFont()) m_nativeRenderer.PreloadText(wide);
    r.SetAlignX(m_alignX);
    r.SetAlignY(m_trim ? m_alignY : 0);
    // Rounded up so that a fractional box is not narrowed: a width of 100.2 wraps at 101.
    r.SetWrapWidth(m_wrap ? SaturatingCast<int>(std::ceil(m_size.x)) : 0);
    r.SetMaxHeight(m_trim ? SaturatingCast<int>(std::ceil(m_size.y)) : 0);
    r.Layout(wide);

    const Vector2 extent = r.GetExtent();
    const Vector2 before = m_size;
    // Without wrapping the width follows the text, and without trimming the height does; a
    // wrapped, untrimmed text thus keeps its width and grows downwards.
    if (!m_wrap) m_size.x = std::ceil(extent.x);
    if (!m_trim) m_size.y = std::ceil(extent.y);
    // Parent and children are told only of a real change in size, which spares them a layout when
    // new text fills the same box.
    if (m_size.x != before.x || m_size.y != before.y) {
        if (m_hasRelSize) m_relSize.SetAbsoluteComponents(m_size.x, m_size.y, 0, 0);
        RelayoutChildren();
        NotifyParentChanged();
    }
    m_glyphCount = static_cast<unsigned>(r.GetGlyphs().size());
}

void hcSmartText::OnTextChanged(bool force)
{
    LayoutText(m_displayedText);
    if (force || m_revealType == RevealNone) SetDirtyFlag();
    // Hides the new glyphs until the next Update sets their alpha, so that a running reveal does
    // not flash the whole text.
    if (m_revealType != RevealNone && m_revealRunning) HideAllCharacters();
    ResolveRelativePivot();
}

void hcSmartText::OnTextAppended(bool force)
{
    // Must be read before LayoutText overwrites it. With 50 glyphs at progress 0.8, 40 are
    // revealed; growing to 100 glyphs turns the progress into 0.4, which is still 40.
    const unsigned old = m_glyphCount;
    LayoutText(m_displayedText);
    if (force || m_revealType == RevealNone) SetDirtyFlag();
    if (m_revealType != RevealNone && m_glyphCount != 0)
        m_revealProgress = float(old) / float(m_glyphCount) * m_revealProgress;
    ResolveRelativePivot();
}

void hcSmartText::HideAllCharacters()
{
    for (hcFontGlyph& g : GetActiveRenderer().GetGlyphs()) g.color.a = 0.0f;
    SetDirtyFlag();
}

void hcSmartText::ShowAllCharacters()
{
    for (hcFontGlyph& g : GetActiveRenderer().GetGlyphs()) g.color.a = 1.0f;
    SetDirtyFlag();
}

void hcSmartText::Rebuild()
{
    GetActiveRenderer().BuildBatches();
}

void hcSmartText::Draw()
{
    if (m_device == nullptr) return;
    GetActiveRenderer().Render(m_device);
    m_device->SetTexture(0, nullptr);
}

// The argument is not measured: the result is the extent of the active renderer's last layout.
hcRectF hcSmartText::MeasureText(const std::u16string& text)
{
    (void)text;
    const Vector2 extent = GetActiveRenderer().GetExtent();
    return {0, 0, extent.x, extent.y};
}

// Places the existing glyphs again for the new box, without parsing the text or writing m_size.
void hcSmartText::OnResize(const Vector2& size)
{
    hcFontRenderer& r = GetActiveRenderer();
    r.SetAlignX(m_alignX);
    r.SetAlignY(m_trim ? m_alignY : 0);
    // A width of 100.0 and one of 100.5 both give 101, where LayoutText's rounding gives 100 and
    // 101. The sum is done in double because a large float would lose the added one.
    r.SetWrapWidth(m_wrap ? SaturatingCast<int>(std::trunc(double(size.x)) + 1.0) : 0);
    r.SetMaxHeight(m_trim ? SaturatingCast<int>(std::trunc(double(size.y)) + 1.0) : 0);
    r.Reflow();
    SetDirtyFlag();
}

void hcSmartText::Invalidate()
{
    GetActiveRenderer().SetColor(m_color);
    SetDirtyFlag();
}

void hcSmartText::RestoreResources()
{
    m_bitmapRenderer.LayoutText();
    // Without a system font there is nothing to re-make (and no font to log about).
    if (m_nativeRenderer.GetFont() != nullptr) m_nativeRenderer.LayoutText();
    SetDirtyFlag();
}

// A font asset is listed with its page textures; a system font is no asset, so it goes in as an
// external dependency.
void hcSmartText::CollectDependencies(hcAssetDependencySet* set)
{
    if (set == nullptr) return;
    if (m_fontKind == FontAsset && m_font != nullptr) {
        set->Add("Font", m_fontName);
        for (const auto& page : m_font->GetPages()) set->Add("Texture", page.second);
    } else if (m_fontKind == FontSystem && !m_fontName.empty()) {
        set->AddExternal("System font", m_fontName);
    }
    hcTextBase::CollectDependencies(set);
}

void hcSmartText::Update(float seconds)
{
    // ApplyNativeFontSize stands last because it re-makes the font; the other tests keep it from
    // running while the scale is unchanged. New glyph sizes then call for a new layout.
    if (IsNativeFont() && m_sizeToScale && m_rasterScale != OnScreenScale() && ApplyNativeFontSize())
        OnTextChanged(true);

    // Read before the base update, so that if the reveal ends in that call its last step still
    // reaches the glyphs.
    const bool wasRunning = m_revealRunning;
    hcTextBase::Update(seconds);
    if (!wasRunning) return;

    std::vector<hcFontGlyph>& glyphs = GetActiveRenderer().GetGlyphs();
    const float n = float(glyphs.size());
    const float p = m_revealProgress;
    switch (m_revealType) {
    case RevealTypewriter: {
        // Ten glyphs at progress 0.35 give k = 3 and show glyphs 0 to 3; the first glyph shows
        // from progress 0 on.
        const float k = std::floor(n * p);
        for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i].color.a = float(i) <= k ? 1.0f : 0.0f;
        break;
    }
    case RevealSimpleFade: {
        const size_t k = SaturatingCast<size_t>(n * p);
        // The fraction of the glyph now fading in: ten glyphs at 0.35 give k = 3 and f = 0.5, so
        // three are opaque and the fourth is half visible.
        const float f = n > 0 ? (p - float(k) / n) * n : 0.0f;
        for (size_t i = 0; i < glyphs.size(); ++i) glyphs[i].color.a = i < k ? 1.0f : (i == k ? f : 0.0f);
        break;
    }
    case RevealSmoothFade: {
        // The fade spans w glyphs, at least one to avoid dividing by zero. With n = 10, w = 5 and
        // p = 0.5 the front is at 7.5: glyph 2 is opaque, glyph 3 has 0.9, glyph 7 has 0.1 and
        // glyph 8 is hidden. Adding w to n lets the last glyph reach full opacity at progress 1.
        const float w = float(std::max(m_smoothWindow, 1));
        for (size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i].color.a = std::clamp((p * (n + w) - float(i)) / w, 0.0f, 1.0f);
        break;
    }
    default:
        return;
    }
    SetDirtyFlag();
}

bool hcSmartText::Load(hcXML* xml)
{
    if (xml == nullptr) return false;
    m_fontName = xml->GetString("font");
    // Size and style must be read before LoadFont, which makes a system font from them. That font
    // is made unscaled; Update re-makes it when the on-screen scale differs from m_rasterScale.
    m_fontSize = xml->GetInt("font-size", 48);
    m_bold = xml->GetBool("bold", false);
    m_italic = xml->GetBool("italic", false);
    m_sizeToScale = xml->GetBool("ideal", true);
    if (!LoadFont(m_fontName, 0)) {
        LogError(hcDebug::Get(), "Failed to load font: %s", m_fontName.c_str());
        return false;
    }
    if (!hcTextBase::Load(xml)) return false;
    GetActiveRenderer().SetColor(m_color);
    if (!xml->HasAttribute("size")) {
        const Vector2 extent = GetActiveRenderer().GetExtent();
        m_size = extent;
        NotifyParentChanged();
        RelayoutChildren();
    }
    SetDirtyFlag();
    return true;
}

// Size and style matter to system fonts alone, so an asset font stores just its name. The flags
// left out are those equal to Load's defaults.
bool hcSmartText::Save(hcXML* xml, int flag)
{
    if (!hcTextBase::Save(xml, flag)) return false;
    xml->SetString("font", m_fontName);
    if (!IsNativeFont()) return true;
    xml->SetInt("font-size", m_fontSize);
    xml->SetBoolIfTrue("bold", m_bold);
    xml->SetBoolIfTrue("italic", m_italic);
    xml->SetBoolIfFalse("ideal", m_sizeToScale);
    return true;
}

void hcSmartText::FillAnimationProperties(hcPropertySet* set, bool allTypes)
{
    set->AddTitle("Animation");
    hcPropEnum* type = set->AddEnum("Type", &m_revealType);
    type->AddChoice("None")->AddChoice("Typewriter");
    if (allTypes) type->AddChoice("Simple fade")->AddChoice("Smooth fade");
    set->AddFloat("Speed", &m_revealSpeed, 0.5f, FLT_MAX);
}

void hcSmartText::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    hcTextBase::FillPropertySet(set);
    FillColorProperties(set);
    set->AddBool("Pixelate", &m_pixelated);
    FillAnimationProperties(set, true);
    FillTransformProperties(set);
    FillAppearanceProperties(set);
}

void hcSmartText::OnFontPropertyChanged(hcProperty* property, void* object)
{
    auto* text = static_cast<hcSmartText*>(object);
    if (property == nullptr || text == nullptr) return;
    const bool wasNative = text->IsNativeFont();
    text->LoadFont(property->ToString(), 0);
    text->OnTextChanged(true);
    // The property set is notified only when the font moved between asset and system, and last,
    // once the property has been read.
    if (wasNative != text->IsNativeFont() && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

void hcSmartText::OnFontStylePropertyChanged(hcProperty* property, void* object)
{
    (void)property;
    auto* text = static_cast<hcSmartText*>(object);
    if (text == nullptr) return;
    // The result is ignored, as the text is laid out again either way.
    text->ApplyNativeFontSize();
    text->OnTextChanged(true);
}
