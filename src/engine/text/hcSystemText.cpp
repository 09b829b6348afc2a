/*
 * Draws text in an installed font straight in canvas pixels. CreateFont makes a device font and a
 * face set at a height that follows the world scale unless it is fixed, and runs again when face,
 * style or scale changes. A text change is converted to UTF-16 and, unless it wraps, measured to
 * size the box. Draw lays the text out into one quad per visible glyph, records a pass for each
 * effect offset and one for the text, and FlushPasses writes them to a single vertex buffer and
 * draws them. The object observes the font and the buffer, so that its pointers are cleared when
 * either is destroyed elsewhere.
 */
#include "engine/text/hcSystemText.h"

#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropBool.h"
#include "engine/core/properties/hcPropColor.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropString.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcDXFont.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/text/TextFonts.h"
#include "engine/text/TextRenderScale.h"
#include "engine/text/hcNativeFontRenderer.h"
#include "platform/fonts/FaceSet.h"
#include "platform/fonts/TextBlock.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Outline passes, drawn in the effect colour before the text itself.
const int kShadow[][2] = {{2, 2}};
// The eight neighbouring pixels, so that the effect colour shows on each side of a glyph.
const int kBorder[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
// Two pixels along one axis and one along the other, about 2.24 pixels out: a wider outline for
// the same eight passes.
const int kThickBorder[][2] = {{-2, -1}, {-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}};

// Canvas pixel (x, y), top-left origin, to the frame's world coordinates (origin at the viewport centre,
// shifted by half a pixel on even sizes).
gfx::Mat4 PixelWorld(gfx::Size size)
{
    const float ox = (size.w % 2 == 0) ? -0.5f : 0.0f;
    const float oy = (size.h % 2 == 0) ? -0.5f : 0.0f;
    // An 800 by 600 target is shifted by (-400.5, -300.5); an odd width of 801 has its half
    // rounded up and is shifted by -401.
    return gfx::Translation(ox - std::ceil(size.w / 2.0f), oy - std::ceil(size.h / 2.0f), 0.0f);
}

} // namespace

hcObject* CreateSystemText()
{
    return new hcSystemText(nullptr, "");
}

hcSystemText::hcSystemText(hcObject* parent, const std::string& name) : hcTextBase(parent, name)
{
    SetManipulationFlags(GetManipulationFlags() | 4u | 8u);
    // Gives the object a font from the member defaults; Load makes it again from the markup.
    CreateFont();
}

hcSystemText::~hcSystemText()
{
    if (m_vertexBuffer != nullptr) {
        // Observing ends before the delete, so that the buffer's destruction does not call back
        // into an object being destroyed.
        m_vertexBuffer->RemoveObserver(this);
        delete m_vertexBuffer;
    }
    m_pages.Clear();
    DeleteFont();
}

bool hcSystemText::IsKindOf(const std::string& typeName) const
{
    return typeName == "SystemText" || hcTextBase::IsKindOf(typeName);
}

// Drops the font together with the faces and page textures made for it. It may be called without a
// font, and stops observing first so that OnResourceDestroyed does not run in the middle of the
// delete.
void hcSystemText::DeleteFont()
{
    m_pages.Clear();
    m_faces.reset();
    if (m_font == nullptr) return;
    m_font->RemoveObserver(this);
    delete m_font;
    m_font = nullptr;
}

// Opens the faces at the point size the device font reports, so that both have the same size. On
// failure m_faces is left null rather than closed, and the rest of the code need only test the
// pointer.
bool hcSystemText::OpenFaces()
{
    m_pages.Clear();
    m_faces.reset();
    if (m_font == nullptr) return false;
    platform::fonts::FaceRequest request;
    request.family = m_fontFace;
    request.pixelSize = platform::fonts::PointsToPixels(m_font->GetPointSize());
    request.bold = m_bold;
    request.italic = m_italic;
    m_faces = std::make_unique<platform::fonts::FaceSet>(GetTextFontSystem(), request);
    if (m_faces->IsOpen()) return true;
    m_faces.reset();
    return false;
}

void hcSystemText::CreateFont()
{
    // Recorded even if no font can be made: Update compares against it and would otherwise try
    // again on each call.
    m_effectiveScale = TextRenderScale * GetWorldScale();
    // The unfixed height is 48 at scale 1, so an effective scale of 1.5 asks for 72.
    const int height = m_fixedSize ? m_fixedHeight : SaturatingCast<int>(m_effectiveScale * 48.0f);
    DeleteFont();
    m_font = hcDirectXDevice::Get()->CreateFont(m_fontFace, height, m_bold, m_italic);
    if (m_font != nullptr) {
        m_font->AddObserver(this);
        if (OpenFaces()) return;
        // A font without open faces cannot be measured or drawn, so after this call either both
        // exist or neither does.
        DeleteFont();
    }
    LogError(hcDebug::Get(), "Failed to create font (%s)", m_name.c_str());
}

void hcSystemText::SetFontFace(const std::string& face)
{
    m_fontFace = face;
    CreateFont();
}

// From here on the height no longer follows the world scale, and MeasureText and Draw leave the
// scale out as well.
void hcSystemText::SetFixedFontSize(int height)
{
    m_fixedHeight = height;
    m_fixedSize = true;
    CreateFont();
}

void hcSystemText::SetStyle(bool bold, bool italic)
{
    m_bold = bold;
    m_italic = italic;
    CreateFont();
}

void hcSystemText::Refresh()
{
    OnTextChanged(true);
    if (GetWorldScale() * TextRenderScale != m_effectiveScale) CreateFont();
}

// The resource is already being destroyed, so its pointer is forgotten and not deleted. Losing the
// font takes its faces and pages along.
void hcSystemText::OnResourceDestroyed(hcHardwareResource* resource)
{
    if (resource == m_font) {
        m_font = nullptr;
        m_faces.reset();
        m_pages.Clear();
    }
    if (resource == m_vertexBuffer) m_vertexBuffer = nullptr;
}

void hcSystemText::OnResourceReset(hcHardwareResource* resource)
{
    // The font opened itself again; its faces and pages follow. (It is not deleted here: the device is
    // walking its resources.)
    if (resource == m_font) OpenFaces();
}

void hcSystemText::OnDeviceReset()
{
    CreateFont();
    hcObject::OnDeviceReset();
}

// Lays the text out with an empty rectangle and no word break to find its natural size. The font
// is made at the on-screen scale, so the extent is divided by it: 200 pixels at scale 2 are 100
// units. A fixed-size font stays in pixels, and a zero scale skips the division. Without a font
// the rectangle is empty.
hcRectF hcSystemText::MeasureText(const std::u16string& text)
{
    if (m_font == nullptr || !m_faces) return {};
    const platform::fonts::TextBlock block = platform::fonts::LayoutTextBlock(text, {}, 0, *m_faces);
    float width = float(block.extent.right - block.extent.left);
    float height = float(block.extent.bottom - block.extent.top);
    if (!m_fixedSize) {
        const float scale = GetWorldScale() * TextRenderScale;
        if (scale != 0.0f) {
            width /= scale;
            height /= scale;
        }
    }
    return {m_position.x, m_position.y, m_position.x + width, m_position.y + height};
}

// Adds one unit each way before the factor, so 100 by 20 becomes 101 by 21. Draw breaks lines at
// the box width, and the slack keeps rounding from wrapping a text that should just fit.
void hcSystemText::SetSizeFromText(float factor)
{
    const hcRectF r = MeasureText(m_displayText);
    m_size = {(r.GetWidth() + 1.0f) * factor, (r.GetHeight() + 1.0f) * factor};
}

void hcSystemText::OnTextChanged(bool force)
{
    (void)force;
    m_displayText = Utf8ToWideReplacing(m_displayedText);
    // A wrapped text keeps its box, since there the width decides the line breaks.
    if (!m_wrap) SetSizeFromText(1.0f);
    if (m_faces) m_faces->Preload(m_displayText);
}

void hcSystemText::OnTextAppended(bool force)
{
    (void)force;
    // Taken before the text is replaced. At progress 0.5, 10 of 20 characters are out; growing to
    // 40 makes the progress 0.25, which is again 10.
    const size_t oldLength = m_displayText.size();
    m_displayText = Utf8ToWideReplacing(m_displayedText);
    if (m_revealType != RevealNone && !m_displayText.empty())
        m_revealProgress *= float(oldLength) / float(m_displayText.size());
    if (!m_wrap) SetSizeFromText(1.0f);
    if (m_faces) m_faces->Preload(m_displayText);
}

void hcSystemText::Update(float seconds)
{
    hcTextBase::Update(seconds);
    if (m_revealRunning && m_revealType == RevealTypewriter) {
        // Counts UTF-16 units, rounding down: 9 units at progress 0.5 reveal 4. The prefix is
        // refreshed only while the reveal runs; after that Draw goes back to the full text.
        const size_t count = SaturatingCast<size_t>(float(m_displayText.size()) * m_revealProgress);
        m_revealedText = m_displayText.substr(0, std::min(count, m_displayText.size()));
    }
    // Zooming the view re-makes the font at the new pixel height.
    if (GetWorldScale() * TextRenderScale != m_effectiveScale) CreateFont();
}

bool hcSystemText::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_fontFace = xml->GetString("font");
    m_bold = xml->GetBool("bold", false);
    m_italic = xml->GetBool("italic", false);
    m_effect = xml->GetInt("style", 0);
    m_effectColor = xml->GetColor("border", hcColor(0, 0, 0, 0));
    // Comes after the font attributes and before the measuring below, which needs the loaded face.
    CreateFont();
    if (!hcTextBase::Load(xml)) return false;
    if (m_wrap) return true;
    m_displayText = Utf8ToWideReplacing(m_displayedText);
    SetSizeFromText(m_scale);
    return true;
}

bool hcSystemText::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("font", m_fontFace);
    xml->SetBoolIfTrue("bold", m_bold);
    xml->SetBoolIfTrue("italic", m_italic);
    xml->SetInt("style", m_effect);
    xml->SetColor("border", m_effectColor);
    return hcTextBase::Save(xml, flag);
}

// Turns the text into textured quads in canvas pixels. Needs m_faces, which Draw has checked.
// Glyphs are looked up in a first loop and textured in a second, so the glyph pointers have to
// stay valid while more glyphs are added. A glyph partly inside the rectangle is kept whole.
void hcSystemText::BuildQuads(const std::u16string& text, int left, int top, int right, int bottom, unsigned format,
                              std::vector<Quad>& quads)
{
    quads.clear();
    const platform::fonts::TextBlock block =
        platform::fonts::LayoutTextBlock(text, {left, top, right, bottom}, format, *m_faces);
    struct Placed
    {
        const platform::fonts::CachedGlyph* glyph;
        size_t face;
        int x, y;
    };
    std::vector<Placed> placed;
    placed.reserve(block.chars.size());
    for (const platform::fonts::PlacedChar& c : block.chars) {
        const platform::fonts::CachedGlyph* glyph = m_faces->Glyphs(c.face).GlyphFor(c.c);
        // Characters without an image take up room in the layout but get no quad.
        if (glyph != nullptr && glyph->drawable) placed.push_back({glyph, c.face, c.x, c.y});
    }
    // Textures are fetched once every glyph is on its page, so that each page uploads once.
    for (const Placed& p : placed) {
        Quad q;
        q.texture = m_pages.Get(m_faces->Glyphs(p.face), p.glyph->slot.page);
        q.left = float(p.x + p.glyph->offsetX);
        q.top = float(p.y + p.glyph->offsetY);
        q.right = q.left + float(p.glyph->slot.width);
        q.bottom = q.top + float(p.glyph->slot.height);
        // Glyphs wholly outside the rectangle are clipped away.
        if (q.right <= float(left) || q.left >= float(right) || q.bottom <= float(top) || q.top >= float(bottom)) continue;
        q.u0 = p.glyph->u0;
        q.v0 = p.glyph->v0;
        q.u1 = p.glyph->u1;
        q.v1 = p.glyph->v1;
        quads.push_back(q);
    }
    // Brings quads of one page together, so that FlushPasses can draw them in one call; being
    // stable, the sort keeps the text order within a page.
    std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.texture < b.texture; });
}

void hcSystemText::Draw()
{
    // Reset before the early return, so that a call that draws nothing leaves a pass count of
    // zero.
    m_lastPassCount = 0;
    m_passes.clear();
    if (m_font == nullptr || !m_faces || m_device == nullptr) return;

    const gfx::Size target = hcDirectXDevice::Get()->GetRenderTargetSize();
    const Vector2 world = GetWorldPosition();
    // Positions and sizes from markup may be absurd: the pixel box is worked out in double and saturated.
    double leftF = target.w / 2 + std::trunc(double(world.x));
    double topF = target.h / 2 + std::trunc(double(world.y));
    if (HasRelativePivot()) {
        leftF -= std::trunc(double(m_pivot.x));
        topF -= std::trunc(double(m_pivot.y));
    }
    // Far beyond any screen, and small enough that the layout's integer sums cannot overflow.
    const auto pixel = [](double v) { return SaturatingCast<int>(std::clamp(v, -double(1 << 24), double(1 << 24))); };
    const int left = pixel(leftF);
    const int top = pixel(topF);
    unsigned format = platform::fonts::kFormatWordBreak;
    if (m_alignX == 1) format |= platform::fonts::kFormatCenter;
    if (m_alignX == 2) format |= platform::fonts::kFormatRight;
    if (m_alignY == 1) format |= platform::fonts::kFormatVCenter;
    if (m_alignY == 2) format |= platform::fonts::kFormatBottom;
    // The box is kept in world units and must be scaled to pixels, except for a fixed-size font.
    // With left 400, width 101 and scale 2 the right edge is 400 + 202 + 1 = 603.
    const float scale = m_fixedSize ? 1.0f : GetWorldScale();
    const int right = pixel(left + std::trunc(double(m_size.x) * scale) + 1);
    const int bottom = pixel(top + std::trunc(double(m_size.y) * scale) + 1);

    const bool typing = m_revealRunning && m_revealType == RevealTypewriter;
    // While typing, just the revealed part is laid out, so centred and right-aligned lines shift
    // as characters arrive.
    BuildQuads(typing ? m_revealedText : m_displayText, left, top, right, bottom, format, m_quads);

    // The passes are recorded in paint order: the effect's come first, so that the text ends up on
    // top.
    switch (m_effect) {
    case EffectShadow:
        for (const auto& o : kShadow) DrawTextAt(o[0], o[1], m_effectColor);
        break;
    case EffectBorder:
        for (const auto& o : kBorder) DrawTextAt(o[0], o[1], m_effectColor);
        break;
    case EffectThickBorder:
        for (const auto& o : kThickBorder) DrawTextAt(o[0], o[1], m_effectColor);
        break;
    default:
        break;
    }
    hcColor color = m_color;
    if (m_hasColorOverride) {
        color = m_colorOverride;
        // The override replaces the colour but keeps the object's own opacity: 0.5 over 0.5 gives
        // 0.25.
        color.a *= m_color.a;
    }
    DrawTextAt(0, 0, color);
    FlushPasses();
}

void hcSystemText::DrawTextAt(int dx, int dy, const hcColor& color)
{
    m_passes.push_back({dx, dy, color.ToARGB()});
    ++m_lastPassCount;
}

void hcSystemText::FlushPasses()
{
    // Two triangles take six vertices per quad and pass: 20 glyphs with a border make 9 passes and
    // 1080 vertices.
    const uint32_t needed = static_cast<uint32_t>(m_quads.size() * m_passes.size() * 6);
    if (needed == 0) return;
    // The buffer is replaced only when too small, and starts at 600 vertices or more, enough for
    // 100 quads in one pass, so that short texts do not keep re-making it.
    if (m_vertexBuffer == nullptr || m_vertexBuffer->GetCapacity() < needed) {
        if (m_vertexBuffer != nullptr) {
            m_vertexBuffer->RemoveObserver(this);
            delete m_vertexBuffer;
        }
        m_vertexBuffer = hcDirectXDevice::Get()->CreateVertexBuffer(std::max<uint32_t>(needed, 600));
        if (m_vertexBuffer == nullptr) return;
        m_vertexBuffer->AddObserver(this);
    }
    gfx::Vertex* v = nullptr;
    const uint32_t capacity = m_vertexBuffer->Lock(&v);
    // Writing past the locked range would corrupt memory, so a short or failed lock skips the
    // drawing; the unlock is still made.
    if (capacity < needed || v == nullptr) {
        m_vertexBuffer->Unlock();
        return;
    }
    // Passes are stored one after another, with the quads in the same order in each, which the
    // offsets below rely on.
    for (const Pass& pass : m_passes) {
        const float dx = float(pass.dx), dy = float(pass.dy);
        for (const Quad& q : m_quads) {
            const float l = q.left + dx, r = q.right + dx, t = q.top + dy, b = q.bottom + dy;
            *v++ = {l, t, 0, pass.argb, q.u0, q.v0, 0, 0};
            *v++ = {l, b, 0, pass.argb, q.u0, q.v1, 0, 0};
            *v++ = {r, t, 0, pass.argb, q.u1, q.v0, 0, 0};
            *v++ = {r, t, 0, pass.argb, q.u1, q.v0, 0, 0};
            *v++ = {l, b, 0, pass.argb, q.u0, q.v1, 0, 0};
            *v++ = {r, b, 0, pass.argb, q.u1, q.v1, 0, 0};
        }
    }
    m_vertexBuffer->Unlock();

    // World matrix and render state are saved here and put back at the end, so that the pixel
    // setup does not reach what is drawn next.
    const gfx::Mat4 savedWorld = m_device->GetWorld();
    const gfx::RenderState savedState = m_device->State();
    m_device->SetWorld(PixelWorld(m_device->RenderTargetSize()));
    // Without depth testing the passes cover each other purely in drawing order.
    m_device->SetDepth(false, false);
    m_vertexBuffer->Bind(m_device);
    uint32_t start = 0;
    // Draws pass by pass, one call per run of equal textures; grouping by texture across passes
    // would let effect quads cover text. With five quads, three on the first page, the calls start
    // at vertices 0 and 18 with 6 and 4 triangles, and the next pass starts at 30.
    for (size_t p = 0; p < m_passes.size(); ++p) {
        size_t i = 0;
        while (i < m_quads.size()) {
            size_t j = i;
            while (j < m_quads.size() && m_quads[j].texture == m_quads[i].texture) ++j;
            m_device->SetTexture(0, m_quads[i].texture);
            m_device->DrawPrimitive(gfx::Prim::TriList, start + uint32_t(i * 6), uint32_t((j - i) * 2));
            i = j;
        }
        start += uint32_t(m_quads.size() * 6);
    }
    m_device->SetTexture(0, nullptr);
    m_device->SetState(savedState);
    m_device->SetWorld(savedWorld);
}

void hcSystemText::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    // The rows edit copies, so that the callbacks can compare them with the values in use and act
    // only on a real change.
    m_editedFace = m_fontFace;
    m_editedBold = m_bold;
    m_editedItalic = m_italic;
    m_editedEffect = m_effect;

    set->AddString("Name", &m_name)->SetBackgroundColor(0xDDFFDD);
    set->AddTitle("Text (Native)");
    hcPropStringEnum* font = set->AddStringEnum("Font", &m_editedFace, &hcSystemText::OnFontRowChanged, this);
    for (const std::string& family : SystemFontList::Get()) font->AddChoice(family);
    set->AddTitle("Text");
    FillTextProperties(set);
    FillColorProperties(set);
    set->RemoveByName("Blending", true);
    FillAppearanceProperties(set);
    set->AddTitle("Style");
    set->AddBool("Bold", &m_editedBold, &hcSystemText::OnFontRowChanged, this);
    set->AddBool("Italic", &m_editedItalic, &hcSystemText::OnFontRowChanged, this);
    set->AddEnum("Effect", &m_editedEffect, &hcSystemText::OnEffectRowChanged, this)
        ->AddChoice("None")
        ->AddChoice("Shadow")
        ->AddChoice("Border")
        ->AddChoice("Thick border");
    // This row depends on the effect, which is why OnEffectRowChanged notifies the set.
    if (m_editedEffect > 0) set->AddColor("Color", &m_effectColor);
    set->AddTitle("Animation");
    set->AddEnum("Type", &m_revealType)->AddChoice("None")->AddChoice("Typewriter");
    set->AddFloat("Speed", &m_revealSpeed, 0.5f, FLT_MAX);
    FillTransformProperties(set);
}

// Serves the font, bold and italic rows alike: it takes over the three copies together and makes
// the font once. Setting the source text again then measures it in the new font.
void hcSystemText::OnFontRowChanged(hcProperty* property, void* object)
{
    auto* text = static_cast<hcSystemText*>(object);
    if (text == nullptr) return;
    if (property != nullptr && property->GetOwnerSet() != nullptr && property->GetOwnerSet()->IsNotifySuppressed()) return;
    if (text->m_editedFace == text->m_fontFace && text->m_editedBold == text->m_bold &&
        text->m_editedItalic == text->m_italic)
        return;
    text->m_fontFace = text->m_editedFace;
    text->m_bold = text->m_editedBold;
    text->m_italic = text->m_editedItalic;
    text->CreateFont();
    text->SetText(text->m_sourceText, true);
}

// An effect only changes the passes that Draw records, so neither the font nor the layout is made
// again.
void hcSystemText::OnEffectRowChanged(hcProperty* property, void* object)
{
    auto* text = static_cast<hcSystemText*>(object);
    if (text == nullptr || property == nullptr) return;
    hcPropertySet* set = property->GetOwnerSet();
    if (set != nullptr && set->IsNotifySuppressed()) return;
    if (text->m_editedEffect == text->m_effect) return;
    text->m_effect = text->m_editedEffect;
    if (set != nullptr) set->NotifyChanged();
}
