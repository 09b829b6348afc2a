#pragma once
// The optional second texture of an image ("Mask" element): it modulates the image on texture stage 1, with
// its own rectangle, mirror, flip and tiling.
#include "engine/core/Conversions.h"

#include <string>

class hcTexture;
class hcXML;

class hcImageMask
{
public:
    hcImageMask() = default;
    hcImageMask(const hcImageMask&) = delete;
    // Copies every setting; the copy takes its own reference to the texture, so each mask releases its own.
    hcImageMask& operator=(const hcImageMask& other);
    ~hcImageMask();

    bool IsEmpty() const { return m_empty; }
    // Reads the "Mask" child of the cursor's element, when there is one; the cursor stays on the element.
    void Load(hcXML* xml);
    // Writes the "Mask" child (nothing for an empty mask).
    void Save(hcXML* xml) const;

    hcTexture* GetTexture() const { return m_texture; }
    const std::string& GetTextureName() const { return m_textureName; }
    // Texture coordinates: left, top, right, bottom.
    const hcRectF& GetTextureRect() const { return m_textureRect; }
    const hcRect& GetPixelRect() const { return m_pixelRect; }

private:
    void SetTexture(hcTexture* texture);
    void ComputeTextureRect();

    hcTexture* m_texture = nullptr;
    std::string m_textureName;
    hcRectF m_textureRect{0, 0, 1, 1};
    hcRect m_pixelRect;
    bool m_hasRect = false;
    bool m_mirror = false;
    bool m_flip = false;
    bool m_empty = true;
    Vector2 m_tile{1, 1};
};
