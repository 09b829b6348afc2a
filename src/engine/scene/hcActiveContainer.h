#pragma once
// A flipable container that, when tinted or blended, draws its children through an off-screen render image so
// that the colour and blending apply to the group as a whole (markup tag "SmartCanvas").
#include "engine/scene/hcFlipable.h"

class hcContainerImage;

class hcActiveContainer : public hcFlipable
{
public:
    hcActiveContainer(hcObject* parent, const std::string& name);
    ~hcActiveContainer() override;

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "SmartCanvas"; }
    void Render() override;
    void Draw() override;
    void OnResize(const Vector2& size) override;
    void RestoreResources() override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;

    virtual void OnRenderTargetCreated() {}
    virtual void AttachChildrenToTarget(hcContainerImage* image);

    // Makes the render image when it is missing (dynamic flag and a positive size only).
    void CreateRenderTarget();
    // Gives the children back from the render image, deleting the image when asked.
    void DetachRenderTarget(bool destroy);
    bool IsDynamic() const { return m_dynamic; }
    void SetDynamic(bool dynamic) { m_dynamic = dynamic; }
    hcContainerImage* GetRenderImage() const { return m_renderImage; }
    // Whether the colour or blending asks for drawing through the render image.
    bool NeedsRenderTarget() const;

protected:
    // The object that parents the drawn children while no render image borrows them.
    virtual hcObject* GetChildOwner() { return this; }

    bool m_dynamic = true;
    hcContainerImage* m_renderImage = nullptr;
};
