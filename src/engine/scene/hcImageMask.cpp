#include "engine/scene/hcImageMask.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"

#include <cstdio>
#include <utility>

hcImageMask::~hcImageMask() { SetTexture(nullptr); }

void hcImageMask::SetTexture(hcTexture* texture)
{
    if (texture == m_texture) return;
    if (hcAssetManager::Exists()) {
        hcAssetManager::Get()->Release(m_texture);
        hcAssetManager::Get()->AddRef(texture);
    }
    m_texture = texture;
}

hcImageMask& hcImageMask::operator=(const hcImageMask& other)
{
    if (&other == this) return *this;
    SetTexture(other.m_texture);
    m_textureName = other.m_textureName;
    m_textureRect = other.m_textureRect;
    m_pixelRect = other.m_pixelRect;
    m_hasRect = other.m_hasRect;
    m_mirror = other.m_mirror;
    m_flip = other.m_flip;
    m_empty = other.m_empty;
    m_tile = other.m_tile;
    return *this;
}

void hcImageMask::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->EnterChild("Mask")) return;
    m_textureName = xml->GetString("texture");
    m_mirror = xml->GetBool("mirror", false);
    m_flip = xml->GetBool("flip", false);
    const Vector2 tile = xml->GetVector2("tile", {1, 1});
    m_tile = {tile.x > 0 ? tile.x : 1, tile.y > 0 ? tile.y : 1};
    SetTexture(hcAssetManager::Get()->GetTextureByName(m_textureName));
    if (m_texture != nullptr) {
        // "rect" is x, y, width, height in texture pixels, like the image's own region.
        m_hasRect = xml->HasAttribute("rect");
        const hcPoint content = m_texture->GetContentSize();
        const Vector4 r = m_hasRect ? xml->GetFloats4("rect") : Vector4(0, 0, float(content.x), float(content.y));
        m_pixelRect = {int(r.x), int(r.y), int(r.x + r.z), int(r.y + r.w)};
        ComputeTextureRect();
        m_empty = false;
    }
    xml->Leave();
}

void hcImageMask::ComputeTextureRect()
{
    const hcPoint actual = m_texture->GetActualSize();
    const float w = actual.x > 0 ? float(actual.x) : 1.0f;
    const float h = actual.y > 0 ? float(actual.y) : 1.0f;
    hcRectF r{m_pixelRect.left / w, m_pixelRect.top / h, m_pixelRect.right / w, m_pixelRect.bottom / h};
    if (m_mirror) std::swap(r.left, r.right);
    if (m_flip) std::swap(r.top, r.bottom);
    r.right = r.left + (r.right - r.left) * m_tile.x;
    r.bottom = r.top + (r.bottom - r.top) * m_tile.y;
    m_textureRect = r;
}

void hcImageMask::Save(hcXML* xml) const
{
    if (xml == nullptr || m_empty || !xml->AddChild("Mask")) return;
    xml->SetString("texture", m_textureName);
    if (m_mirror) xml->SetString("mirror", "true");
    if (m_flip) xml->SetString("flip", "true");
    if (m_tile.x != 1 || m_tile.y != 1) xml->SetVector2("tile", m_tile);
    if (m_hasRect) {
        char text[64];
        std::snprintf(text, sizeof text, "%d,%d,%d,%d", m_pixelRect.left, m_pixelRect.top,
                      m_pixelRect.right - m_pixelRect.left, m_pixelRect.bottom - m_pixelRect.top);
        xml->SetString("rect", text);
    }
    xml->Leave();
}
