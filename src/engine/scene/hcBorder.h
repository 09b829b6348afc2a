#pragma once
// An image that stretches to any size without distorting its corners: the texture is cut at its centre into
// four quarters drawn as square corners, while the texture's centre row and column stretch along the edges
// and across the middle. Frames, panels and buttons of any size come from one small texture this way.
// Markup tag "Border".
#include "engine/scene/hcImage.h"

class hcBorder : public hcImage
{
public:
    hcBorder(hcObject* parent, const std::string& name);

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Border"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void Draw() override;
    void Rebuild() override;
    void OnResize(const Vector2& size) override;

    // The side of the square corners for the current size and texture.
    float GetCornerSize() const;

private:
    std::string m_textureName;
};

hcObject* CreateBorder();
