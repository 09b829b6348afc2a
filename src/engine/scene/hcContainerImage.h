#pragma once
// An image whose picture is its own children (markup tag "Canvas"): every frame, unless frozen, it draws a
// content container into a render surface of its own, then shows the surface like any image: masked,
// mirrored, flipped, tinted and blended as one quad. The children live in the content's list while their
// parent is the image itself, so that relative layouts refer to the image's size.
#include "engine/graphics/hcHardwareResource.h"
#include "engine/scene/hcImage.h"

class hcContainer;
class hcDXRenderSurface;

class hcContainerImage : public hcImage, public hcObserver<hcHardwareResource>
{
public:
    hcContainerImage(hcObject* parent, const std::string& name);
    ~hcContainerImage() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Canvas"; }
    void Update(float seconds) override;
    void Render() override;
    hcObject* GetChild(uint32_t index) const override;
    hcObject* FindChild(const std::string& name) const override;
    const std::vector<hcObject*>& GetChildren() const override;
    uint32_t GetChildCount() const override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;
    void OnDeviceReset() override;
    void CollectBindings(std::vector<std::pair<std::string, std::string>>& list) const override;
    void BindTexture() override;
    hcRectF GetTextureRect() override;
    void Inspect(hcXML* xml) override;
    hcAttributeSocket* FindSocket(const std::string& name) override;
    bool GetChildPlacement(gfx::Mat4& placement) const override;
    bool ClipsChildren() const override { return true; }

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

    // Replaces the render surface; none for a width or height below 1 (a failure to make one is logged).
    void CreateRenderSurface(const hcPoint& size);
    void CreateRenderSurface(int32_t width, int32_t height) { CreateRenderSurface(hcPoint{width, height}); }
    // Deletes the current content and takes the object as content, with this image as its parent. Nothing
    // for null or for the current content.
    void SetContent(hcContainer* content);
    hcContainer* GetContent() const { return m_content; }
    // Hands the content over without deleting it; the image has none afterwards.
    hcContainer* ReleaseContent();
    hcDXRenderSurface* GetRenderSurface() const { return m_surface; }
    const hcPoint& GetCanvasSize() const { return m_canvasSize; }
    // The surface's allocated size and the part of it the canvas uses.
    const Vector2& GetSurfaceSize() const { return m_surfaceSize; }
    const Vector2& GetUsableSize() const { return m_usableSize; }
    // Stores the size; the object takes it too when its markup gave no "size". The surface stays as it is.
    void SetCanvasSize(const hcPoint& size);
    void SetCanvasSize(int32_t width, int32_t height) { SetCanvasSize(hcPoint{width, height}); }
    // "canvas-size" (two numbers, cut to whole numbers), else the object's size; a missing height is the width.
    void LoadCanvasSize(hcXML* xml);
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    bool IsFrozen() const { return m_frozen; }

protected:
    void DeleteRenderSurface();
    void RenderContentToSurface();

    hcContainer* m_content = nullptr;
    hcDXRenderSurface* m_surface = nullptr;
    hcPoint m_canvasSize{0, 0};
    bool m_frozen = false;
    Vector2 m_surfaceSize;
    Vector2 m_usableSize;

private:
    // Moves the children the base load put into the image's own list into the content; while sizing
    // automatically, the first child with a positive extent decides the canvas size.
    void MoveChildrenToContent(bool autoSize);
};

hcObject* CreateContainerImage();
