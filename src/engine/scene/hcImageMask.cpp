/*
 * Turns the "Mask" element of an image into a counted texture plus four texture coordinates, and
 * writes it back. The coordinates come about in two ways: Load goes through ReadPixelRect and
 * ComputeTextureRect, while the script setters store their value and go through UpdateTexCoords,
 * which uses another divisor and starts a whole texture half a texel in. Both swap edges for
 * mirror and flip before tiling, so the tiles of a mirrored mask run the other way. The texture
 * pointer changes only in SetTexture, which keeps its use count balanced over load, copy and
 * destruction.
 */
#include "engine/scene/hcImageMask.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/scene/SceneTruncation.h"

#include <cstdio>
#include <utility>

namespace {

// A tile factor of 0 or less (or not a number) repeats once.
float TileFactor(float value) { return value > 0 ? value : 1.0f; }

} // namespace

hcImageMask::hcImageMask(const hcImageMask& other) { *this = other; }

hcImageMask::~hcImageMask() { SetTexture(nullptr); }

void hcImageMask::SetTexture(hcTexture* texture)
{
    // Release comes before AddRef below, so without this test setting the same texture again could
    // give up its last use before taking it back.
    if (texture == m_texture) return;
    // Once the manager is gone there is no count left to keep, and only the pointer changes.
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
    m_unresolved = other.m_unresolved;
    m_tile = other.m_tile;
    return *this;
}

void hcImageMask::Load(hcXML* xml)
{
    if (xml == nullptr) return;
    // Set ahead of the early return, so a mask with no element or with a texture that is not found
    // stays unresolved; only a found texture clears it below.
    m_unresolved = true;
    if (!xml->EnterChild("Mask")) {
        // No mask any more: the texture goes with the name, or the image would stay masked.
        m_textureName.clear();
        SetTexture(nullptr);
        return;
    }
    m_textureName = xml->GetString("texture");
    m_mirror = xml->GetBool("mirror", false);
    m_flip = xml->GetBool("flip", false);
    const Vector2 tile = xml->GetVector2("tile", {1, 1});
    // A tile of "0,3" is stored as 1 and 3.
    m_tile = {TileFactor(tile.x), TileFactor(tile.y)};
    SetTexture(nullptr);
    SetTexture(hcAssetManager::Get()->GetTextureByName(m_textureName));
    // The pixel rectangle is kept even for a texture that is missing now, so that saving does not lose it.
    ReadPixelRect(xml);
    // The coordinates depend on the texture's size, so a missing texture leaves them as they were.
    if (m_texture != nullptr) {
        m_unresolved = false;
        ComputeTextureRect();
    }
    xml->Leave();
}

void hcImageMask::ReadPixelRect(hcXML* xml)
{
    m_hasRect = xml->HasAttribute("rect");
    if (!m_hasRect) {
        m_pixelRect = {};
        return;
    }
    // x, y, width, height in texture pixels, each cut to a whole number.
    const Vector4 read = xml->GetFloats4("rect");
    const int32_t x = TruncateToInt32(read.x), y = TruncateToInt32(read.y);
    // The sums are made in double because two 32-bit values can add up past the 32-bit range.
    // "10,20,30,40" becomes left 10, top 20, right 40, bottom 60. Position and width are cut
    // before they are added: 10.6 and 30.7 give a right edge of 40, not 41.
    m_pixelRect = {x, y, TruncateToInt32(double(x) + double(TruncateToInt32(read.z))),
                   TruncateToInt32(double(y) + double(TruncateToInt32(read.w)))};
}

// Needs a texture; Load calls it only after finding one.
void hcImageMask::ComputeTextureRect()
{
    hcRectF r;
    if (m_hasRect) {
        const hcPoint actual = m_texture->GetActualSize();
        // A size of 0 or less divides by 1 instead, which keeps the coordinates finite.
        const float w = actual.x > 0 ? float(actual.x) : 1.0f;
        const float h = actual.y > 0 ? float(actual.y) : 1.0f;
        r = {m_pixelRect.left / w, m_pixelRect.top / h, m_pixelRect.right / w, m_pixelRect.bottom / h};
    } else {
        const Vector2 scale = m_texture->GetSizeScale();
        r = {0, 0, scale.x, scale.y};
    }
    if (m_mirror) std::swap(r.left, r.right);
    if (m_flip) std::swap(r.top, r.bottom);
    // Tiling stretches from the first edge. With left 0 and right 0.5, mirrored to 0.5 and 0, a
    // factor of 2 gives right = 0.5 + (0 - 0.5) * 2 = -0.5.
    r.right = r.left + (r.right - r.left) * m_tile.x;
    r.bottom = r.top + (r.bottom - r.top) * m_tile.y;
    m_textureRect = r;
}

bool hcImageMask::Save(hcXML* xml) const
{
    if (xml == nullptr || m_textureName.empty() || !xml->AddChild("Mask")) return false;
    xml->SetString("texture", m_textureName);
    // Taken in 64 bits, as the distance between two 32-bit edges may not fit in 32. An empty or
    // reversed rectangle is not written, so loading the markup again gives the whole texture.
    const int64_t width = int64_t(m_pixelRect.right) - m_pixelRect.left;
    const int64_t height = int64_t(m_pixelRect.bottom) - m_pixelRect.top;
    if (width > 0 && height > 0) {
        char text[96];
        std::snprintf(text, sizeof text, "%g,%g,%g,%g", double(m_pixelRect.left), double(m_pixelRect.top),
                      double(width), double(height));
        xml->SetString("rect", text);
    }
    if (m_mirror) xml->SetString("mirror", "true");
    if (m_flip) xml->SetString("flip", "true");
    if (m_tile.x != 1 || m_tile.y != 1) xml->SetVector2("tile", m_tile);
    xml->Leave();
    return true;
}

void hcImageMask::SetTextureByName(const std::string& name)
{
    hcTexture* texture = hcAssetManager::Exists() ? hcAssetManager::Get()->GetTextureByName(name) : nullptr;
    SetTexture(texture);
    // The name comes from the texture found, not from the argument. After a miss it is empty, so
    // Save writes no element.
    m_textureName = texture != nullptr ? texture->GetName() : std::string();
    m_unresolved = texture == nullptr;
    UpdateTexCoords();
}

void hcImageMask::SetPixelRect(const hcRect& rect)
{
    m_pixelRect = rect;
    m_hasRect = rect.left != 0 || rect.top != 0 || rect.right != 0 || rect.bottom != 0;
    UpdateTexCoords();
}

void hcImageMask::SetMirror(bool mirror)
{
    m_mirror = mirror;
    UpdateTexCoords();
}

void hcImageMask::SetFlip(bool flip)
{
    m_flip = flip;
    UpdateTexCoords();
}

void hcImageMask::SetTile(const Vector2& tile)
{
    m_tile = tile;
    UpdateTexCoords();
}

void hcImageMask::UpdateTexCoords()
{
    // The setters have stored their values by now, and SetTextureByName applies them once there is
    // a texture.
    if (m_texture == nullptr) return;
    const hcPoint size = m_texture->GetActualSize();
    if (size.x <= 0 || size.y <= 0) return;
    const float w = float(size.x), h = float(size.y);
    // On a texture 64 pixels wide the whole texture runs from 0.0078125 to 1. A pixel rectangle is
    // divided by 65 instead, so its edge at 64 gives about 0.985.
    hcRectF r{0.5f / w, 0.5f / h, 1, 1};
    if (m_hasRect)
        r = {m_pixelRect.left / (w + 1), m_pixelRect.top / (h + 1), m_pixelRect.right / (w + 1), m_pixelRect.bottom / (h + 1)};
    if (m_mirror) std::swap(r.left, r.right);
    if (m_flip) std::swap(r.top, r.bottom);
    r.right = r.left + (r.right - r.left) * m_tile.x;
    r.bottom = r.top + (r.bottom - r.top) * m_tile.y;
    m_textureRect = r;
}
