#pragma once
// The base of every scene object: a node of the scene tree with a 2D transform (position, pivot, size,
// uniform scale, rotation), a colour, a blend mode, a visible flag, owned children drawn in order, owned
// modifiers run every frame after the children, relative layout against the parent, attribute sockets and
// exposed properties. Drawing nests: each object multiplies its local transform in front of the device's
// world transform, draws itself and its children, and puts the saved transform back.
#include "engine/assets/hcInspectable.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"
#include "engine/core/hcLifeToken.h"
#include "engine/core/hcRelativeVec4.h"
#include "engine/core/properties/hcPropertyOwner.h"
#include "engine/graphics/hcGeometry.h"
#include "engine/scene/hcAttributeSocket.h"
#include "engine/scene/hcExposedPropsObject.h"
#include "platform/gfx/Matrix.h"

namespace gfx {
class Device;
}

#include <cstdint>
#include <string>
#include <vector>

class hcAssetDependencySet;
class hcObjectModifier;
class hcTexture;
class hcShape;
class hcProperty;
class hcPropertySet;
class hcXML;
class hcObject;

// Told when the object it watches is deleted, whoever deletes it (its parent, a destroy modifier), so that a
// holder outside the scene tree never keeps a pointer to a deleted object.
class hcObjectWatcher
{
public:
    virtual void OnEngineObjectDestroyed(hcObject* object) = 0;

protected:
    ~hcObjectWatcher() = default;
};

class hcObject : public hcPropertyOwner,
                 public hcInspectable,
                 public hcExposedPropsObject,
                 public hcAttributeSocketOwner
{
public:
    enum BlendMode { BlendNormal = 0, BlendMultiply = 1, BlendAdditive = 2 };

    hcObject(hcObject* parent, const std::string& name);
    ~hcObject() override;

    // Kinds' operations, in the order of the base's table.
    void FillPropertySet(hcPropertySet* set) override;
    virtual bool IsKindOf(const std::string& typeName) const;
    virtual std::string GetTypeName() const;
    virtual void Update(float seconds);
    virtual void Render();
    virtual void RemoveAllChildren(bool destroy);
    virtual hcObject* ReplaceChild(hcObject* oldChild, hcObject* newChild);
    virtual hcObject* GetChild(uint32_t index) const;
    virtual hcObject* FindChild(const std::string& name) const;
    virtual const std::vector<hcObject*>& GetChildren() const { return m_children; }
    virtual uint32_t GetChildCount() const { return static_cast<uint32_t>(m_children.size()); }
    virtual void SetName(const std::string& name) { m_name = name; }
    virtual void SetColor(const hcColor& color);
    virtual void SetColorRGBA(float red, float green, float blue, float alpha);
    virtual void SetRGB(float red, float green, float blue);
    virtual void SetOpacity(float alpha);
    virtual void SetBlendMode(int mode);
    virtual void SetPixelated(bool pixelated) { m_pixelated = pixelated; }
    virtual bool Load(hcXML* xml);
    virtual bool Save(hcXML* xml, int flag);
    virtual void CollectDependencies(hcAssetDependencySet* set);
    virtual void OnDeviceReset();
    virtual void PushTransform();
    virtual void PopTransform();
    virtual void CollectBindings(std::vector<std::pair<std::string, std::string>>& list) const;
    virtual void Draw() {}
    virtual void ApplyRenderStates();
    virtual void RestoreRenderStates();
    virtual void RestoreResources() {}
    virtual void Rebuild() {}
    virtual void OnChildChanged() {}
    virtual void BindTexture();
    virtual void ApplyRelativeLayout(hcObject* parent);
    virtual void OnResize(const Vector2& size) { (void)size; }
    virtual void Invalidate() { SetDirtyFlag(); }
    virtual void OnBlendModeChanged() {}
    virtual bool SupportsShape() const { return false; }
    // Where the object draws its children beyond their own transforms (a scroll offset, a mirror, a canvas
    // stretched over the object's size): the matrix from a child's parent space into the object's local
    // space. False when the children are drawn by their own transforms alone.
    virtual bool GetChildPlacement(gfx::Mat4& placement) const
    {
        (void)placement;
        return false;
    }
    // Whether the children are drawn only inside the object's rectangle.
    virtual bool ClipsChildren() const { return false; }

    // Exposed properties and inspection.
    bool ExposeProperties(hcPropertySet* set) override;
    void Inspect(hcXML* xml) override;

    // Attribute sockets.
    hcAttributeSocket* FindSocket(const std::string& name) override;
    hcAttributeSocket* CreateSocket(const std::string& socketName, const std::string& attributeName) override;
    void OnSocketChanged(hcAttributeSocket* socket, float value) override;

    // Tree.
    hcObject* AddChild(hcObject* child, bool atFront = false);
    hcObject* InsertChild(hcObject* child, uint32_t index);
    bool RemoveChild(hcObject* child, bool destroy);
    void QueueRemoval(hcObject* child);
    void SetParent(hcObject* parent);
    hcObject* GetParent() const { return m_parent; }
    // One watcher at most; null removes it.
    void SetWatcher(hcObjectWatcher* watcher) { m_watcher = watcher; }
    hcObjectWatcher* GetWatcher() const { return m_watcher; }
    // Expires when the object is deleted; script handles of the object hold it (the watcher slot is the
    // wrapper's).
    hcLifeToken::Weak GetLifeToken() const { return m_life.Get(); }

    // Modifiers.
    void AddModifier(hcObjectModifier* modifier, bool loaded, bool replace);
    void DetachModifier(hcObjectModifier* modifier);
    bool RemoveModifier(const std::string& key);
    void ClearModifiers(bool destroy);
    hcObjectModifier* FindModifier(const std::string& key) const;
    bool HasModifier(const std::string& key) const { return FindModifier(key) != nullptr; }
    const std::vector<hcObjectModifier*>& GetModifiers() const { return m_modifiers; }

    // Accessors.
    void SetPosition(const Vector2& position) { m_position = position; }
    void SetPositionXY(float x, float y) { m_position = {x, y}; }
    const Vector2& GetPosition() const { return m_position; }
    void SetPivot(const Vector2& pivot) { m_pivot = pivot; }
    const Vector2& GetPivot() const { return m_pivot; }
    const Vector2& GetSize() const { return m_size; }
    void SetSize(const Vector2& size) { SetSizeXY(size.x, size.y); }
    void SetSizeXY(float width, float height);
    void SetScale(float scale) { m_scale = scale == 0.0f ? 0.00000001f : scale; }
    float GetScale() const { return m_scale; }
    void SetRotation(float radians) { m_rotation = radians; }
    // Draws the texture on the shape's triangles instead of the unit quad; null changes nothing.
    void SetShape(hcShape* shape);
    float GetRotation() const { return m_rotation; }
    bool SetVisible(bool visible) { return m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    const std::string& GetName() const { return m_name; }
    hcColor GetColor() const { return m_color; }
    hcTexture* GetTexture() const { return m_texture; }
    hcGeometry& GetGeometry() { return m_geometry; }
    bool HasCustomShape() const { return m_customShape; }
    const std::string& GetShapeName() const { return m_shapeName; }
    int GetBlendMode() const { return m_blendMode; }
    bool IsPixelated() const { return m_pixelated; }
    uint32_t GetManipulationFlags() const { return m_manipulationFlags; }
    void SetManipulationFlags(uint32_t flags) { m_manipulationFlags = flags; }
    void SetDirtyFlag() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    bool IsAutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool IsBehindParent() const { return m_behindParent; }
    void SetBehindParent(bool behind) { m_behindParent = behind; }
    bool IsLayoutInProgress() const { return m_layoutInProgress; }
    // The stage-0 states the blend mode chose (device enum numbers).
    int GetSourceBlend() const { return m_sourceBlend; }
    int GetDestinationBlend() const { return m_destinationBlend; }
    int GetColorOperation() const { return m_colorOperation; }

    // World queries (exact positions, not the floored ones of drawing), where the object is drawn: the
    // ancestors' child placements (scrolling, mirroring) included.
    gfx::Mat4 GetWorldMatrix() const;
    gfx::Mat4 GetLocalMatrix() const;
    Vector2 GetWorldPosition() const;
    float GetWorldRotation() const;
    float GetWorldScale() const;
    Vector2 GetWorldPivotOffset() const;
    // Whether the screen point lies inside the object's rectangle.
    bool ContainsPoint(int x, int y) const;
    // Whether the screen point is really on the object as drawn: inside its rectangle and inside the
    // rectangle of every ancestor that clips its children. What reacts to the mouse asks this.
    bool HitTest(int x, int y) const;
    Vector2 ScreenToLocal(float x, float y) const;

    // Relative layout.
    void SetRelativePosition(const hcRelativeVec4& v);
    void SetRelativeSize(const hcRelativeVec4& v);
    void SetRelativePivot(const hcRelativeVec4& v);
    void ClearRelativePosition();
    void ClearRelativeSize();
    void ClearRelativePivot();
    const hcRelativeVec4& GetRelativePosition() const { return m_relPosition; }
    const hcRelativeVec4& GetRelativeSize() const { return m_relSize; }
    const hcRelativeVec4& GetRelativePivot() const { return m_relPivot; }
    bool HasRelativePosition() const { return m_hasRelPosition; }
    bool HasRelativeSize() const { return m_hasRelSize; }
    bool HasRelativePivot() const { return m_hasRelPivot; }
    void RelayoutChildren();
    void NotifyParentChanged();

    // Markup helpers kinds call from their own load and save.
    bool LoadChildren(hcXML* xml, bool clear);
    // Held by every loop that loads child objects from markup: it counts how deeply such loads are nested, so
    // that a file nesting objects thousands deep cannot overflow the stack. Deeper than kMaxDepth the loop
    // gets no children to load, and the cut is logged.
    class MarkupNesting
    {
    public:
        static constexpr int kMaxDepth = 256;
        explicit MarkupNesting(const hcObject& owner);
        ~MarkupNesting();
        MarkupNesting(const MarkupNesting&) = delete;
        MarkupNesting& operator=(const MarkupNesting&) = delete;
        // hcXML::EnterFirstChild, refused (and logged) beyond the limit.
        bool EnterChildren(hcXML* xml) const;

    private:
        const hcObject& m_owner;
        bool m_tooDeep = false;
    };
    bool SaveChildren(hcXML* xml, int flag);

    // Property groups kinds combine in their own order.
    void FillTransformProperties(hcPropertySet* set);
    void FillColorProperties(hcPropertySet* set);
    void FillAppearanceProperties(hcPropertySet* set);
    static void OnSizeEdited(hcProperty* property, void* object);
    static void OnColorEdited(hcProperty* property, void* object);
    static void OnBlendingEdited(hcProperty* property, void* object);

protected:
    // The drawing device of the engine, or null while there is none.
    static gfx::Device* FetchDevice();
    void ReleaseTextureReference();
    void RestoreGeometry();
    // Builds the geometry from the named shape resource (sets the custom-shape flag when it exists).
    void LoadShape(const std::string& name);
    // The default unit quad.
    void ResetGeometry();

    void UpdateChildren(float seconds);
    void UpdateModifiers(float seconds);
    // Removes and deletes a child queued for removal. Kinds whose objects name them as parent while an inner
    // container holds them reach that container's list here.
    virtual void RemoveQueuedChild(hcObject* child) { RemoveChild(child, true); }
    void RenderBehindChildren();
    void RenderFrontChildren();
    void PushSizeScale();
    void PopSizeScale();

    gfx::Device* m_device = nullptr;
    gfx::Mat4 m_savedWorld;
    gfx::Mat4 m_currentTransform;
    gfx::Mat4 m_savedSizeScale;
    std::string m_name;
    int m_colorOperation = 4;
    int m_sourceBlend = 5;
    int m_destinationBlend = 6;
    int m_blendMode = 0;
    bool m_pixelated = false;
    hcColor m_color{1, 1, 1, 1};
    Vector2 m_position;
    Vector2 m_pivot;
    Vector2 m_size;
    float m_rotation = 0;
    float m_scale = 1;
    hcRelativeVec4 m_relPosition;
    hcRelativeVec4 m_relSize;
    hcRelativeVec4 m_relPivot;
    bool m_hasRelPosition = false;
    bool m_hasRelSize = false;
    bool m_hasRelPivot = false;
    bool m_visible = true;
    hcObject* m_parent = nullptr;
    hcObjectWatcher* m_watcher = nullptr;
    hcLifeToken m_life;
    bool m_autoSize = true;
    bool m_behindParent = false;
    bool m_layoutInProgress = false;
    uint32_t m_manipulationFlags = 0;
    struct SavedStates
    {
        int sourceBlend, destinationBlend, colorOperation, minFilter, magFilter, addressU, addressV;
    } m_savedStates{};
    std::vector<hcObject*> m_children;
    std::vector<hcObject*> m_pendingRemovals;
    std::vector<hcObject*> m_behindChildren;
    std::vector<hcObjectModifier*> m_modifiers;
    hcGeometry m_geometry;
    bool m_customShape = false;
    std::string m_shapeName;
    bool m_dirty = false;
    hcTexture* m_texture = nullptr;
};
