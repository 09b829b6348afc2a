#include "engine/text/hcNativeFontRenderer.h"

#include "engine/graphics/hcDXFont.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/text/TextFonts.h"
#include "platform/fonts/FaceSet.h"
#include "platform/fonts/FontSystem.h"

#include <map>
#include <tuple>

namespace {

using FaceKey = std::tuple<const platform::fonts::FontSystem*, std::string, int, bool, bool>;

constexpr uint32_t PageKey(size_t face, int page)
{
    return (uint32_t(face) << 16) | (uint32_t(page) & 0xFFFFu);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

// A face set and the device textures of its glyph pages, shared by the renderers that ask for the same font.
struct hcNativeFontRenderer::SharedFaces
{
    std::unique_ptr<platform::fonts::FaceSet> faces;
    hcGlyphPageTextures pages;

    // The sets in use, by font; the entries of sets no longer used go at the next look-up.
    static std::map<FaceKey, std::weak_ptr<SharedFaces>>& Open()
    {
        static std::map<FaceKey, std::weak_ptr<SharedFaces>> open;
        return open;
    }
};

hcNativeFontRenderer::FacesHold::FacesHold()
{
    for (const auto& entry : SharedFaces::Open())
        if (std::shared_ptr<SharedFaces> set = entry.second.lock()) m_kept.push_back(std::move(set));
}

hcNativeFontRenderer::FacesHold::~FacesHold() = default;

hcNativeFontRenderer::hcNativeFontRenderer() = default;

hcNativeFontRenderer::~hcNativeFontRenderer()
{
    m_shared.reset();
    DeleteFont();
}

platform::fonts::FaceSet* hcNativeFontRenderer::GetFaces() const { return m_shared ? m_shared->faces.get() : nullptr; }

void hcNativeFontRenderer::DeleteFont()
{
    if (m_font == nullptr) return;
    m_font->RemoveObserver(this);
    delete m_font;
    m_font = nullptr;
}

size_t hcNativeFontRenderer::GetFaceCount() const
{
    return m_shared ? m_shared->faces->Count() : 0;
}

bool hcNativeFontRenderer::SetFont(const std::string& face, int pointSize, bool bold, bool italic, bool createNow)
{
    const bool changed = face != m_faceName || pointSize != m_pointSize || bold != m_bold || italic != m_italic;
    m_faceName = face;
    m_pointSize = pointSize;
    m_bold = bold;
    m_italic = italic;
    if (!changed) return false;
    if (createNow) return RecreateFont();
    return true;
}

bool hcNativeFontRenderer::RecreateFont()
{
    m_lineHeight = 0;
    m_shared.reset();
    DeleteFont();
    m_font = hcDirectXDevice::Get()->CreateFont(m_faceName, m_pointSize, m_bold, m_italic);
    if (m_font == nullptr) return false;
    m_font->AddObserver(this);
    if (OpenFaces()) return true;
    DeleteFont();
    return false;
}

bool hcNativeFontRenderer::OpenFaces()
{
    m_shared.reset();
    platform::fonts::FaceRequest request;
    request.family = m_faceName;
    request.pixelSize = platform::fonts::PointsToPixels(m_pointSize);
    request.bold = m_bold;
    request.italic = m_italic;
    platform::fonts::FontSystem& system = GetTextFontSystem();
    // Faces in use by another renderer are taken as they are; the entries of faces no longer used go.
    std::map<FaceKey, std::weak_ptr<SharedFaces>>& open = SharedFaces::Open();
    for (auto it = open.begin(); it != open.end();) it = it->second.expired() ? open.erase(it) : std::next(it);
    const FaceKey key{&system, request.family, request.pixelSize, request.bold, request.italic};
    m_shared = open[key].lock();
    if (!m_shared) {
        auto shared = std::make_shared<SharedFaces>();
        shared->faces = std::make_unique<platform::fonts::FaceSet>(system, request);
        if (!shared->faces->IsOpen()) return false;
        open[key] = shared;
        m_shared = std::move(shared);
    }
    m_lineHeight = unsigned(m_shared->faces->LineHeight());
    return true;
}

void hcNativeFontRenderer::PreloadText(const std::u16string& text)
{
    if (m_font != nullptr && m_shared) m_shared->faces->Preload(text);
}

void hcNativeFontRenderer::LayoutText()
{
    RecreateFont();
    Layout(GetSourceText());
}

void hcNativeFontRenderer::OnResourceDestroyed(hcHardwareResource* resource)
{
    if (resource != m_font) return;
    m_font = nullptr;
    m_shared.reset();
}

void hcNativeFontRenderer::OnResourceReset(hcHardwareResource* resource)
{
    // The device is walking its resources: the font stays and the faces are taken again; their pages are
    // uploaded again when next used, the device having dropped their textures.
    if (resource == m_font) OpenFaces();
}

void hcNativeFontRenderer::BeginMeasure(std::vector<hcFontGlyph>& glyphs)
{
    m_measuring = &glyphs;
    m_usedPages.clear();
}

void hcNativeFontRenderer::EndMeasure(std::vector<hcFontGlyph>& glyphs)
{
    (void)glyphs;
    m_measuring = nullptr;
    if (!m_shared) return;
    platform::fonts::FaceSet& faces = *m_shared->faces;
    // Pages are uploaded once, after every glyph of the text has been rasterised into them.
    for (uint32_t key : m_usedPages) {
        const size_t face = key >> 16;
        if (face >= faces.Count()) continue;
        SetPageTexture(key, m_shared->pages.Get(faces.Glyphs(face), int(key & 0xFFFFu)));
    }
}

bool hcNativeFontRenderer::MeasureGlyph(hcFontGlyph& glyph, char16_t previous)
{
    if (m_font == nullptr || !m_shared) return false;
    platform::fonts::FaceSet& faces = *m_shared->faces;
    char32_t c = glyph.character;
    glyph.lineHeight = m_lineHeight;

    // A character outside the basic plane is two code units: the first carries the glyph, the second
    // takes no room.
    if (IsLowSurrogate(glyph.character) && IsHighSurrogate(previous)) return true;
    if (IsHighSurrogate(glyph.character) && m_measuring != nullptr) {
        const size_t index = size_t(&glyph - m_measuring->data());
        if (index + 1 < m_measuring->size() && IsLowSurrogate((*m_measuring)[index + 1].character))
            c = 0x10000 + ((char32_t(glyph.character) - 0xD800) << 10) +
                (char32_t((*m_measuring)[index + 1].character) - 0xDC00);
    }

    size_t face = 0;
    int width = 0;
    if (c == u' ' || c == u'\t') {
        width = faces.Face(0).Advance(u' ');
    } else if (c != u'\n' && c != u'\r') {
        face = faces.FaceFor(c);
        const platform::fonts::CachedGlyph* cached = faces.Glyphs(face).GlyphFor(c);
        if (cached == nullptr) return false;
        width = cached->advance;
        if (cached->drawable) {
            glyph.drawable = true;
            glyph.texLeft = cached->u0;
            glyph.texTop = cached->v0;
            glyph.texRight = cached->u1;
            glyph.texBottom = cached->v1;
            glyph.width = cached->slot.width;
            glyph.height = cached->slot.height;
            glyph.offsetX = cached->offsetX;
            glyph.offsetY = cached->offsetY;
            glyph.textureKey = PageKey(face, cached->slot.page);
            m_usedPages.insert(glyph.textureKey);
        }
        glyph.lineHeight = unsigned(faces.Face(face).Metrics().height);
    }
    // Kerning pairs are the main face's, in the face's pixels. The layout moves this glyph's quad by the
    // kerning; the advance takes it too, so that the glyphs after it keep their distance to it.
    if (previous != 0 && glyph.character != 0 && face == 0) glyph.kerning = faces.Face(0).Kerning(previous, c);
    const int advance = SaturatingCast<int>((double(width) + glyph.kerning) * glyph.sizeFactor);
    glyph.advance = static_cast<unsigned>(advance > 0 ? advance : 0);
    return true;
}

const std::vector<std::string>& SystemFontList::Get()
{
    static const std::vector<std::string> families = GetTextFontSystem().Families();
    return families;
}
