#pragma once
// A flipable group of children that behaves like one picture when it has to (markup tag "SmartCanvas").
// While its colour is opaque white and its blending normal it draws its children directly, clipped to its
// rectangle through the stencil buffer. Tinted, translucent or blended, and dynamic, it draws them through an
// off-screen container image of its size and shows that picture with its colour and blending, so that
// overlapping children fade or blend as a whole. The children stay the container's own throughout: the
// picture's content lists none of them and draws the container's own list, so it never holds a pointer to a
// child that has been deleted.
#include "engine/scene/hcFlipable.h"
#include "platform/gfx/Device.h"

class hcContainerImage;

class hcActiveContainer : public hcFlipable
{
public:
    hcActiveContainer(hcObject* parent, const std::string& name);
    ~hcActiveContainer() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "SmartCanvas"; }
    void Render() override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void Draw() override;
    void ApplyRenderStates() override;
    void RestoreRenderStates() override;
    void RestoreResources() override;
    void OnResize(const Vector2& size) override;
    void Invalidate() override;
    void OnBlendModeChanged() override;
    void OnFlipChanged() override;
    void OnMirrorChanged() override;
    bool GetChildPlacement(gfx::Mat4& placement) const override;
    bool ClipsChildren() const override;

    // Called each time the off-screen picture is about to be drawn.
    virtual void OnRenderTargetReady() {}
    // Draws what the picture shows, in the picture's content space: the behind-parent children first, then
    // the others, so that each is drawn once and fades with the rest.
    virtual void DrawIntoTarget();

    // Makes the picture when it is missing (dynamic and a positive size only).
    void EnsureRenderTarget();
    // Deletes the picture; the children are not touched.
    void DropRenderTarget();
    void SetClipChildren(bool clip) { m_clipChildren = clip; }
    bool IsClippingChildren() const { return m_clipChildren; }
    bool IsDynamic() const { return m_dynamic; }
    void SetDynamic(bool dynamic) { m_dynamic = dynamic; }
    hcContainerImage* GetRenderTarget() const { return m_renderTarget; }
    // Whether the colour or blending asks for drawing through the picture.
    bool NeedsRenderTarget() const;

protected:
    // The bounding extent of the children from the origin: each child's position plus its scaled size beyond
    // its pivot, the largest per component.
    Vector2 GetChildrenExtent() const;

    bool m_dynamic = true;
    bool m_clipChildren = true;
    hcContainerImage* m_renderTarget = nullptr;

private:
    // The picture's size in pixels: the container's size times its world scale.
    hcPoint ScaledSize() const;

    gfx::Mat4 m_clipWorld;
    bool m_savedSeparateAlpha = false;
    gfx::Blend m_savedSrcAlpha = gfx::Blend::One;
    gfx::Blend m_savedDstAlpha = gfx::Blend::Zero;
};

hcObject* CreateActiveContainer();
