/*
 * Draws a stretchable frame from a single texture as a grid of three rows by three columns. The
 * corners show the texture's quarters, while the edges and centre stretch its middle lines.
 * Rebuild turns the size, texture rectangle and colour into vertices, and Draw sends them row by
 * row. Because the vertices hold pixel positions, a new size or texture raises the dirty flag.
 */
#include "engine/scene/hcBorder.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"

#include <algorithm>

namespace {

// Four column edges with a top and a bottom vertex each make one strip of three quads.
constexpr uint32_t kRowVertices = 8;
constexpr uint32_t kVertexCount = 3 * kRowVertices;

// The texture name that means "no texture" in stored markup.
bool IsNoTexture(const std::string& name) { return name.empty() || name == "null"; }

} // namespace

hcBorder::hcBorder(hcObject* parent, const std::string& name) : hcImage(parent, name)
{
    // Like buttons and texts, a border is not reshaped by the editor's vertex tools.
    SetManipulationFlags(GetManipulationFlags() | 0x1u);
}

bool hcBorder::IsKindOf(const std::string& typeName) const
{
    return typeName == "Border" || hcImage::IsKindOf(typeName);
}

// The corner is half the texture's shorter side, limited to half the border so that opposite
// corners cannot overlap. A 32 by 32 texture on a 100 by 20 border gives min(16, 10) = 10; without
// a texture it is 0.
float hcBorder::GetCornerSize() const
{
    float half_w = 0, half_h = 0;
    if (m_texture != nullptr) {
        const hcPoint content = m_texture->GetContentSize();
        half_w = float(content.x) / 2;
        half_h = float(content.y) / 2;
    }
    half_w = std::min(half_w, m_size.x * 0.5f);
    half_h = std::min(half_h, m_size.y * 0.5f);
    return std::max(0.0f, std::min(half_w, half_h));
}

void hcBorder::Rebuild()
{
    if (m_device == nullptr) return;
    const float s = GetCornerSize();
    const float w = m_size.x, h = m_size.y;
    const hcRectF r = GetTextureRect();
    const float uMid = (r.left + r.right) / 2, vMid = (r.top + r.bottom) / 2;

    // The buffer is created when the count differs from 24; later rebuilds overwrite the same
    // vertices.
    if (m_geometry.GetVertexCount() != kVertexCount) {
        m_geometry.Release();
        if (!m_geometry.Create(kVertexCount, true)) return;
        m_geometry.SetPrimitiveType(hcPrimTriangleStrip);
    }
    // For a width of 100 and corners of 10 the edges lie at 0, 10, 90 and 100. The two inner edges
    // share one u, so the middle column stretches a single line of the texture.
    const float xs[4] = {0, s, w - s, w};
    const float us[4] = {r.left, uMid, uMid, r.right};
    struct Row
    {
        float top, bottom, vTop, vBottom;
    };
    // The middle row keeps v constant in the same way, so the sides stretch vertically.
    const Row rows[3] = {{0, s, r.top, vMid}, {s, h - s, vMid, vMid}, {h - s, h, vMid, r.bottom}};
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            // Top and bottom alternate as a strip needs: row 1, column 2 uses vertices 12 and 13.
            hcShapeVertex* top = m_geometry.GetVertex(row * kRowVertices + column * 2);
            hcShapeVertex* bottom = m_geometry.GetVertex(row * kRowVertices + column * 2 + 1);
            if (top == nullptr || bottom == nullptr) return;
            *top = hcShapeVertex(Vector2(xs[column], rows[row].top), Vector2(us[column], rows[row].vTop), m_color,
                                 Vector2(0, 0));
            *bottom = hcShapeVertex(Vector2(xs[column], rows[row].bottom), Vector2(us[column], rows[row].vBottom),
                                    m_color, Vector2(0, 0));
        }
    }
    m_geometry.SetColor(m_color);
    m_geometry.Invalidate();
}

void hcBorder::Draw()
{
    if (m_device == nullptr) return;
    // The vertices are in the border's own pixels: no size scaling, unlike a plain image's unit quad.
    if (!m_geometry.Bind()) return;
    // Eight strip vertices give 8 - 2 = 6 triangles. One strip over all the rows would add
    // triangles joining the end of a row to the start of the next.
    for (uint32_t row = 0; row < 3; ++row) m_geometry.DrawRange(hcPrimTriangleStrip, row * kRowVertices, 6);
    m_device->SetTexture(0, nullptr);
}

void hcBorder::OnResize(const Vector2& size)
{
    hcImage::OnResize(size);
    SetDirtyFlag();
}

bool hcBorder::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // This goes past hcImage::Load, as the texture is handled below.
    hcFlipable::Load(xml);
    m_textureName = xml->GetString("texture");
    if (IsNoTexture(m_textureName)) {
        SetTexture(nullptr);
        SetDirtyFlag();
        return true;
    }
    hcTexture* texture = hcAssetManager::Get()->GetTextureByName(m_textureName);
    if (texture == nullptr) {
        // The border still draws (with square corners of size 0) and keeps the name, so an author who adds
        // the texture later, or saves meanwhile, loses nothing.
        LogError(hcDebug::Get(), "Failed to load texture resource: %s", m_textureName.c_str());
        SetTexture(nullptr);
        SetDirtyFlag();
        return true;
    }
    SetTexture(texture);
    // At the texture's own size a square one appears unstretched: 32 by 32 gives corners of 16,
    // which meet in the middle.
    if (!xml->HasAttribute("size")) {
        const hcPoint content = texture->GetContentSize();
        SetSizeXY(float(content.x), float(content.y));
    }
    SetDirtyFlag();
    return true;
}

bool hcBorder::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // A loaded texture's name comes first; otherwise the name kept by Load is written, so an
    // unresolved one survives saving.
    if (m_texture != nullptr)
        xml->SetString("texture", m_texture->GetName());
    else if (!IsNoTexture(m_textureName))
        xml->SetString("texture", m_textureName);
    return hcFlipable::Save(xml, flag);
}

// The new border has no parent, so the caller has to take charge of it.
hcObject* CreateBorder() { return new hcBorder(nullptr, std::string()); }
