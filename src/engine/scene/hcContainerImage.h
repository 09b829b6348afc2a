#pragma once
// An image whose texture is a render surface into which it draws a content container every frame (unless
// frozen), then shows the surface like any image: masked, mirrored, flipped, tinted and blended as one quad.
#include "engine/graphics/hcHardwareResource.h"
#include "engine/scene/hcImage.h"

class hcContainer;
class hcDXRenderSurface;

class hcContainerImage : public hcImage, public hcObserver<hcHardwareResource>
{
public:
    hcContainerImage(hcObject* parent, const std::string& name);
    ~hcContainerImage() override;

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Canvas"; }
    void Update(float seconds) override;
    void Render() override;
    hcRectF GetTextureRect() override;
    void BindTexture() override;

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

    // Replaces the render surface; none for a width or height below 1 (the failure to make one is logged).
    void CreateRenderSurface(const hcPoint& size);
    // Deletes the current content and takes the object as content, with this image as its parent.
    void SetContent(hcContainer* content);
    hcContainer* GetContent() const { return m_content; }
    // Hands the content over without deleting it; the image has none afterwards.
    hcContainer* ReleaseContent();
    hcDXRenderSurface* GetRenderSurface() const { return m_surface; }
    const hcPoint& GetCanvasSize() const { return m_canvasSize; }
    // Stores the size; the object takes it too when its markup gave no "size".
    void SetCanvasSize(const hcPoint& size);
    // "canvas-size" (two numbers, truncated), else the object's size; see the kinds that use it.
    void ReadCanvasSize(hcXML* xml);
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    bool IsFrozen() const { return m_frozen; }

protected:
    void DeleteRenderSurface();
    void RenderContentToSurface();

    hcContainer* m_content = nullptr;
    hcDXRenderSurface* m_surface = nullptr;
    hcPoint m_canvasSize{0, 0};
    bool m_frozen = false;
};
