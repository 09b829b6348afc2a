#pragma once
// The optional second texture of an image ("Mask" element): it modulates the image on texture stage 1, with
// its own rectangle, mirror, flip and tiling. A mask naming a texture that cannot be found keeps the name,
// so that saving writes it back unchanged.
#include "engine/core/Conversions.h"

#include <string>

class hcTexture;
class hcXML;

class hcImageMask
{
public:
    hcImageMask() = default;
    // Copies every setting; the copy counts its own use of the texture, so each mask releases its own.
    hcImageMask(const hcImageMask& other);
    hcImageMask& operator=(const hcImageMask& other);
    ~hcImageMask();

    // Reads the "Mask" child of the cursor's element; without one the mask is emptied. The cursor stays on
    // the element.
    void Load(hcXML* xml);
    // Writes the "Mask" child; false, with nothing written, when no texture is named.
    bool Save(hcXML* xml) const;

    // Whether a texture is named at all (found or not).
    bool IsEmpty() const { return m_textureName.empty(); }
    bool IsUnresolved() const { return m_unresolved; }
    hcTexture* GetTexture() const { return m_texture; }
    const std::string& GetTextureName() const { return m_textureName; }
    // Texture coordinates after mirror, flip and tiling: left, top, right, bottom.
    const hcRectF& GetTextureRect() const { return m_textureRect; }
    // The "rect" of the markup in texture pixels (left, top, right, bottom); empty when none was given.
    const hcRect& GetPixelRect() const { return m_pixelRect; }
    bool IsMirrored() const { return m_mirror; }
    bool IsFlipped() const { return m_flip; }
    const Vector2& GetTile() const { return m_tile; }

    // Changes a script makes; each recomputes the coordinates (UpdateTexCoords). A texture name that names
    // no texture leaves the mask without one and with an empty name.
    void SetTextureByName(const std::string& name);
    // In texture pixels, left, top, right, bottom; all zero means the whole texture.
    void SetPixelRect(const hcRect& rect);
    void SetMirror(bool mirror);
    void SetFlip(bool flip);
    // Stored as given (0 and negative values too).
    void SetTile(const Vector2& tile);
    // The coordinates of the pixel rectangle in the texture's own size, then mirror, flip and tiling. A
    // texture that reports no size counts as none: the coordinates keep their values.
    void UpdateTexCoords();

private:
    void SetTexture(hcTexture* texture);
    void ReadPixelRect(hcXML* xml);
    void ComputeTextureRect();

    hcTexture* m_texture = nullptr;
    std::string m_textureName;
    hcRectF m_textureRect;
    hcRect m_pixelRect;
    bool m_hasRect = false;
    bool m_mirror = false;
    bool m_flip = false;
    bool m_unresolved = true;
    Vector2 m_tile{1, 1};
};
