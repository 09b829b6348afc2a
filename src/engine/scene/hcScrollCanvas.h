#pragma once
// An active container whose children may be larger than the canvas: they are shown shifted by a scroll
// position and clipped to the canvas's rectangle (markup tag "ScrollCanvas"). The position is a fraction of
// the scrollable extent (relative, the default) or pixels. Sliders, scripts and the two attribute sockets
// "scroll.left" and "scroll.top" drive it.
#include "engine/scene/hcActiveContainer.h"

class hcScrollCanvas : public hcActiveContainer
{
public:
    hcScrollCanvas(hcObject* parent, const std::string& name);

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "ScrollCanvas"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void ApplyRenderStates() override;
    void RestoreRenderStates() override;
    void OnChildChanged() override;
    void OnResize(const Vector2& size) override;
    void OnRenderTargetReady() override;
    bool GetChildPlacement(gfx::Mat4& placement) const override;
    hcAttributeSocket* CreateSocket(const std::string& socketName, const std::string& attributeName) override;

    // Takes effect at the next render; the position is not clamped.
    void SetScrollPosition(float x, float y) { m_scrollPosition = Vector2(x, y); }
    const Vector2& GetScrollPosition() const { return m_scrollPosition; }
    const Vector2& GetMaxScroll() const { return m_maxScroll; }
    const Vector2& GetContentExtent() const { return m_contentExtent; }
    bool IsRelative() const { return m_relative; }
    void SetRelative(bool relative) { m_relative = relative; }
    // The shift in whole pixels for the current position and extent.
    hcPoint GetScrollOffset() const;
    // Shifts what is drawn next by the scroll offset (or moves the off-screen picture's content).
    void ApplyScroll();

private:
    void UpdateExtent();
    void UpdateMaxScroll();
    static void OnRelativeEdited(hcProperty* property, void* canvas);

    Vector2 m_scrollPosition{0, 0};
    Vector2 m_maxScroll{0, 0};
    Vector2 m_contentExtent{0, 0};
    bool m_relative = true;
    gfx::Mat4 m_savedWorld;
    bool m_scrollApplied = false;
};

hcObject* CreateScrollCanvas();
