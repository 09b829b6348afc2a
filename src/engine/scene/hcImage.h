#pragma once
// The scene object that draws a texture on its geometry (the unit quad or a custom shape): a sub-rectangle
// of the texture, the frames of an animation (an asset or one written inline), tiled, mirrored, flipped and
// modulated by a mask texture on stage 1. Markup tag "Image".
#include "engine/scene/hcAnimationPlayback.h"
#include "engine/scene/hcFlipable.h"
#include "engine/scene/hcImageMask.h"

#include <memory>

class hcAnimation;
class hcAssetDependencySet;

class hcImage : public hcFlipable
{
public:
    hcImage(hcObject* parent, const std::string& name);
    ~hcImage() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Image"; }
    void Update(float seconds) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;
    void Draw() override;
    void RestoreResources() override;
    void Rebuild() override;
    bool SupportsShape() const override { return true; }
    void OnFlipChanged() override { SetDirtyFlag(); }
    void OnMirrorChanged() override { SetDirtyFlag(); }

    // Texture coordinates (left, top, right, bottom) before mirror, flip and tiling.
    virtual hcRectF GetTextureRect();

    void SetTexture(hcTexture* texture);
    void SetAnimationResource(hcAnimation* animation, bool restart);
    void SetAnimation(const std::string& sequence, bool restart);
    void SetTile(const Vector2& tile);
    void SetClipRect(const hcRect& rect);
    // Repeats the texture outside 0..1 (for scrolled coordinates) without tiling it.
    void SetTextureWrap(bool wrap) { m_textureWrap = wrap; }
    bool IsTextureWrapped() const { return m_textureWrap || m_tiling; }
    hcRect GetClipRect() const;

    // Draws the geometry's triangle edges and a marker on each vertex over the image (shape previews).
    void SetShapeOutline(bool outline) { m_shapeOutline = outline; }
    const Vector2& GetTile() const { return m_tile; }
    bool IsTiled() const { return m_tiling; }
    bool HasCustomRegion() const { return m_customRegion; }
    const Vector4& GetCustomRegion() const { return m_region; }
    float GetAnimationSpeed() const { return m_animationSpeed; }
    const std::string& GetTextureName() const { return m_textureName; }
    const std::string& GetSequenceName() const { return m_sequenceName; }
    hcAnimationPlayback& GetPlayback() { return m_player; }
    hcImageMask& GetMask() { return m_mask; }
    hcAnimation* GetInlineAnimation() const { return m_inlineAnimation.get(); }

protected:
    // Kinds that read "tile" themselves: tiling on or off with the factors given.
    void SetTiling(bool tiling, const Vector2& tile)
    {
        m_tiling = tiling;
        m_tile = tile;
        SetDirtyFlag();
    }

private:
    void DeleteInlineAnimation();
    void StartAnimation(hcAnimation* animation, bool sized);
    void ReportMissingTexture();
    void DrawShapeOutline();
    static void OnSequenceChosen(hcProperty* property, void* image);

    std::unique_ptr<hcAnimation> m_inlineAnimation;
    float m_animationSpeed = 1.0f;
    hcAnimationPlayback m_player;
    std::string m_sequenceName;
    std::string m_animationName;
    std::string m_textureName;
    hcImageMask m_mask;
    Vector2 m_tile{1, 1};
    bool m_tiling = false;
    bool m_textureWrap = false;
    bool m_customRegion = false;
    Vector4 m_region;
    bool m_shapeOutline = false;
};

hcObject* CreateImage();
